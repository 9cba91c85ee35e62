#include "platform/linux/qt_options.h"

#include <array>

namespace hemu::qt {
namespace {

struct QtOption {
    std::string_view name;
    int values;
};

// QGuiApplication's, the X11 platform's and QApplication's, as Qt 6
// documents them.
constexpr std::array<QtOption, 16> kQtOptions{{
    {"-platform", 1},
    {"-platformpluginpath", 1},
    {"-platformtheme", 1},
    {"-plugin", 1},
    {"-qwindowgeometry", 1},
    {"-qwindowicon", 1},
    {"-qwindowtitle", 1},
    {"-session", 1},
    {"-display", 1},
    {"-geometry", 1},
    {"-style", 1},
    {"-stylesheet", 1},
    {"-reverse", 0},
    {"-widgetcount", 0},
    {"-nograb", 0},
    {"-dograb", 0},
}};

// Those Qt also reads as one argument, "-style=Fusion".
constexpr std::array<std::string_view, 3> kJoinedValue{{"-style=", "-stylesheet=", "-qmljsdebugger="}};

}  // namespace

std::optional<int> QtStandardOption(std::string_view arg) {
    for (const QtOption& o : kQtOptions)
        if (arg == o.name) return o.values;
    for (std::string_view prefix : kJoinedValue)
        if (arg.starts_with(prefix)) return 0;
    return std::nullopt;
}

}  // namespace hemu::qt
