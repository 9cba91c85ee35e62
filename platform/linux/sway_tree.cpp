#include "platform/linux/sway_tree.h"

#include <limits>

#include "platform/linux/sway_json.h"

namespace hemu::sway {

namespace {

// Sway's layout is far smaller; a bound keeps the frame's arithmetic in range.
constexpr std::int64_t kCoordinateLimit = 1 << 24;

std::optional<std::int32_t> Coordinate(const JsonValue& box, std::string_view name) {
    const JsonValue* value = box.Member(name);
    if (!value) return std::nullopt;
    const auto number = value->Integer();
    if (!number || *number < -kCoordinateLimit || *number > kCoordinateLimit) return std::nullopt;
    return static_cast<std::int32_t>(*number);
}

struct Box {
    std::int32_t x, y, width, height;
};

std::optional<Box> BoxOf(const JsonValue& node, std::string_view name) {
    const JsonValue* box = node.Member(name);
    if (!box || !box->IsObject()) return std::nullopt;
    const auto x = Coordinate(*box, "x"), y = Coordinate(*box, "y");
    const auto width = Coordinate(*box, "width"), height = Coordinate(*box, "height");
    if (!x || !y || !width || !height || *width < 0 || *height < 0) return std::nullopt;
    return Box{*x, *y, *width, *height};
}

bool HoldsWindow(const JsonValue& node) {
    const JsonValue* app_id = node.Member("app_id");
    const JsonValue* window = node.Member("window");
    return (app_id && app_id->kind() == JsonValue::Kind::String) ||
           (window && window->kind() == JsonValue::Kind::Number);
}

const JsonValue* FindFocused(const JsonValue& node) {
    const JsonValue* focused = node.Member("focused");
    if (focused && focused->Bool()) return &node;
    for (const char* children : {"nodes", "floating_nodes"}) {
        const JsonValue* list = node.Member(children);
        if (!list) continue;
        for (const JsonValue& child : list->Items())
            if (const JsonValue* found = FindFocused(child)) return found;
    }
    return nullptr;
}

}  // namespace

std::optional<ActiveWindow> FocusedWindow(std::string_view tree) {
    const auto root = ParseJson(tree);
    if (!root || !root->IsObject()) return std::nullopt;
    const JsonValue* node = FindFocused(*root);
    if (!node || !HoldsWindow(*node)) return std::nullopt;
    const auto rect = BoxOf(*node, "rect");
    const auto deco = BoxOf(*node, "deco_rect");
    const JsonValue* id = node->Member("id");
    if (!rect || !deco || !id || !id->Integer()) return std::nullopt;

    ActiveWindow active;
    active.id = *id->Integer();
    // The title bar stands above the rect, as tall as deco_rect; deco_rect's
    // own place is relative to the parent for tiled windows, so only its
    // height counts.
    active.frame = {rect->x, rect->y - deco->height, rect->x + rect->width, rect->y + rect->height};
    const JsonValue* type = node->Member("type");
    const JsonValue* fullscreen = node->Member("fullscreen_mode");
    const auto fullscreen_mode = fullscreen ? fullscreen->Integer() : std::nullopt;
    if (fullscreen_mode && *fullscreen_mode != 0) active.mode = WindowMode::Fullscreen;
    else if (type && type->Text() == "floating_con") active.mode = WindowMode::Floating;
    else active.mode = WindowMode::Tiled;
    const JsonValue* shell = node->Member("shell");
    active.x11 = shell ? shell->Text() == "xwayland" : !node->Member("app_id");
    const JsonValue* pid = node->Member("pid");
    const auto pid_number = pid ? pid->Integer() : std::nullopt;
    if (pid_number && *pid_number > 0 && *pid_number <= std::numeric_limits<std::int32_t>::max())
        active.pid = static_cast<std::int32_t>(*pid_number);
    return active;
}

}  // namespace hemu::sway
