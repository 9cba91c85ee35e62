#pragma once
// A window the core may unload from inside one of its own events: a
// handler's caller (Qt's dispatch, a button's signal) still reads the
// window after the handler returns, so the delete waits for it.
#include <QObject>

namespace hemu::qt {

class DisposeGuard {
public:
    // Held for the length of one handler; handlers nest.
    class Dispatch {
    public:
        explicit Dispatch(DisposeGuard& guard) : guard_(guard) { ++guard_.depth_; }
        ~Dispatch() { --guard_.depth_; }
        Dispatch(const Dispatch&) = delete;
        Dispatch& operator=(const Dispatch&) = delete;

    private:
        DisposeGuard& guard_;
    };

    // From here on the window's description and events may be gone.
    bool Disposed() const { return disposed_; }

    // Deletes `owner`, the object holding this guard: now, or from the
    // event loop once the handler that is running has returned. Nothing of
    // the owner may be touched after this call.
    void Dispose(QObject& owner) {
        disposed_ = true;
        if (depth_ > 0)
            owner.deleteLater();
        else
            delete &owner;
    }

private:
    int depth_ = 0;
    bool disposed_ = false;
};

}  // namespace hemu::qt
