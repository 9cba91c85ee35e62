#pragma once
// Hands the desktop connection what Qt's own connection hears of our
// windows' frames and map states (see X11Desktop::HearOwnWindowsThroughToolkit).
// Both connections would otherwise be told of every move of the strip, and
// each telling wakes the program.
#include <QAbstractNativeEventFilter>
#include <functional>

#include "platform/linux/x11_desktop.h"

namespace hemu::qt {

class ToolkitWindowNotices final : public QAbstractNativeEventFilter {
public:
    using NoticeFn = std::function<void(const X11Desktop::OwnWindowNotice&)>;
    // Installed on the application until destroyed; `notice` runs on the UI
    // thread before Qt handles the event itself.
    explicit ToolkitWindowNotices(NoticeFn notice);
    ~ToolkitWindowNotices() override;
    ToolkitWindowNotices(const ToolkitWindowNotices&) = delete;
    ToolkitWindowNotices& operator=(const ToolkitWindowNotices&) = delete;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    NoticeFn notice_;
};

}  // namespace hemu::qt
