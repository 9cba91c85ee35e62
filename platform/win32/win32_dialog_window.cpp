// The dialog as a window: its frame and size, showing it to be used, the
// keyboard focus, and the messages its controls send it.
#include "platform/win32/win32_dialog_window.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>

#include "platform/win32/gdi.h"
#include "platform/win32/guard.h"
#include "platform/win32/resource.h"
#include "platform/win32/text.h"
#include "platform/win32/win32_toolkit.h"

namespace hemu::win32 {

Win32DialogWindow::Win32DialogWindow(Win32Toolkit& toolkit, platform::WindowDesc& desc,
                                     platform::WindowEvents& events)
    : Win32Window(toolkit, desc, events) {
    const PixelScale s = toolkit_.Scale();
    const int x = static_cast<int>(std::lround(desc_.leftTw / s.twipsPerPixelX));
    const int y = static_cast<int>(std::lround(desc_.topTw / s.twipsPerPixelY));
    // A fixed frame with the caption and its close button only. Owned by
    // a hidden window, so it has no taskbar button but keeps a normal
    // caption; the description's size is the outer one.
    // Not WS_CLIPCHILDREN: a frame paints only its edge and caption,
    // and the dialog's own background must show through it.
    // Windows chooses a place (CW_USEDEFAULT) only for an overlapped
    // window; a pop-up would land at 0, 0.
    const DWORD style = (desc_.systemPlaced ? WS_OVERLAPPED : WS_POPUP) | WS_CAPTION | WS_SYSMENU;
    const DWORD exStyle = (desc_.toolFrame ? WS_EX_TOOLWINDOW : WS_EX_DLGMODALFRAME) | WS_EX_CONTROLPARENT;
    int w = static_cast<int>(std::lround(desc_.widthTw / s.twipsPerPixelX));
    int h = static_cast<int>(std::lround(desc_.heightTw / s.twipsPerPixelY));
    // The outer size leaves less client area than the controls' places
    // need once a caption is taken off (the chooser's OK button would
    // be cut in half); the window grows until every control shows with
    // the margin the layout keeps at its left and top.
    double rightTw = 0, bottomTw = 0;
    std::optional<double> marginTw;
    for (const platform::Control& c : desc_.controls) {
        if (!c.parent.empty()) continue;
        rightTw = std::max(rightTw, c.left + c.width);
        bottomTw = std::max(bottomTw, c.top + c.height);
        marginTw = marginTw ? std::min(*marginTw, c.left) : c.left;
    }
    // A layout that starts at the very edge (a frame at 0, 0) still
    // keeps its buttons off the bottom edge.
    const double rightMarginTw = std::max(marginTw.value_or(0.0), 0.0);
    const double bottomMarginTw = std::max(rightMarginTw, 120.0);
    RECT need{0, 0, static_cast<int>(std::lround((rightTw + rightMarginTw) / s.twipsPerPixelX)),
              static_cast<int>(std::lround((bottomTw + bottomMarginTw) / s.twipsPerPixelY))};
    ::AdjustWindowRectEx(&need, style, FALSE, exStyle);
    w = std::max(w, static_cast<int>(need.right - need.left));
    h = std::max(h, static_cast<int>(need.bottom - need.top));
    Create(exStyle, style, desc_.systemPlaced ? CW_USEDEFAULT : x, desc_.systemPlaced ? CW_USEDEFAULT : y, w, h,
           toolkit_.DialogOwner());
    if (!hwnd_) return;
    if (desc_.systemPlaced) {
        StorePosition();
        // Placed now, it is a pop-up like the other dialogs: a window
        // manager takes a pop-up with an owner for a dialog, and gives it
        // the keyboard when it shows, where it would leave a plain window
        // without a taskbar entry unfocused.
        ::SetWindowLongPtrW(hwnd_, GWL_STYLE, ::GetWindowLongPtrW(hwnd_, GWL_STYLE) | WS_POPUP);
        ::SetWindowPos(hwnd_, nullptr, 0, 0, 0, 0,
                       SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    }
    // The chooser's own small picture in its caption.
    if (HICON icon = static_cast<HICON>(::LoadImageW(toolkit_.Instance(), MAKEINTRESOURCEW(IDI_CHOOSER),
                                                     IMAGE_ICON, ::GetSystemMetrics(SM_CXSMICON),
                                                     ::GetSystemMetrics(SM_CYSMICON), LR_DEFAULTCOLOR | LR_SHARED))) {
        ::SendMessageW(hwnd_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
        ::SendMessageW(hwnd_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
    }
    // Without the system menu's size and minimize entries a keyboard
    // user cannot reach them either.
    if (HMENU sys = ::GetSystemMenu(hwnd_, FALSE)) {
        for (UINT cmd : {SC_SIZE, SC_MINIMIZE, SC_MAXIMIZE, SC_RESTORE}) ::DeleteMenu(sys, cmd, MF_BYCOMMAND);
    }
    background_.Reset(::CreateSolidBrush(ToColorRef(desc_.background)));
    toolkit_.DialogCreated(hwnd_);
    CreateControls();
    {
        ScreenDc screen;
        ChooseHeading(screen.Get());
    }
    if (desc_.centred) CentreOnScreen();
}

Win32DialogWindow::~Win32DialogWindow() { DestroyFromDestructor(); }

void Win32DialogWindow::NativeWindowGone() {
    toolkit_.DialogDestroyed(hwnd_);
    controls_.clear();  // children are gone with their parent
}

void Win32DialogWindow::Refresh() {
    // The children repaint what changed; a dialog draws nothing else,
    // and repainting it would repaint every child as well.
    if (hwnd_) SyncControls();
}

void Win32DialogWindow::Show() {
    if (!hwnd_) return;
    // A dialog is shown to be used: it takes the keyboard, where SetFocus
    // asked for it or else on its first control in the focus order. Its
    // captions are final by now (the language is chosen on opening), so
    // the font is fitted to them here.
    if (!fitted_) {
        fitted_ = true;
        FitDialogFont();
    }
    ::ShowWindow(hwnd_, SW_SHOW);
    ::SetForegroundWindow(hwnd_);
    RestoreFocus();
    // The focus marks show from the start, not only once a key is pressed.
    ::SendMessageW(hwnd_, WM_CHANGEUISTATE, MAKEWPARAM(UIS_CLEAR, UISF_HIDEFOCUS), 0);
    MarkDefaultButton();
}

void Win32DialogWindow::Hide() {
    Win32Window::Hide();
    if (!hwnd_) return;
    // Shown again, a dialog starts on its first control, as the Linux one
    // does; only a reactivation while it stays open returns to the last.
    lastFocus_ = nullptr;
}

void Win32DialogWindow::SetFocus(const std::string& control) {
    for (const ControlWindow& cw : controls_) {
        if (desc_.controls[cw.index].name != control) continue;
        // Kept for a dialog not shown yet: Show puts the keyboard there.
        lastFocus_ = cw.hwnd;
        if (::IsWindowVisible(hwnd_)) ::SetFocus(cw.hwnd);
        return;
    }
}

LRESULT Win32DialogWindow::OnMessage(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case WM_ERASEBKGND:
            return 1;  // the paint covers every pixel
        case WM_PAINT:
            Paint();
            return 0;
        // The control handlers call into the core last and return at once:
        // the core may destroy this window (and this object) meanwhile.
        case WM_COMMAND:
            // Escape comes as IDCANCEL from no control: the title bar's close.
            if (lp == 0 && LOWORD(static_cast<DWORD>(wp)) == IDCANCEL) return Win32Window::OnMessage(WM_CLOSE, 0, 0);
            ControlCommand(wp, lp);
            return 0;
        case WM_VSCROLL:
            if (lp == 0) break;
            ControlScroll(wp, lp);
            return 0;
        case WM_CTLCOLORSTATIC:
            if (background_) return ControlColour(reinterpret_cast<HDC>(wp), reinterpret_cast<HWND>(lp));
            break;
        case WM_DRAWITEM: {
            const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lp);
            if (!item || item->CtlType != ODT_STATIC) break;
            DrawPicture(*item);
            return TRUE;
        }
        case WM_NEXTDLGCTL: {
            // What the dialog manager asks of a dialog for Tab and the arrow
            // keys: the next control, or (lParam set) the one given.
            HWND from = ::GetFocus();
            if (from && !::IsChild(hwnd_, from)) from = nullptr;
            HWND to = LOWORD(lp) ? reinterpret_cast<HWND>(wp) : ::GetNextDlgTabItem(hwnd_, from, wp != 0);
            if (to && ::IsChild(hwnd_, to)) ::SetFocus(to);
            return 0;
        }
        case DM_GETDEFID:
            // Asked by the dialog keys for Enter.
            if (HWND button = DefaultButton()) return MAKELRESULT(::GetDlgCtrlID(button), DC_HASDEFID);
            return 0;
        case kFocusMovedMessage:
            MarkDefaultButton();
            return 0;
        case WM_ACTIVATE:
            // Coming back to the dialog puts the keyboard where it was (at
            // first on the first control) rather than on the frame.
            if (LOWORD(wp) == WA_INACTIVE) {
                HWND focus = ::GetFocus();
                if (focus && ::IsChild(hwnd_, focus)) lastFocus_ = focus;
                break;
            }
            RestoreFocus();
            MarkDefaultButton();
            return 0;
        default:
            break;
    }
    return Win32Window::OnMessage(msg, wp, lp);
}

void Win32DialogWindow::Paint() {
    // Only the background between the controls (and the heading): the
    // children paint themselves, and a frame shows this through its middle.
    PAINTSTRUCT ps{};
    HDC dc = ::BeginPaint(hwnd_, &ps);
    if (!dc) return;
    RECT client{};
    ::GetClientRect(hwnd_, &client);
    UniqueBrush bg(::CreateSolidBrush(ToColorRef(desc_.background)));
    ::FillRect(dc, &client, bg.Get());
    if (headingFace_) {
        const std::wstring title = Widen(desc_.caption);
        RECT box = headingBox_;
        Selected keep(dc, headingFace_);
        ::SetBkMode(dc, TRANSPARENT);
        ::SetTextColor(dc, ::GetSysColor(COLOR_WINDOWTEXT));
        ::DrawTextW(dc, title.c_str(), static_cast<int>(title.size()), &box, DT_LEFT | DT_SINGLELINE | DT_NOPREFIX);
    }
    ::EndPaint(hwnd_, &ps);
}

LRESULT Win32DialogWindow::ControlColour(HDC dc, HWND control) {
    const ControlWindow* cw = FindChild(control);
    if (cw && cw->brush) {
        ::SetBkColor(dc, ToColorRef(cw->colour));
        ::SetTextColor(dc, ::GetSysColor(COLOR_WINDOWTEXT));
        return reinterpret_cast<LRESULT>(cw->brush.Get());
    }
    ::SetBkColor(dc, ToColorRef(desc_.background));
    ::SetTextColor(dc, ::GetSysColor(COLOR_WINDOWTEXT));
    return reinterpret_cast<LRESULT>(background_.Get());
}

void Win32DialogWindow::DrawPicture(const DRAWITEMSTRUCT& item) {
    RECT r = item.rcItem;
    ::FillRect(item.hDC, &r, background_.Get());
    // The design's 32 pixels scaled like the box around it, or 16 scaled
    // where that would not fit; the icon file's nearest image is stretched.
    const int room = std::min(r.right - r.left, r.bottom - r.top);
    const int large = ::MulDiv(32, toolkit_.DpiY(), 96);
    const int size = room >= large ? large : ::MulDiv(16, toolkit_.DpiY(), 96);
    if (!pictureIcon_)
        pictureIcon_.Reset(static_cast<HICON>(::LoadImageW(toolkit_.Instance(), MAKEINTRESOURCEW(IDI_HEMU),
                                                           IMAGE_ICON, size, size, LR_DEFAULTCOLOR)));
    const HICON icon = pictureIcon_ ? pictureIcon_.Get() : toolkit_.ProgramIcon();
    if (!icon) return;
    ::DrawIconEx(item.hDC, r.left + (r.right - r.left - size) / 2, r.top + (r.bottom - r.top - size) / 2, icon, size,
                 size, 0, nullptr, DI_NORMAL);
}

void Win32DialogWindow::ControlCommand(WPARAM wp, LPARAM lp) {
    using platform::ControlKind;
    if (lp == 0) return;  // Enter, Escape or a menu: nothing here reacts
    ControlWindow* cw = FindChild(reinterpret_cast<HWND>(lp));
    if (!cw) return;
    platform::Control& c = desc_.controls[cw->index];
    const std::string name = c.name;  // the handler may change the description
    const UINT code = HIWORD(static_cast<DWORD>(wp));
    if (c.kind == ControlKind::DropDownList && code == CBN_SELCHANGE) {
        c.listIndex = static_cast<int>(::SendMessageW(cw->hwnd, CB_GETCURSEL, 0, 0));
        CallIntoCore([&] { events_.OnChange(name); });
    } else if (c.kind == ControlKind::Button && code == BN_CLICKED) {
        CallIntoCore([&] { events_.OnClick(name); });
    } else if (c.kind == ControlKind::OptionButton && code == BN_CLICKED) {
        // A click (or an arrow key onto it) checks this option and clears
        // the others of its frame, in the description first.
        const std::string parent = c.parent;
        for (platform::Control& other : desc_.controls)
            if (IsOption(other) && other.parent == parent) other.checked = &other == &c;
        SyncOptions();
        CallIntoCore([&] { events_.OnClick(name); });
    } else if (c.kind == ControlKind::ColourBox && code == STN_CLICKED) {
        CallIntoCore([&] { events_.OnClick(name); });
    }
}

void Win32DialogWindow::ControlScroll(WPARAM wp, LPARAM lp) {
    ControlWindow* cw = FindChild(reinterpret_cast<HWND>(lp));
    if (!cw) return;
    platform::Control& c = desc_.controls[cw->index];
    if (c.kind != platform::ControlKind::VScroll) return;
    const int lo = std::min(c.min, c.max), hi = std::max(c.min, c.max);
    // Steps in 64 bits: a step near INT_MAX must not wrap.
    std::int64_t v = std::clamp(c.value, lo, hi);
    switch (LOWORD(static_cast<DWORD>(wp))) {
        case SB_LINEUP:
            v += c.smallChange;
            break;
        case SB_LINEDOWN:
            v -= c.smallChange;
            break;
        case SB_PAGEUP:
            v += c.largeChange;
            break;
        case SB_PAGEDOWN:
            v -= c.largeChange;
            break;
        case SB_TOP:
            v = hi;
            break;
        case SB_BOTTOM:
            v = lo;
            break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION: {
            SCROLLINFO si{};
            si.cbSize = sizeof si;
            si.fMask = SIF_TRACKPOS;
            if (!::GetScrollInfo(cw->hwnd, SB_CTL, &si)) return;
            v = static_cast<std::int64_t>(lo) + hi - si.nTrackPos;
            break;
        }
        default:
            return;  // SB_ENDSCROLL
    }
    const int value = static_cast<int>(std::clamp<std::int64_t>(v, lo, hi));
    if (value == c.value) return;
    c.value = value;
    SCROLLINFO si{};
    si.cbSize = sizeof si;
    si.fMask = SIF_POS;
    si.nPos = lo + hi - value;
    ::SetScrollInfo(cw->hwnd, SB_CTL, &si, TRUE);
    cw->value = value;
    const std::string name = c.name;
    CallIntoCore([&] { events_.OnChange(name); });
}

void Win32DialogWindow::RestoreFocus() {
    if (lastFocus_ && ::IsWindow(lastFocus_) && ::IsChild(hwnd_, lastFocus_) && ::IsWindowVisible(lastFocus_) &&
        ::IsWindowEnabled(lastFocus_)) {
        ::SetFocus(lastFocus_);
        return;
    }
    FocusFirstControl();
}

HWND Win32DialogWindow::DefaultButton() const {
    const HWND focus = ::GetFocus();
    HWND described = nullptr;
    for (const ControlWindow& cw : controls_) {
        const platform::Control& c = desc_.controls[cw.index];
        if (c.kind != platform::ControlKind::Button) continue;
        if (cw.hwnd == focus) return cw.hwnd;
        if (c.name == desc_.defaultButton) described = cw.hwnd;
    }
    return described && ::IsWindowEnabled(described) && ::IsWindowVisible(described) ? described : nullptr;
}

void Win32DialogWindow::MarkDefaultButton() {
    const HWND chosen = DefaultButton();
    for (const ControlWindow& cw : controls_) {
        if (desc_.controls[cw.index].kind != platform::ControlKind::Button) continue;
        const LONG_PTR type = ::GetWindowLongPtrW(cw.hwnd, GWL_STYLE) & BS_TYPEMASK;
        const LONG_PTR wanted = cw.hwnd == chosen ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
        if (type != wanted) ::SendMessageW(cw.hwnd, BM_SETSTYLE, static_cast<WPARAM>(wanted), TRUE);
    }
}

void Win32DialogWindow::FocusFirstControl() {
    // controls_ is in focus order, the focusable ones first.
    for (const ControlWindow& cw : controls_) {
        const LONG_PTR style = ::GetWindowLongPtrW(cw.hwnd, GWL_STYLE);
        if ((style & WS_TABSTOP) && (style & WS_VISIBLE) && ::IsWindowEnabled(cw.hwnd)) {
            ::SetFocus(cw.hwnd);
            return;
        }
    }
}

}  // namespace hemu::win32
