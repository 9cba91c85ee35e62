#include "strip/placement.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

#include "strip/findable.h"

namespace hemu {
namespace {

// The strip's design is drawn at 96 dpi, where a pixel is 15 twips; its
// hover zone and the chase gaps are that design's pixels, so they grow with
// the strip on a screen of more dots per inch.
constexpr double kDesignTwipsPerPixel = 15;
constexpr double kHoverWidthTw = 87 * kDesignTwipsPerPixel;
constexpr double kHoverHeightTw = 18 * kDesignTwipsPerPixel;
constexpr double kGripTw = 90;
constexpr double kChaseGapTw = 95 * kDesignTwipsPerPixel;
constexpr double kChaseDropTw = 5 * kDesignTwipsPerPixel;
constexpr double kRightLimitTw = 1370;
constexpr double kBottomLimitTw = 240;
constexpr double kMaximizedGapTw = 1400;

bool PointerOverStrip(const PlacementContext& ctx, platform::PixelPoint p) {
    const double cx = ctx.tpx * p.x;
    const double cy = ctx.tpy * p.y;
    const double left = ctx.stripDesc.leftTw;
    const double top = ctx.stripDesc.topTw;
    // The grip end stays outside, so the strip can still be grabbed there.
    return cx >= left && cx <= left + kHoverWidthTw - kGripTw && cy >= top && cy <= top + kHoverHeightTw;
}

// The shell's windows, and the program's own: the strip would otherwise
// cover the caption of its own options dialog, chooser or about box, or of
// a box one of them opened.
bool IsIgnoredWindow(const PlacementContext& ctx, platform::WindowHandle f, platform::WindowHandle root) {
    auto& d = ctx.desktop;
    const platform::ShellPart part = d.ShellPartOf(f);
    const platform::WindowHandle strip = d.HandleOf(ctx.strip);
    if (f == strip || root == strip || part != platform::ShellPart::Other) return true;
    for (platform::Window* own : ctx.ownWindows) {
        const platform::WindowHandle h = d.HandleOf(*own);
        if (h > 0 && (f == h || root == h)) return true;
    }
    return false;
}

// The window the user works in: the outermost window of the active one's
// owner chain, and where it stands.
struct ActiveWindow {
    platform::WindowHandle root = 0;
    std::optional<platform::WindowPlacement> placement;
};

// nullopt when no window is active, or the active one is the strip or part
// of the shell, which the strip neither follows nor steps aside for.
std::optional<ActiveWindow> LookAtActiveWindow(const PlacementContext& ctx) {
    auto& d = ctx.desktop;
    const platform::WindowHandle f = d.ForegroundWindow();
    const platform::WindowHandle r = GetRootWindow(d, f);
    if (r <= 0) return std::nullopt;
    if (IsIgnoredWindow(ctx, f, r)) return std::nullopt;
    return ActiveWindow{r, d.PlacementOf(r)};
}

// Whether `active` is a full-screen window on the monitor that holds the
// strip's centre: one on another monitor leaves the strip in view. A chase
// step puts the strip onto the monitor of the window it follows, so there
// it counts wherever the strip stands before the step.
// `face`: the window's monitor as already asked this tick, else asked now
// and kept there.
bool CoversTheStrip(const PlacementState& state, const PlacementContext& ctx,
                    const std::optional<ActiveWindow>& active, std::optional<platform::PixelRect>& face) {
    if (!active || !active->placement || !active->placement->fullScreen) return false;
    if (ctx.chase && !state.busy && active->placement->state != platform::WindowState::Minimised) return true;
    if (!face) face = ctx.desktop.MonitorOf(active->root).bounds;
    const double x = (ctx.stripDesc.leftTw + ctx.stripDesc.widthTw / 2) / ctx.tpx;
    const double y = (ctx.stripDesc.topTw + ctx.stripDesc.heightTw / 2) / ctx.tpy;
    return x >= face->left && x < face->right && y >= face->top && y < face->bottom;
}

// A target that is not a whole twip never matches the saved one, which is.
bool Whole(double twips) { return twips == RoundTwips(twips); }

// True when it moved the strip. `lookedAt`: the active window as this tick
// already found it, or nullptr to look now. `again`: set when a chase step
// on the same answers would move the strip once more.
bool Chase(PlacementState& state, const PlacementContext& ctx, const std::optional<ActiveWindow>* lookedAt,
           bool& again) {
    auto& d = ctx.desktop;
    const platform::PixelRect wa = d.WorkArea();
    const std::optional<ActiveWindow> active = lookedAt ? *lookedAt : LookAtActiveWindow(ctx);
    if (!active) return false;
    const platform::WindowHandle r = active->root;

    const std::optional<platform::WindowPlacement>& placement = active->placement;
    const double cap = d.CaptionHeight();
    if (!placement) return false;
    const platform::PixelRect& rn = placement->normal;
    bool moved = false;
    const double tpx = ctx.tpx;
    const double tpy = ctx.tpy;

    // The limits and the maximised target come from the monitor that holds
    // the window, where a single monitor gives the screen's own values:
    // its face starts at (0, 0) and its work area is `wa`.
    if (placement->state == platform::WindowState::Normal) {
        const double x = tpx * (rn.right - 3 * cap) - kChaseGapTw + tpx * wa.left + ctx.offsetX * tpx;
        const double y = tpy * rn.top + kChaseDropTw + tpy * wa.top + ctx.offsetY * tpy;
        // Exact on purpose: the stored values are whole twips, so a target
        // that is not whole counts as changed.
        if (!(x == state.savedLeft && y == state.savedTop)) {
            const platform::Monitor m = d.MonitorOf(r);
            const double minLeft = tpx * m.bounds.left;
            const double minTop = tpy * m.bounds.top;
            const double maxLeft = tpx * m.work.right - kRightLimitTw;
            const double maxTop = tpy * m.work.bottom - kBottomLimitTw;
            const double left = x < minLeft ? minLeft : (x > maxLeft ? maxLeft : x);
            const double top = y < minTop ? minTop : (y > maxTop ? maxTop : y);
            ctx.strip.Move(RoundTwips(left), RoundTwips(top));
            moved = true;
            again = !Whole(x) || !Whole(y);
        }
        // Unclamped, so that a strip held at a limit stays put until the
        // window itself moves.
        state.savedLeft = RoundTwips(x);
        state.savedTop = RoundTwips(y);
    } else if (placement->state == platform::WindowState::Maximised) {
        const platform::PixelRect work = d.MonitorOf(r).work;
        const double x = tpx * work.right - (tpx * 4 * cap + kMaximizedGapTw);
        const double y = tpy * work.top;
        if (!(x == state.savedLeft && y == state.savedTop)) {
            ctx.strip.Move(x, y);
            state.savedLeft = RoundTwips(x);
            state.savedTop = RoundTwips(y);
            moved = true;
            again = !Whole(x) || !Whole(y);
        }
    }
    // A minimised window leaves the strip where it is.
    return moved;
}

}  // namespace

std::int32_t RoundTwips(double twips) {
    constexpr double lo = std::numeric_limits<std::int32_t>::min();
    constexpr double hi = std::numeric_limits<std::int32_t>::max();
    if (std::isnan(twips)) return 0;
    // nearbyint follows the default rounding mode: to nearest, ties to even.
    return static_cast<std::int32_t>(std::clamp(std::nearbyint(twips), lo, hi));
}

platform::WindowHandle GetRootWindow(platform::Desktop& desktop, platform::WindowHandle window) {
    if (window == 0) return 0;
    platform::WindowHandle current = window;
    // A broken chain must not hang the timer.
    std::vector<platform::WindowHandle> seen{current};
    for (int owners = 0; owners < kOwnerChainLimit; ++owners) {
        const platform::WindowHandle parent = desktop.Parent(current);
        if (parent <= 0 || parent == current) return current;
        if (std::find(seen.begin(), seen.end(), parent) != seen.end()) return current;
        seen.push_back(parent);
        current = parent;
    }
    return current;
}

bool KeepStripFindable(platform::Window& strip, const platform::WindowDesc& stripDesc,
                       const std::vector<platform::Monitor>& monitors, double tpx, double tpy) {
    const auto place = FindablePlace(
        monitors, {stripDesc.leftTw, stripDesc.topTw, stripDesc.widthTw, stripDesc.heightTw}, tpx, tpy);
    if (!place) return false;
    strip.Move(place->left, place->top);
    return true;
}

bool PlacementTick(PlacementState& state, const PlacementContext& ctx) {
    auto& d = ctx.desktop;
    d.BeginPlacementStep();
    if (d.ScreenSaverRunning()) {
        ctx.strip.Move(kParkedTw, kParkedTw);
        return false;
    }
    const std::int32_t savedLeft = state.savedLeft;
    const std::int32_t savedTop = state.savedTop;
    bool acted = false;
    if (IsParked(ctx.stripDesc.topTw)) {
        ctx.strip.Move(state.savedLeft, state.savedTop);
        acted = true;
    }

    // A parked strip is off the screen on purpose, so the screens are
    // looked at only once it is back.
    if (auto monitors = d.Monitors(); !state.monitorsSeen || monitors != state.monitors) {
        state.monitors = std::move(monitors);
        state.monitorsSeen = true;
        if (KeepStripFindable(ctx.strip, ctx.stripDesc, state.monitors, ctx.tpx, ctx.tpy)) {
            // The next chase step then puts it at its target even when the
            // target has not changed.
            state.savedLeft = RoundTwips(ctx.stripDesc.leftTw);
            state.savedTop = RoundTwips(ctx.stripDesc.topTw);
            acted = true;
        }
    }

    const platform::PixelPoint pointer = d.CursorPos();
    const bool over = PointerOverStrip(ctx, pointer);
    // Looked at once for both questions, so a chase step after it asks
    // nothing again.
    std::optional<ActiveWindow> active;
    if (ctx.hideInFullScreen) active = LookAtActiveWindow(ctx);
    // Hiding moves nothing, so the saved place stays the user's. The strip
    // shows again once neither the pointer nor a full-screen window is in
    // its way, whichever of the two goes last.
    std::optional<platform::PixelRect> face;
    const bool hide = over || (ctx.hideInFullScreen && CoversTheStrip(state, ctx, active, face));
    if (hide && ctx.strip.IsVisible()) {
        ctx.strip.Hide();
        // The pointer's rule asserts the top-most band again. A full-screen
        // window is another program's moment: asking for the band then may
        // take the activation from it (Windows activates a window raised
        // without SWP_NOACTIVATE), and the strip is out of the way anyway.
        if (over) ctx.strip.MakeTopmost();
        acted = true;
    } else if (!hide && !ctx.strip.IsVisible()) {
        ctx.strip.Show();
        acted = true;
    }

    bool chaseAgain = false;
    if (state.busy || !ctx.chase) {
        state.savedLeft = RoundTwips(ctx.stripDesc.leftTw);
        state.savedTop = RoundTwips(ctx.stripDesc.topTw);
    } else {
        state.busy = true;
        acted = Chase(state, ctx, ctx.hideInFullScreen ? &active : nullptr, chaseAgain) || acted;
        state.busy = false;
    }
    if (!acted && state.savedLeft == savedLeft && state.savedTop == savedTop) return true;
    // What this tick did, a tick on the same answers would find done,
    // unless it is to be done again: the strip is still parked, the target
    // lies between whole twips, or the strip now stands where it is to hide
    // or show (a move under the pointer, or onto the full-screen window's
    // monitor).
    if (IsParked(ctx.stripDesc.topTw) || chaseAgain) return false;
    const bool hideNow =
        PointerOverStrip(ctx, pointer) || (ctx.hideInFullScreen && CoversTheStrip(state, ctx, active, face));
    return hideNow != ctx.strip.IsVisible();
}

}  // namespace hemu
