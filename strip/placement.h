#pragma once
// The placement timer's tick: parks the strip while a screen saver runs,
// hides it from under the pointer and from over a full-screen window and, in
// chase mode, puts it into the title bar of the active window.
#include <cstdint>
#include <vector>

#include "platform/desktop.h"
#include "platform/toolkit.h"
#include "platform/ui.h"

namespace hemu {

struct PlacementState {
    // Where the strip returns after the screen saver; in chase mode the last
    // computed target, unclamped.
    std::int32_t savedLeft = 0;
    std::int32_t savedTop = 0;
    // While a chase step runs, so that a tick from a nested message loop
    // only records the position.
    bool busy = false;
    // The monitors as the strip was last brought into view on; a tick that
    // sees others brings it into view again.
    std::vector<platform::Monitor> monitors;
    bool monitorsSeen = false;
};

struct PlacementContext {
    platform::Desktop& desktop;
    platform::Window& strip;
    // The strip's own description: leftTw/topTw are its Left and Top.
    const platform::WindowDesc& stripDesc;
    // Follow the active window; read afresh by the caller on every tick.
    bool chase = false;
    // Offsets in pixels for a normal active window.
    std::int16_t offsetX = 0;
    std::int16_t offsetY = 0;
    // Screen twips per pixel.
    double tpx = 15;
    double tpy = 15;
    // Keep out of the way of a full-screen active window on the strip's
    // monitor; read afresh by the caller on every tick.
    bool hideInFullScreen = false;
    // The program's other windows that are open now (its dialogs), which
    // chase mode leaves alone like the strip itself.
    std::vector<platform::Window*> ownWindows = {};
};

// Where a parked strip stands, and the Top that marks a strip as parked.
inline constexpr double kParkedTw = -300;
constexpr bool IsParked(double topTw) { return topTw == kParkedTw; }

// Nearest whole twip, ties to even, held within the 32-bit range.
std::int32_t RoundTwips(double twips);

// How many owners above a window the chain walk follows. Real chains are a
// dialog or two deep; a longer one (or a ring of thousands that a client set
// up) is cut here, so that a tick asks about a few windows only, few enough
// for a desktop that keeps its answers for the windows it is asked about to
// keep them all, and a repeated walk costs no request.
inline constexpr int kOwnerChainLimit = 8;

// The outermost window of `window`'s parent/owner chain; `window` itself
// when it has none, 0 for 0. A chain that comes back on itself ends at the
// last window before the repeat; a longer one than kOwnerChainLimit at the
// last owner followed.
platform::WindowHandle GetRootWindow(platform::Desktop& desktop, platform::WindowHandle window);

// Brings the strip into view on `monitors` when too little of it shows
// there (see strip/findable.h). True when it moved the strip.
bool KeepStripFindable(platform::Window& strip, const platform::WindowDesc& stripDesc,
                       const std::vector<platform::Monitor>& monitors, double tpx, double tpy);

// True when a tick right after this one, given the same answers, would
// neither move, show nor hide the strip nor change the saved position: this
// one did none of that, or what it did needs no second look (a move to where
// the answers put the strip). Until one of its answers changes, the next
// tick would then change nothing. False while something is left for the
// next tick: a strip parked for the screen saver, a target between whole
// twips, a move that put the strip under the pointer.
bool PlacementTick(PlacementState& state, const PlacementContext& ctx);

}  // namespace hemu
