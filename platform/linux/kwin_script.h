#pragma once
// KWin as the active window's source on its Wayland session: a script of
// ours (kwin_active_window.js) is loaded into KWin over the session bus and
// calls back an object this program puts on the bus whenever the active
// window, its frame or its state changes. The script is unloaded again when
// this goes.
#include <functional>
#include <memory>
#include <string>

#include "platform/linux/kwin_report.h"

namespace hemu::kwin {

class ActiveWindowScript {
public:
    // Started where KWin's scripting answers on the session bus; empty
    // elsewhere. `changed` hears each change of what State() tells, also
    // when the script fails or KWin goes away.
    static std::unique_ptr<ActiveWindowScript> Start(std::function<void()> changed);
    ~ActiveWindowScript();
    ActiveWindowScript(const ActiveWindowScript&) = delete;
    ActiveWindowScript& operator=(const ActiveWindowScript&) = delete;

    const ActiveWindowState& State() const;

    struct Impl;

private:
    explicit ActiveWindowScript(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace hemu::kwin
