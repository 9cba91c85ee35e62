#pragma once
// Whether the session's screen saver or lock is on, from the session bus:
// the ActiveChanged signals of org.freedesktop.ScreenSaver (KDE, and most
// desktops that offer the name) and org.gnome.ScreenSaver, and each one's
// GetActive at the start. For sessions whose X server has no MIT-SCREEN-SAVER
// (XWayland), and for the Wayland desktop.
#include <functional>
#include <memory>

namespace hemu::qt {

class DbusScreenSaverWatch {
public:
    // Called with the new state each time it changes.
    using ChangedFn = std::function<void(bool on)>;

    // Connects to the session bus; without one, Available() stays false and
    // the screen saver is never on.
    explicit DbusScreenSaverWatch(ChangedFn changed = {});
    ~DbusScreenSaverWatch();
    DbusScreenSaverWatch(const DbusScreenSaverWatch&) = delete;
    DbusScreenSaverWatch& operator=(const DbusScreenSaverWatch&) = delete;

    // A screen saver service has answered or signalled on the bus.
    bool Available() const;
    // On while any of the services says so.
    bool On() const;

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace hemu::qt
