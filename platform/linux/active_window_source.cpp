#include "platform/linux/active_window_source.h"

#include <cstdlib>

#include "platform/linux/hypr_ipc.h"
#include "platform/linux/sway_ipc.h"

namespace hemu::compositor {

std::unique_ptr<ActiveWindowSource> ConnectActiveWindowSource() {
    if (const char* socket = std::getenv("SWAYSOCK"); socket && *socket) {
        std::optional<sway::ActiveWindowWatch> watch = sway::ActiveWindowWatch::Connect(socket);
        if (watch && watch->Start()) return std::make_unique<sway::ActiveWindowWatch>(std::move(*watch));
        return nullptr;
    }
    const std::optional<hypr::SocketPaths> paths =
        hypr::SocketsOf(std::getenv("XDG_RUNTIME_DIR"), std::getenv("HYPRLAND_INSTANCE_SIGNATURE"));
    if (!paths) return nullptr;
    std::optional<hypr::ActiveWindowWatch> watch = hypr::ActiveWindowWatch::Connect(*paths);
    if (watch && watch->Start()) return std::make_unique<hypr::ActiveWindowWatch>(std::move(*watch));
    return nullptr;
}

}  // namespace hemu::compositor
