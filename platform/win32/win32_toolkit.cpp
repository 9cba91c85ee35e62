#include "platform/win32/win32_toolkit.h"

#include <commctrl.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/win32/guard.h"
#include "platform/win32/resource.h"
#include "platform/win32/text.h"

namespace hemu::win32 {
namespace {

constexpr const wchar_t* kTimerClass = L"Hemu.Timers";

// A system colour (high bit set, the colour index in the low byte) is
// looked up at each paint, so it follows the user's scheme.
COLORREF ToColorRef(platform::Colour c) {
    if (platform::IsSystemColour(c)) return ::GetSysColor(static_cast<int>(static_cast<std::uint32_t>(c) & 0xFFu));
    return static_cast<COLORREF>(c) & 0x00FFFFFFu;
}

RECT ToRect(const PixelRect& r) { return RECT{r.x, r.y, r.x + r.w, r.y + r.h}; }

int ClientX(LPARAM lp) { return static_cast<short>(LOWORD(static_cast<DWORD_PTR>(lp))); }
int ClientY(LPARAM lp) { return static_cast<short>(HIWORD(static_cast<DWORD_PTR>(lp))); }

int CALLBACK NoteFace(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found) {
    *reinterpret_cast<bool*>(found) = true;
    return 0;  // one match is enough
}

bool FaceInstalled(HDC dc, const std::wstring& face) {
    if (face.empty() || face.size() >= LF_FACESIZE) return false;
    LOGFONTW lf{};
    lf.lfCharSet = DEFAULT_CHARSET;
    face.copy(lf.lfFaceName, face.size());
    bool found = false;
    ::EnumFontFamiliesExW(dc, &lf, NoteFace, reinterpret_cast<LPARAM>(&found), 0);
    return found;
}

HFONT MakeFont(const std::wstring& face, int height, bool bold) {
    LOGFONTW lf{};
    lf.lfHeight = height;
    lf.lfWeight = bold ? FW_BOLD : FW_NORMAL;
    lf.lfCharSet = DEFAULT_CHARSET;
    lf.lfOutPrecision = OUT_DEFAULT_PRECIS;
    lf.lfClipPrecision = CLIP_DEFAULT_PRECIS;
    lf.lfQuality = DEFAULT_QUALITY;
    lf.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
    if (face.size() < LF_FACESIZE) face.copy(lf.lfFaceName, face.size());
    return ::CreateFontIndirectW(&lf);
}

// The face itself where the system has it, else a common dialog face.
std::wstring DialogFace(HDC dc, const std::wstring& wanted) {
    if (FaceInstalled(dc, wanted)) return wanted;
    return FaceInstalled(dc, L"Tahoma") ? L"Tahoma" : L"";
}

int FontHeight(double points, int dpiY) {
    return -::MulDiv(static_cast<int>(std::lround(points * 100)), dpiY, 7200);
}

// Whether the font has a glyph for every character of `text` beyond ASCII,
// which every face has. Halves of surrogate pairs are not looked up.
bool Covers(HDC dc, HFONT font, const std::wstring& text) {
    std::wstring wide;
    for (wchar_t ch : text)
        if (ch >= 0x80 && (ch < 0xD800 || ch > 0xDFFF)) wide.push_back(ch);
    if (wide.empty() || !font) return true;
    Selected keep(dc, font);
    std::vector<WORD> glyphs(wide.size());
    if (::GetGlyphIndicesW(dc, wide.c_str(), static_cast<int>(wide.size()), glyphs.data(),
                           GGI_MARK_NONEXISTING_GLYPHS) == GDI_ERROR)
        return true;  // not a font that can tell: keep it
    return std::find(glyphs.begin(), glyphs.end(), static_cast<WORD>(0xFFFF)) == glyphs.end();
}

int CALLBACK CollectFace(const LOGFONTW* lf, const TEXTMETRICW*, DWORD, LPARAM out) {
    // '@' faces are the vertical variants of the same fonts.
    if (lf->lfFaceName[0] != L'@') reinterpret_cast<std::vector<std::wstring>*>(out)->push_back(lf->lfFaceName);
    return 1;
}

// Japanese user-interface faces first, as Windows has them; then the ones
// common on other systems; then whatever the system lists for Japanese.
std::vector<std::wstring> JapaneseFaces(HDC dc) {
    std::vector<std::wstring> faces = {L"MS UI Gothic",     L"MS PGothic",       L"Meiryo UI",
                                       L"Yu Gothic UI",     L"Noto Sans CJK JP", L"Noto Sans JP",
                                       L"IPAPGothic",       L"IPAexGothic",      L"TakaoPGothic",
                                       L"VL PGothic",       L"Source Han Sans JP", L"Droid Sans Fallback"};
    LOGFONTW lf{};
    lf.lfCharSet = SHIFTJIS_CHARSET;
    ::EnumFontFamiliesExW(dc, &lf, CollectFace, reinterpret_cast<LPARAM>(&faces), 0);
    return faces;
}

// A colour box: a child filled with the colour kept in its first window
// slot, that tells its parent of a click (press and release inside) with
// STN_CLICKED, as a clickable static does.
constexpr int kColourSlot = 0;
constexpr int kPressedSlot = sizeof(LONG_PTR);

LRESULT CALLBACK ColourBoxProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case WM_ERASEBKGND:
            return 1;
        case WM_PAINT: {
            PAINTSTRUCT ps{};
            HDC dc = ::BeginPaint(hwnd, &ps);
            if (!dc) return 0;
            RECT r{};
            ::GetClientRect(hwnd, &r);
            UniqueBrush fill(::CreateSolidBrush(static_cast<COLORREF>(::GetWindowLongPtrW(hwnd, kColourSlot))));
            ::FillRect(dc, &r, fill.Get());
            // The keyboard may rest here (the box is in the Tab order).
            if (::GetFocus() == hwnd) {
                ::InflateRect(&r, -1, -1);
                ::DrawFocusRect(dc, &r);
            }
            ::EndPaint(hwnd, &ps);
            return 0;
        }
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
            ::InvalidateRect(hwnd, nullptr, FALSE);
            return 0;
        case WM_LBUTTONDOWN:
            if (::GetWindowLongPtrW(hwnd, GWL_STYLE) & WS_TABSTOP) ::SetFocus(hwnd);
            ::SetCapture(hwnd);
            ::SetWindowLongPtrW(hwnd, kPressedSlot, 1);
            return 0;
        case WM_LBUTTONUP: {
            const bool pressed = ::GetWindowLongPtrW(hwnd, kPressedSlot) != 0;
            ::SetWindowLongPtrW(hwnd, kPressedSlot, 0);
            if (::GetCapture() == hwnd) ::ReleaseCapture();
            RECT r{};
            ::GetClientRect(hwnd, &r);
            const POINT p{ClientX(lp), ClientY(lp)};
            // The parent's handler may destroy this box: nothing after it.
            if (pressed && ::PtInRect(&r, p))
                ::SendMessageW(::GetParent(hwnd), WM_COMMAND,
                               MAKEWPARAM(static_cast<WORD>(::GetDlgCtrlID(hwnd)), STN_CLICKED),
                               reinterpret_cast<LPARAM>(hwnd));
            return 0;
        }
        case WM_CAPTURECHANGED:
            ::SetWindowLongPtrW(hwnd, kPressedSlot, 0);
            return 0;
        default:
            break;
    }
    return ::DefWindowProcW(hwnd, msg, wp, lp);
}

}  // namespace

// ---------------------------------------------------------------- window

Win32Window::Win32Window(Win32Toolkit& toolkit, platform::WindowDesc& desc, platform::WindowEvents& events)
    : toolkit_(toolkit), desc_(desc), events_(events) {
    const PixelScale s = toolkit_.Scale();
    const int x = static_cast<int>(std::lround(desc_.leftTw / s.twipsPerPixelX));
    const int y = static_cast<int>(std::lround(desc_.topTw / s.twipsPerPixelY));
    if (desc_.dialog) {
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
        ::CreateWindowExW(exStyle, Win32Toolkit::kWindowClass, Widen(desc_.caption).c_str(), style,
                          desc_.systemPlaced ? CW_USEDEFAULT : x, desc_.systemPlaced ? CW_USEDEFAULT : y, w, h,
                          toolkit_.DialogOwner(), nullptr, toolkit_.Instance(), this);
        if (!hwnd_) return;
        if (desc_.systemPlaced) StorePosition();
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
        if (desc_.centred) CentreOnScreen();
        return;
    }

    DWORD style = WS_POPUP;
    DWORD exStyle = 0;
    if (!desc_.borderless) style |= WS_CAPTION | WS_SYSMENU;
    if (!desc_.showInTaskbar) exStyle |= WS_EX_TOOLWINDOW;
    // A borderless window is a strip that floats over everything; being
    // top-most from birth keeps it from flashing up beneath other windows.
    if (desc_.borderless) exStyle |= WS_EX_TOPMOST;

    RECT r{0, 0, PixelWidth(desc_, s), PixelHeight(desc_, s)};
    ::AdjustWindowRectEx(&r, style, FALSE, exStyle);
    // Created hidden; the core shows it.
    ::CreateWindowExW(exStyle, Win32Toolkit::kWindowClass, Widen(desc_.caption).c_str(), style, x, y,
                      r.right - r.left, r.bottom - r.top, nullptr, nullptr, toolkit_.Instance(), this);
    if (!hwnd_) return;
    if (desc_.centred) CentreOnScreen();
    ChooseFont();
    tooltip_ = ::CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP,
                                 CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, hwnd_, nullptr,
                                 toolkit_.Instance(), nullptr);
    SyncToolTips();
}

Win32Window::~Win32Window() {
    *alive_ = false;
    Destroy();
}

void Win32Window::Refresh() {
    if (!hwnd_) return;
    if (desc_.dialog) {
        // The children repaint what changed; a dialog draws nothing else,
        // and repainting it would repaint every child as well.
        SyncControls();
        return;
    }
    SyncToolTips();
    ::InvalidateRect(hwnd_, nullptr, FALSE);
}

void Win32Window::Show() {
    if (!hwnd_) return;
    if (!desc_.dialog) {
        ::ShowWindow(hwnd_, SW_SHOWNOACTIVATE);
        return;
    }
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
}

void Win32Window::Hide() {
    if (!hwnd_) return;
    ::ShowWindow(hwnd_, SW_HIDE);
    // Shown again, a dialog starts on its first control, as the Linux one
    // does; only a reactivation while it stays open returns to the last.
    lastFocus_ = nullptr;
}

bool Win32Window::IsVisible() const { return hwnd_ && ::IsWindowVisible(hwnd_); }

void Win32Window::Move(double leftTw, double topTw) {
    desc_.leftTw = leftTw;
    desc_.topTw = topTw;
    if (!hwnd_) return;
    const PixelScale s = toolkit_.Scale();
    ::SetWindowPos(hwnd_, nullptr, static_cast<int>(std::lround(leftTw / s.twipsPerPixelX)),
                   static_cast<int>(std::lround(topTw / s.twipsPerPixelY)), 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Win32Window::MakeTopmost() {
    if (hwnd_) ::SetWindowPos(hwnd_, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

void Win32Window::Destroy() {
    // WM_NCDESTROY clears hwnd_.
    if (hwnd_) ::DestroyWindow(hwnd_);
}

void Win32Window::BringToFront() {
    if (!hwnd_) return;
    if (::IsIconic(hwnd_)) ::ShowWindow(hwnd_, SW_RESTORE);
    ::SetForegroundWindow(hwnd_);
    ::BringWindowToTop(hwnd_);
}

void Win32Window::SetFocus(const std::string& control) {
    for (const ControlWindow& cw : controls_) {
        if (desc_.controls[cw.index].name != control) continue;
        // Kept for a dialog not shown yet: Show puts the keyboard there.
        lastFocus_ = cw.hwnd;
        if (::IsWindowVisible(hwnd_)) ::SetFocus(cw.hwnd);
        return;
    }
}

void Win32Window::BeginDrag() {
    if (!hwnd_) return;
    if (::GetKeyState(VK_LBUTTON) < 0) {
        // From the press being handled: the move starts once the pointer
        // has moved, so a click, and the second press of a double-click,
        // stay this window's own (a window manager that runs the move
        // itself would otherwise take the following presses).
        const DWORD at = ::GetMessagePos();
        dragFrom_ = {static_cast<short>(LOWORD(at)), static_cast<short>(HIWORD(at))};
        dragPending_ = true;
        ::SetCapture(hwnd_);
        return;
    }
    SystemMove();
}

void Win32Window::SystemMove() {
    const auto alive = alive_;
    POINT p{};
    ::GetCursorPos(&p);
    // The system's move loop takes the pointer from here and returns when
    // the button is up (or at once, when a window manager does the move).
    ::ReleaseCapture();
    ::SendMessageW(hwnd_, WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(static_cast<WORD>(p.x), static_cast<WORD>(p.y)));
    if (*alive && hwnd_) FollowPosition();
}

bool Win32Window::PendingDrag(UINT msg, WPARAM wp) {
    if (!dragPending_) return false;
    if (msg == WM_LBUTTONUP || (msg == WM_MOUSEMOVE && !(wp & MK_LBUTTON))) {
        dragPending_ = false;
        ::ReleaseCapture();
        return true;
    }
    if (msg != WM_MOUSEMOVE) return false;
    const DWORD at = ::GetMessagePos();
    const int dx = static_cast<short>(LOWORD(at)) - dragFrom_.x;
    const int dy = static_cast<short>(HIWORD(at)) - dragFrom_.y;
    if (std::abs(dx) <= ::GetSystemMetrics(SM_CXDRAG) && std::abs(dy) <= ::GetSystemMetrics(SM_CYDRAG)) return true;
    dragPending_ = false;
    // The way already come, so the window stays under the same point of
    // the pointer as at the press.
    RECT r{};
    ::GetWindowRect(hwnd_, &r);
    ::SetWindowPos(hwnd_, nullptr, r.left + dx, r.top + dy, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    SystemMove();
    return true;
}

void Win32Window::FollowPosition() {
    RECT r{};
    if (!hwnd_ || !::GetWindowRect(hwnd_, &r)) return;
    // Kept as set by Move while it names the same pixel: a position in
    // twips between two pixels is the core's own value.
    const PixelScale s = toolkit_.Scale();
    if (std::lround(desc_.leftTw / s.twipsPerPixelX) == r.left &&
        std::lround(desc_.topTw / s.twipsPerPixelY) == r.top)
        return;
    StorePosition();
}

void Win32Window::StorePosition() {
    RECT r{};
    if (!hwnd_ || !::GetWindowRect(hwnd_, &r)) return;
    const PixelScale s = toolkit_.Scale();
    desc_.leftTw = r.left * s.twipsPerPixelX;
    desc_.topTw = r.top * s.twipsPerPixelY;
}

void Win32Window::CentreOnScreen() {
    RECT r{};
    if (!::GetWindowRect(hwnd_, &r)) return;
    const int w = r.right - r.left, h = r.bottom - r.top;
    const int x = (::GetSystemMetrics(SM_CXSCREEN) - w) / 2;
    const int y = (::GetSystemMetrics(SM_CYSCREEN) - h) / 2;
    ::SetWindowPos(hwnd_, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    StorePosition();
}

LRESULT CALLBACK Win32Window::Proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_NCCREATE) {
        auto* self = static_cast<Win32Window*>(reinterpret_cast<CREATESTRUCTW*>(lp)->lpCreateParams);
        self->hwnd_ = hwnd;
        ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
        // Counted here so that a creation that fails half way, which still
        // ends in WM_NCDESTROY, keeps the count even.
        self->toolkit_.WindowCreated();
    }
    auto* self = reinterpret_cast<Win32Window*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (!self) return ::DefWindowProcW(hwnd, msg, wp, lp);
    if (msg == WM_NCDESTROY) {
        ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        if (self->desc_.dialog) self->toolkit_.DialogDestroyed(hwnd);
        self->controls_.clear();  // children are gone with their parent
        self->hwnd_ = nullptr;
        self->tooltip_ = nullptr;  // destroyed with its owner
        self->tips_.clear();
        self->toolkit_.WindowDestroyed();
        return ::DefWindowProcW(hwnd, msg, wp, lp);
    }
    return self->OnMessage(msg, wp, lp);
}

LRESULT Win32Window::OnMessage(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case WM_ERASEBKGND:
            return 1;  // the paint covers every pixel
        case WM_PAINT:
            Paint();
            return 0;
        case WM_LBUTTONDOWN:
            MouseDown(lp, platform::MouseButton::Left);
            return 0;
        case WM_MOUSEMOVE:
        case WM_LBUTTONUP:
            if (PendingDrag(msg, wp)) return 0;
            break;
        case WM_CAPTURECHANGED:
            dragPending_ = false;
            break;
        case WM_MOVE:
            // Also a move the window manager made: the core reads where
            // the window is from its description.
            FollowPosition();
            break;
        case WM_RBUTTONDOWN:
        case WM_RBUTTONDBLCLK:  // a quick second press is still a press
            MouseDown(lp, platform::MouseButton::Right);
            return 0;
        case WM_MBUTTONDOWN:
        case WM_MBUTTONDBLCLK:
            MouseDown(lp, platform::MouseButton::Middle);
            return 0;
        case WM_LBUTTONDBLCLK:
            DoubleClick(lp);
            return 0;
        case WM_SETCURSOR:
            if (LOWORD(static_cast<DWORD_PTR>(lp)) == HTCLIENT) {
                POINT p{};
                ::GetCursorPos(&p);
                ::ScreenToClient(hwnd_, &p);
                const auto* e = ImageAt(p.x, p.y);
                if (e && e->pointer == platform::Pointer::Crosshair) {
                    ::SetCursor(::LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_CROSS)));
                    return TRUE;
                }
            }
            break;
        // The control handlers call into the core last and return at once:
        // the core may destroy this window (and this object) meanwhile.
        case WM_COMMAND:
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
            if (!desc_.dialog) break;
            HWND from = ::GetFocus();
            if (from && !::IsChild(hwnd_, from)) from = nullptr;
            HWND to = LOWORD(lp) ? reinterpret_cast<HWND>(wp) : ::GetNextDlgTabItem(hwnd_, from, wp != 0);
            if (to && ::IsChild(hwnd_, to)) ::SetFocus(to);
            return 0;
        }
        case DM_GETDEFID:
            return 0;  // no default button: Enter presses nothing
        case WM_ACTIVATE:
            // Coming back to the dialog puts the keyboard where it was (at
            // first on the first control) rather than on the frame.
            if (desc_.dialog) {
                if (LOWORD(wp) == WA_INACTIVE) {
                    HWND focus = ::GetFocus();
                    if (focus && ::IsChild(hwnd_, focus)) lastFocus_ = focus;
                    break;
                }
                RestoreFocus();
                return 0;
            }
            break;
        case WM_QUERYENDSESSION:
            return TRUE;
        case WM_ENDSESSION:
            // Does not return when the session ends.
            if (wp) toolkit_.EndSession();
            return 0;
        case WM_CLOSE: {
            // Also a close request from another program, for the strip.
            bool cancel = false;
            const auto alive = alive_;
            CallIntoCore([&] { cancel = events_.OnQueryUnload(platform::CloseReason::User); });
            if (!cancel && *alive) Destroy();
            return 0;
        }
        default:
            break;
    }
    return ::DefWindowProcW(hwnd_, msg, wp, lp);
}

void Win32Window::Paint() {
    PAINTSTRUCT ps{};
    HDC target = ::BeginPaint(hwnd_, &ps);
    if (!target) return;
    RECT client{};
    ::GetClientRect(hwnd_, &client);
    const int w = client.right - client.left;
    const int h = client.bottom - client.top;
    // Drawn off screen and copied in one go, so a repaint never shows the
    // background between the bars.
    UniqueMemoryDc mem(::CreateCompatibleDC(target));
    UniqueBitmap bmp(mem ? ::CreateCompatibleBitmap(target, w, h) : nullptr);
    if (mem && bmp) {
        Selected keep(mem.Get(), bmp.Get());
        CallIntoCore([&] { Draw(mem.Get(), w, h); });
        ::BitBlt(target, 0, 0, w, h, mem.Get(), 0, 0, SRCCOPY);
    } else {
        CallIntoCore([&] { Draw(target, w, h); });
    }
    ::EndPaint(hwnd_, &ps);
}

void Win32Window::Draw(HDC dc, int width, int height) {
    const RECT all{0, 0, width, height};
    {
        UniqueBrush bg(::CreateSolidBrush(ToColorRef(desc_.background)));
        ::FillRect(dc, &all, bg.Get());
    }
    Selected font(dc, font_.Get());
    ::SetBkMode(dc, TRANSPARENT);
    for (const DrawOp& op : BuildDrawList(desc_, toolkit_.Scale())) {
        switch (op.kind) {
            case DrawKind::Fill: {
                const RECT r = ToRect(op.rect);
                UniqueBrush b(::CreateSolidBrush(ToColorRef(op.colour)));
                ::FillRect(dc, &r, b.Get());
                break;
            }
            case DrawKind::Outline: {
                const RECT r = ToRect(op.rect);
                UniqueBrush b(::CreateSolidBrush(ToColorRef(op.colour)));
                ::FrameRect(dc, &r, b.Get());
                break;
            }
            case DrawKind::Text: {
                if (!op.element || op.element->text.empty()) break;
                RECT r = ToRect(op.rect);
                const std::wstring text = Widen(op.element->text);
                ::SetTextColor(dc, ToColorRef(op.colour));
                ::DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r,
                            DT_RIGHT | DT_SINGLELINE | DT_NOPREFIX);
                break;
            }
            case DrawKind::Line: {
                UniquePen pen(::CreatePen(PS_SOLID, op.penWidth, ToColorRef(op.colour)));
                Selected keep(dc, pen.Get());
                ::MoveToEx(dc, op.x1, op.y1, nullptr);
                ::LineTo(dc, op.x2, op.y2);
                break;
            }
        }
    }
}

const platform::Element* Win32Window::ImageAt(int x, int y) const {
    return HitTestImage(desc_, toolkit_.Scale(), x, y);
}

void Win32Window::MouseDown(LPARAM lp, platform::MouseButton button) {
    const auto* e = ImageAt(ClientX(lp), ClientY(lp));
    if (!e) return;
    const std::string name = e->name;  // the handler may change the description
    CallIntoCore([&] { events_.OnMouseDown(name, button); });
}

void Win32Window::DoubleClick(LPARAM lp) {
    const auto* e = ImageAt(ClientX(lp), ClientY(lp));
    if (!e) return;
    const std::string name = e->name;
    CallIntoCore([&] { events_.OnDblClick(name); });
}

// The description's face where the system has it. Otherwise the first of a
// few common small sans faces whose bold design texts fit their boxes, and
// failing that the first one present, a pixel smaller at a time until they
// fit: a label cut short hides the reading.
void Win32Window::ChooseFont() {
    ScreenDc screen;
    const int height = -::MulDiv(static_cast<int>(std::lround(desc_.font.points * 100)), toolkit_.DpiY(), 7200);
    const bool bold = desc_.font.bold;
    const std::wstring wanted = Widen(desc_.font.face);
    if (FaceInstalled(screen.Get(), wanted)) {
        font_.Reset(MakeFont(wanted, height, bold));
        if (font_) return;
    }

    std::vector<std::pair<std::wstring, PixelRect>> texts;
    for (const DrawOp& op : BuildDrawList(desc_, toolkit_.Scale()))
        if (op.kind == DrawKind::Text && op.element && !op.element->text.empty())
            texts.emplace_back(Widen(op.element->text), op.rect);
    const auto fits = [&](HFONT f) {
        Selected keep(screen.Get(), f);
        for (const auto& [text, rect] : texts) {
            SIZE size{};
            ::GetTextExtentPoint32W(screen.Get(), text.c_str(), static_cast<int>(text.size()), &size);
            if (size.cx > rect.w) return false;
        }
        return true;
    };

    std::wstring firstPresent;
    for (const wchar_t* face : {L"Tahoma", L"Arial", L"Liberation Sans", L"DejaVu Sans", L"Microsoft Sans Serif"}) {
        if (!FaceInstalled(screen.Get(), face)) continue;
        if (firstPresent.empty()) firstPresent = face;
        UniqueFont f(MakeFont(face, height, bold));
        if (f && fits(f.Get())) {
            font_ = std::move(f);
            return;
        }
    }
    if (!firstPresent.empty()) {
        for (int h = height + 1; h <= -6; ++h) {
            UniqueFont f(MakeFont(firstPresent, h, bold));
            if (f && fits(f.Get())) {
                font_ = std::move(f);
                return;
            }
        }
    }
    // Let the font mapper pick any sans face of the size.
    font_.Reset(MakeFont(L"", height, bold));
}

void Win32Window::SyncToolTips() {
    if (!tooltip_) return;
    const PixelScale s = toolkit_.Scale();
    std::map<UINT_PTR, std::wstring> wanted;
    for (std::size_t i = 0; i < desc_.elements.size(); ++i) {
        const auto& e = desc_.elements[i];
        if (e.kind == platform::ElementKind::Image && e.visible && !e.toolTip.empty())
            wanted.emplace(static_cast<UINT_PTR>(i), Widen(e.toolTip));
    }
    TTTOOLINFOW ti{};
    // The version 5 layout, which both common-control versions accept.
    ti.cbSize = TTTOOLINFOW_V2_SIZE;
    ti.hwnd = hwnd_;
    for (auto it = tips_.begin(); it != tips_.end();) {
        if (wanted.count(it->first)) {
            ++it;
            continue;
        }
        ti.uId = it->first;
        ::SendMessageW(tooltip_, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&ti));
        it = tips_.erase(it);
    }
    // Each tool covers its element's rectangle in client pixels, as the hit
    // test sees it.
    std::map<const platform::Element*, PixelRect> rects;
    for (const DrawOp& op : BuildDrawList(desc_, s)) rects[op.element] = op.rect;
    for (auto& [id, text] : wanted) {
        const PixelRect pr = rects[&desc_.elements[id]];
        ti.uFlags = TTF_SUBCLASS;
        ti.uId = id;
        ti.rect = ToRect(pr);
        ti.lpszText = text.data();
        const auto known = tips_.find(id);
        if (known == tips_.end()) {
            ::SendMessageW(tooltip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&ti));
            tips_.emplace(id, text);
        } else {
            ::SendMessageW(tooltip_, TTM_NEWTOOLRECTW, 0, reinterpret_cast<LPARAM>(&ti));
            if (known->second != text) {
                ::SendMessageW(tooltip_, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&ti));
                known->second = text;
            }
        }
    }
}

// ---------------------------------------------------------------- dialog

namespace {

// Control ids start above IDOK and IDCANCEL: Enter and Escape in a dialog
// arrive as those two commands from no control, and no button here is a
// default one that they may press.
constexpr int kFirstControlId = 100;

bool IsOption(const platform::Control& c) { return c.kind == platform::ControlKind::OptionButton; }

}  // namespace

HFONT Win32Window::FontChoice::For(HDC dc, const std::wstring& text) {
    if (!preferred || Covers(dc, preferred.Get(), text)) return preferred.Get();
    if (fallback && Covers(dc, fallback.Get(), text)) return fallback.Get();
    LOGFONTW lf{};
    if (!::GetObjectW(preferred.Get(), sizeof lf, &lf)) return preferred.Get();
    for (const std::wstring& face : JapaneseFaces(dc)) {
        if (face.size() >= LF_FACESIZE) continue;
        std::fill(std::begin(lf.lfFaceName), std::end(lf.lfFaceName), L'\0');
        face.copy(lf.lfFaceName, face.size());
        UniqueFont f(::CreateFontIndirectW(&lf));
        if (f && Covers(dc, f.Get(), text)) {
            fallback = std::move(f);
            return fallback.Get();
        }
    }
    return preferred.Get();  // nothing has them all: the mapper's own pick
}

void Win32Window::ControlPlace(std::size_t index, double& leftTw, double& topTw) const {
    const platform::Control* c = &desc_.controls[index];
    leftTw = c->left;
    topTw = c->top;
    // Frames are children of the dialog like everything else, so a control
    // in a frame is placed by the frames' offsets; a parent loop ends at
    // the depth bound.
    for (int depth = 0; depth < 16 && !c->parent.empty(); ++depth) {
        const auto it = std::find_if(desc_.controls.begin(), desc_.controls.end(),
                                     [&](const platform::Control& p) { return p.name == c->parent; });
        if (it == desc_.controls.end()) break;
        c = &*it;
        leftTw += c->left;
        topTw += c->top;
    }
}

bool Win32Window::ControlShown(std::size_t index) const {
    // A hidden frame hides what it holds.
    const platform::Control* c = &desc_.controls[index];
    for (int depth = 0; depth < 16; ++depth) {
        if (!c->visible) return false;
        if (c->parent.empty()) return true;
        const auto it = std::find_if(desc_.controls.begin(), desc_.controls.end(),
                                     [&](const platform::Control& p) { return p.name == c->parent; });
        if (it == desc_.controls.end()) return true;
        c = &*it;
    }
    return true;
}

Win32Window::ControlWindow* Win32Window::FindChild(HWND hwnd) {
    for (ControlWindow& cw : controls_)
        if (cw.hwnd == hwnd) return &cw;
    return nullptr;
}

void Win32Window::CreateControls() {
    using platform::ControlKind;
    const PixelScale s = toolkit_.Scale();
    ScreenDc screen;
    const std::wstring face = DialogFace(screen.Get(), Widen(desc_.font.face));
    dialogFont_.Reset(MakeFont(face, FontHeight(desc_.font.points, toolkit_.DpiY()), desc_.font.bold));
    dialogFont_.exact = !face.empty() && face == Widen(desc_.font.face);

    // Creation order is the Z order, top first, and so the Tab order: the
    // controls that take the focus by tabIndex, then the rest, a later one
    // above an earlier one where they overlap (a value label's box runs a
    // pixel into the unit label after it), frames last so that nothing
    // they hold lies beneath them. The options of one frame stay together,
    // as the arrow keys and the automatic check mark move within a run.
    std::vector<std::size_t> sorted(desc_.controls.size());
    for (std::size_t i = 0; i < sorted.size(); ++i) sorted[i] = i;
    const auto rank = [&](std::size_t i) {
        const platform::Control& c = desc_.controls[i];
        if (c.tabIndex >= 0) return 0;
        return c.kind == ControlKind::Frame ? 2 : 1;
    };
    std::sort(sorted.begin(), sorted.end(), [&](std::size_t a, std::size_t b) {
        if (rank(a) != rank(b)) return rank(a) < rank(b);
        if (rank(a) == 0 && desc_.controls[a].tabIndex != desc_.controls[b].tabIndex)
            return desc_.controls[a].tabIndex < desc_.controls[b].tabIndex;
        return rank(a) == 0 ? a < b : a > b;
    });
    std::vector<std::size_t> order;
    std::vector<std::string> groupsPlaced;
    for (std::size_t i : sorted) {
        const platform::Control& c = desc_.controls[i];
        if (!IsOption(c)) {
            order.push_back(i);
            continue;
        }
        if (std::find(groupsPlaced.begin(), groupsPlaced.end(), c.parent) != groupsPlaced.end()) continue;
        groupsPlaced.push_back(c.parent);
        for (std::size_t j : sorted)
            if (IsOption(desc_.controls[j]) && desc_.controls[j].parent == c.parent) order.push_back(j);
    }

    std::optional<std::string> previousGroup;  // the frame of the option just made
    for (std::size_t i : order) {
        const platform::Control& c = desc_.controls[i];
        const wchar_t* cls = nullptr;
        // Clipped by the controls above it, so a repaint never wipes a
        // neighbour.
        DWORD style = WS_CHILD | WS_CLIPSIBLINGS;
        DWORD exStyle = 0;
        int extraHeight = 0;
        bool hasCaption = true;
        switch (c.kind) {
            case ControlKind::Label:
                cls = L"STATIC";
                style |= (c.rightAligned ? SS_RIGHT : SS_LEFT) | SS_NOPREFIX;
                break;
            case ControlKind::DropDownList:
                cls = L"COMBOBOX";
                style |= CBS_DROPDOWNLIST | WS_VSCROLL;
                // The height of a combo box is that of its open list; the
                // closed field follows the font.
                extraHeight = 200;
                hasCaption = false;
                break;
            case ControlKind::Button:
                // Never BS_DEFPUSHBUTTON: neither button is the default.
                cls = L"BUTTON";
                style |= BS_PUSHBUTTON;
                break;
            case ControlKind::Frame:
                cls = L"BUTTON";
                style |= BS_GROUPBOX;
                break;
            case ControlKind::VScroll:
                cls = L"SCROLLBAR";
                style |= SBS_VERT;
                hasCaption = false;
                break;
            case ControlKind::OptionButton:
                cls = L"BUTTON";
                style |= BS_AUTORADIOBUTTON;
                break;
            case ControlKind::ColourBox:
                cls = Win32Toolkit::kColourBoxClass;
                exStyle |= WS_EX_CLIENTEDGE;
                hasCaption = false;
                break;
            case ControlKind::ReadOnlyText:
                cls = L"EDIT";
                style |= ES_READONLY | ES_AUTOHSCROLL | ES_LEFT;
                break;
            case ControlKind::Picture:
                cls = L"STATIC";
                style |= SS_OWNERDRAW | WS_BORDER;
                hasCaption = false;
                break;
        }
        // Each control is a group of its own but for a run of options, so
        // the arrow keys move only between the options of one frame.
        if (IsOption(c)) {
            if (previousGroup != c.parent) style |= WS_GROUP;
            previousGroup = c.parent;
        } else {
            style |= WS_GROUP;
            previousGroup.reset();
        }
        // The options' tab stops follow their check marks (SyncOptions).
        if (c.tabIndex >= 0 && !IsOption(c)) style |= WS_TABSTOP;
        if (ControlShown(i)) style |= WS_VISIBLE;
        double leftTw = 0, topTw = 0;
        ControlPlace(i, leftTw, topTw);
        const int id = kFirstControlId + static_cast<int>(controls_.size());
        HWND child = ::CreateWindowExW(
            exStyle, cls, hasCaption ? Widen(c.caption).c_str() : L"", style,
            static_cast<int>(std::lround(leftTw / s.twipsPerPixelX)),
            static_cast<int>(std::lround(topTw / s.twipsPerPixelY)),
            static_cast<int>(std::lround(c.width / s.twipsPerPixelX)),
            static_cast<int>(std::lround(c.height / s.twipsPerPixelY)) + extraHeight, hwnd_,
            reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), toolkit_.Instance(), nullptr);
        if (!child) continue;
        ControlWindow cw;
        cw.hwnd = child;
        cw.index = i;
        cw.caption = hasCaption ? c.caption : std::string();
        cw.rightAligned = c.rightAligned;
        if (c.kind == ControlKind::Label && !c.font.face.empty()) {
            cw.ownFont = std::make_unique<FontChoice>();
            const double points = c.font.points > 0 ? c.font.points : desc_.font.points;
            const std::wstring ownFace = DialogFace(screen.Get(), Widen(c.font.face));
            cw.ownFont->Reset(MakeFont(ownFace, FontHeight(points, toolkit_.DpiY()), c.font.bold));
            cw.ownFont->exact = !ownFace.empty() && ownFace == Widen(c.font.face);
        }
        controls_.push_back(std::move(cw));
    }
    SyncControls();
    SyncFonts();
}

void Win32Window::SyncControls() {
    using platform::ControlKind;
    const std::wstring title = Widen(desc_.caption);
    wchar_t current[256] = {};
    ::GetWindowTextW(hwnd_, current, 256);
    if (title != current) ::SetWindowTextW(hwnd_, title.c_str());
    bool textChanged = false;
    for (ControlWindow& cw : controls_) {
        const platform::Control& c = desc_.controls[cw.index];
        const bool first = !cw.synced;
        cw.synced = true;
        switch (c.kind) {
            case ControlKind::Label:
                if (c.rightAligned != cw.rightAligned) {
                    LONG_PTR style = ::GetWindowLongPtrW(cw.hwnd, GWL_STYLE);
                    style = (style & ~static_cast<LONG_PTR>(SS_TYPEMASK)) | (c.rightAligned ? SS_RIGHT : SS_LEFT);
                    ::SetWindowLongPtrW(cw.hwnd, GWL_STYLE, style);
                    ::InvalidateRect(cw.hwnd, nullptr, TRUE);
                    cw.rightAligned = c.rightAligned;
                }
                [[fallthrough]];
            case ControlKind::Button:
            case ControlKind::Frame:
            case ControlKind::OptionButton:
            case ControlKind::ReadOnlyText:
                // A read-only text keeps the user's selection unless its
                // text changes.
                if (c.caption != cw.caption) {
                    ::SetWindowTextW(cw.hwnd, Widen(c.caption).c_str());
                    cw.caption = c.caption;
                    textChanged = true;
                }
                break;
            default:
                break;
        }
        switch (c.kind) {
            case ControlKind::DropDownList: {
                // Rebuilt only on a change: refilling closes an open list and
                // loses the user's place in it.
                if (c.items != cw.items) {
                    ::SendMessageW(cw.hwnd, WM_SETREDRAW, FALSE, 0);
                    ::SendMessageW(cw.hwnd, CB_RESETCONTENT, 0, 0);
                    for (const std::string& item : c.items)
                        ::SendMessageW(cw.hwnd, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Widen(item).c_str()));
                    ::SendMessageW(cw.hwnd, WM_SETREDRAW, TRUE, 0);
                    ::InvalidateRect(cw.hwnd, nullptr, TRUE);
                    cw.items = c.items;
                    textChanged = true;
                }
                const int wanted = c.listIndex >= 0 && static_cast<std::size_t>(c.listIndex) < c.items.size()
                                       ? c.listIndex
                                       : -1;
                if (static_cast<int>(::SendMessageW(cw.hwnd, CB_GETCURSEL, 0, 0)) != wanted)
                    ::SendMessageW(cw.hwnd, CB_SETCURSEL, static_cast<WPARAM>(wanted), 0);
                break;
            }
            case ControlKind::VScroll: {
                // An up/down control: the top end is the high end, so the
                // bar's own position runs the other way. Either order of
                // min and max means the same range.
                const int lo = std::min(c.min, c.max), hi = std::max(c.min, c.max);
                const int value = std::clamp(c.value, lo, hi);
                if (first || lo != cw.min || hi != cw.max || value != cw.value) {
                    SCROLLINFO si{};
                    si.cbSize = sizeof si;
                    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
                    si.nMin = lo;
                    si.nMax = hi;
                    si.nPage = 0;
                    si.nPos = lo + hi - value;
                    ::SetScrollInfo(cw.hwnd, SB_CTL, &si, TRUE);
                    cw.min = lo;
                    cw.max = hi;
                    cw.value = value;
                }
                break;
            }
            case ControlKind::ColourBox:
                if (first || c.colour != cw.colour) {
                    ::SetWindowLongPtrW(cw.hwnd, kColourSlot, static_cast<LONG_PTR>(ToColorRef(c.colour)));
                    ::InvalidateRect(cw.hwnd, nullptr, FALSE);
                    cw.colour = c.colour;
                }
                break;
            case ControlKind::ReadOnlyText:
                if (first || c.colour != cw.colour) {
                    cw.brush.Reset(::CreateSolidBrush(ToColorRef(c.colour)));
                    ::InvalidateRect(cw.hwnd, nullptr, TRUE);
                    cw.colour = c.colour;
                }
                break;
            default:
                break;
        }
        const bool wantShown = ControlShown(cw.index);
        const bool shown = (::GetWindowLongPtrW(cw.hwnd, GWL_STYLE) & WS_VISIBLE) != 0;
        if (shown != wantShown) ::ShowWindow(cw.hwnd, wantShown ? SW_SHOWNA : SW_HIDE);
    }
    SyncOptions();
    if (textChanged) SyncFonts();
}

void Win32Window::SyncOptions() {
    // Per frame: the option that Tab reaches is the checked one, or the
    // first when none is.
    std::map<std::string, HWND> tabStop;
    for (ControlWindow& cw : controls_) {
        const platform::Control& c = desc_.controls[cw.index];
        if (!IsOption(c)) continue;
        const bool checked = ::SendMessageW(cw.hwnd, BM_GETCHECK, 0, 0) == BST_CHECKED;
        if (checked != c.checked) ::SendMessageW(cw.hwnd, BM_SETCHECK, c.checked ? BST_CHECKED : BST_UNCHECKED, 0);
        cw.checked = c.checked;
        if (c.tabIndex < 0) continue;
        auto [it, added] = tabStop.emplace(c.parent, cw.hwnd);
        if (!added && c.checked) {
            const ControlWindow* held = FindChild(it->second);
            if (!held || !desc_.controls[held->index].checked) it->second = cw.hwnd;
        }
    }
    for (ControlWindow& cw : controls_) {
        const platform::Control& c = desc_.controls[cw.index];
        if (!IsOption(c)) continue;
        const auto it = tabStop.find(c.parent);
        const bool stop = it != tabStop.end() && it->second == cw.hwnd;
        const LONG_PTR style = ::GetWindowLongPtrW(cw.hwnd, GWL_STYLE);
        if (((style & WS_TABSTOP) != 0) != stop)
            ::SetWindowLongPtrW(cw.hwnd, GWL_STYLE, stop ? style | WS_TABSTOP : style & ~static_cast<LONG_PTR>(WS_TABSTOP));
    }
}

void Win32Window::SyncFonts() {
    ScreenDc screen;
    std::wstring text;
    for (const ControlWindow& cw : controls_) {
        if (cw.ownFont) continue;
        text += Widen(cw.caption);
        for (const std::string& item : cw.items) text += Widen(item);
    }
    const HFONT shared = dialogFont_.For(screen.Get(), text);
    for (ControlWindow& cw : controls_) {
        const HFONT f = cw.ownFont ? cw.ownFont->For(screen.Get(), Widen(cw.caption)) : shared;
        if (!f || f == cw.font) continue;
        ::SendMessageW(cw.hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(f), TRUE);
        cw.font = f;
    }
}

void Win32Window::FitFont(FontChoice& font, HDC dc, const std::vector<const ControlWindow*>& labels) {
    LOGFONTW lf{};
    if (font.exact || !font.preferred || !::GetObjectW(font.preferred.Get(), sizeof lf, &lf) || lf.lfHeight >= 0)
        return;
    const auto fits = [&](HFONT f) {
        Selected keep(dc, f);
        for (const ControlWindow* cw : labels) {
            RECT box{};
            ::GetClientRect(cw->hwnd, &box);
            const std::wstring text = Widen(cw->caption);
            SIZE size{};
            ::GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
            if (size.cx > box.right - box.left) return false;
        }
        return true;
    };
    if (fits(font.preferred.Get())) return;
    const LONG nominal = lf.lfHeight;
    for (LONG h = nominal + 1; h <= nominal * 3 / 4; ++h) {
        lf.lfHeight = h;
        UniqueFont f(::CreateFontIndirectW(&lf));
        if (f && fits(f.Get())) {
            font.Reset(f.Release());
            return;
        }
    }
}

void Win32Window::FitDialogFont() {
    ScreenDc screen;
    std::vector<const ControlWindow*> shared;
    for (const ControlWindow& cw : controls_) {
        if (cw.caption.empty() || desc_.controls[cw.index].kind != platform::ControlKind::Label) continue;
        if (cw.ownFont)
            FitFont(*cw.ownFont, screen.Get(), std::vector<const ControlWindow*>{&cw});
        else
            shared.push_back(&cw);
    }
    FitFont(dialogFont_, screen.Get(), shared);
    SyncFonts();
}

LRESULT Win32Window::ControlColour(HDC dc, HWND control) {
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

void Win32Window::DrawPicture(const DRAWITEMSTRUCT& item) {
    RECT r = item.rcItem;
    ::FillRect(item.hDC, &r, background_.Get());
    const HICON icon = toolkit_.ProgramIcon();
    if (!icon) return;
    const int room = std::min(r.right - r.left, r.bottom - r.top);
    const int size = room >= 32 ? 32 : 16;
    ::DrawIconEx(item.hDC, r.left + (r.right - r.left - size) / 2, r.top + (r.bottom - r.top - size) / 2, icon, size,
                 size, 0, nullptr, DI_NORMAL);
}

void Win32Window::ControlCommand(WPARAM wp, LPARAM lp) {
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

void Win32Window::ControlScroll(WPARAM wp, LPARAM lp) {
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

void Win32Window::RestoreFocus() {
    if (lastFocus_ && ::IsWindow(lastFocus_) && ::IsChild(hwnd_, lastFocus_) && ::IsWindowVisible(lastFocus_) &&
        ::IsWindowEnabled(lastFocus_)) {
        ::SetFocus(lastFocus_);
        return;
    }
    FocusFirstControl();
}

void Win32Window::FocusFirstControl() {
    // controls_ is in focus order, the focusable ones first.
    for (const ControlWindow& cw : controls_) {
        const LONG_PTR style = ::GetWindowLongPtrW(cw.hwnd, GWL_STYLE);
        if ((style & WS_TABSTOP) && (style & WS_VISIBLE) && ::IsWindowEnabled(cw.hwnd)) {
            ::SetFocus(cw.hwnd);
            return;
        }
    }
}

// ---------------------------------------------------------------- timer

Win32Timer::Win32Timer(Win32Toolkit& toolkit, UINT_PTR id, std::function<void()> onTick)
    : toolkit_(toolkit), id_(id), onTick_(std::move(onTick)) {}

Win32Timer::~Win32Timer() {
    if (interval_ > 0) ::KillTimer(toolkit_.TimerWindow(), id_);
    toolkit_.ForgetTimer(id_);
}

void Win32Timer::SetInterval(std::int32_t ms) {
    interval_ = ms;
    // SetTimer on a running id restarts the count, as a new interval should.
    if (ms > 0)
        ::SetTimer(toolkit_.TimerWindow(), id_, static_cast<UINT>(ms), nullptr);
    else
        ::KillTimer(toolkit_.TimerWindow(), id_);
}

void Win32Timer::Tick() {
    // The handler may destroy this timer; it runs from a copy.
    auto handler = onTick_;
    if (handler) CallIntoCore(handler);
}

// ---------------------------------------------------------------- toolkit

Win32Toolkit::Win32Toolkit(HINSTANCE instance) : instance_(instance) {
    INITCOMMONCONTROLSEX icc{sizeof icc, ICC_WIN95_CLASSES};
    ::InitCommonControlsEx(&icc);
    {
        ScreenDc screen;
        if (screen) {
            dpiX_ = ::GetDeviceCaps(screen.Get(), LOGPIXELSX);
            dpiY_ = ::GetDeviceCaps(screen.Get(), LOGPIXELSY);
        }
    }
    if (dpiX_ <= 0) dpiX_ = 96;
    if (dpiY_ <= 0) dpiY_ = 96;
    scale_ = {TwipsPerPixel(dpiX_), TwipsPerPixel(dpiY_)};

    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = &Win32Window::Proc;
    wc.hInstance = instance_;
    wc.hIcon = static_cast<HICON>(::LoadImageW(instance_, MAKEINTRESOURCEW(IDI_HEMU), IMAGE_ICON,
                                               ::GetSystemMetrics(SM_CXICON), ::GetSystemMetrics(SM_CYICON),
                                               LR_DEFAULTCOLOR | LR_SHARED));
    wc.hIconSm = static_cast<HICON>(::LoadImageW(instance_, MAKEINTRESOURCEW(IDI_HEMU), IMAGE_ICON,
                                                 ::GetSystemMetrics(SM_CXSMICON), ::GetSystemMetrics(SM_CYSMICON),
                                                 LR_DEFAULTCOLOR | LR_SHARED));
    wc.hCursor = ::LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    wc.lpszClassName = kWindowClass;
    ::RegisterClassExW(&wc);

    WNDCLASSEXW bc{};
    bc.cbSize = sizeof bc;
    bc.lpfnWndProc = &ColourBoxProc;
    bc.cbWndExtra = 2 * sizeof(LONG_PTR);  // kColourSlot, kPressedSlot
    bc.hInstance = instance_;
    bc.hCursor = ::LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    bc.lpszClassName = kColourBoxClass;
    ::RegisterClassExW(&bc);
    programIcon_ = static_cast<HICON>(
        ::LoadImageW(instance_, MAKEINTRESOURCEW(IDI_HEMU), IMAGE_ICON, 32, 32, LR_DEFAULTCOLOR | LR_SHARED));

    WNDCLASSEXW tc{};
    tc.cbSize = sizeof tc;
    tc.lpfnWndProc = &Win32Toolkit::TimerProc;
    tc.hInstance = instance_;
    tc.lpszClassName = kTimerClass;
    ::RegisterClassExW(&tc);
    // A message-only window: it carries the timers, never shows, and is
    // not counted as one of the program's windows.
    timerWindow_.Reset(::CreateWindowExW(0, kTimerClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, instance_, this));
}

Win32Toolkit::~Win32Toolkit() {
    timerWindow_.Close();
    dialogOwner_.Close();
}

HWND Win32Toolkit::DialogOwner() {
    // Never shown; a plain static control is class enough.
    if (!dialogOwner_)
        dialogOwner_.Reset(::CreateWindowExW(WS_EX_TOOLWINDOW, L"STATIC", L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                                             instance_, nullptr));
    return dialogOwner_.Get();
}

namespace {

BOOL CALLBACK ClearDefault(HWND child, LPARAM) {
    wchar_t cls[16] = {};
    if (::GetClassNameW(child, cls, 16) && ::lstrcmpiW(cls, L"Button") == 0 &&
        (::GetWindowLongPtrW(child, GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON)
        ::SendMessageW(child, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
    return TRUE;
}

}  // namespace

bool Win32Toolkit::DialogMessage(MSG& msg) {
    if (!msg.hwnd) return false;
    for (HWND d : dialogs_) {
        if (d != msg.hwnd && !::IsChild(d, msg.hwnd)) continue;
        if (!::IsDialogMessageW(d, &msg)) return false;
        // Tab onto a push button makes it the default one, which Enter
        // would then press; these dialogs have none. (The message may have
        // closed the dialog: the list is not walked on.)
        if (::IsWindow(d)) ::EnumChildWindows(d, ClearDefault, 0);
        return true;
    }
    return false;
}

LRESULT CALLBACK Win32Toolkit::TimerProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_NCCREATE) {
        auto* tk = static_cast<Win32Toolkit*>(reinterpret_cast<CREATESTRUCTW*>(lp)->lpCreateParams);
        ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(tk));
    }
    auto* tk = reinterpret_cast<Win32Toolkit*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (msg == WM_TIMER && tk) {
        const auto it = tk->timers_.find(static_cast<UINT_PTR>(wp));
        if (it != tk->timers_.end()) it->second->Tick();
        return 0;
    }
    return ::DefWindowProcW(hwnd, msg, wp, lp);
}

void Win32Toolkit::EndSession() {
    // Every top-level window hears of the end; the first one saves.
    if (sessionEnding_) return;
    sessionEnding_ = true;
    if (endSession_) {
        auto handler = endSession_;
        CallIntoCore(handler);
    }
    ::ExitProcess(0);
}

void Win32Toolkit::WindowDestroyed() {
    if (--liveWindows_ == 0) ::PostQuitMessage(0);
}

std::unique_ptr<platform::Window> Win32Toolkit::CreateWindow(platform::WindowDesc& desc,
                                                             platform::WindowEvents& events) {
    return std::make_unique<Win32Window>(*this, desc, events);
}

std::unique_ptr<platform::Timer> Win32Toolkit::CreateTimer(std::function<void()> onTick) {
    const UINT_PTR id = nextTimerId_++;
    auto timer = std::make_unique<Win32Timer>(*this, id, std::move(onTick));
    timers_[id] = timer.get();
    return timer;
}

std::string Win32Toolkit::PopupMenu(const platform::MenuDesc& menu, platform::Window& owner) {
    auto* w = dynamic_cast<Win32Window*>(&owner);
    const HWND hwnd = w ? w->Handle() : nullptr;
    if (!hwnd) return {};
    UniqueMenu popup(::CreatePopupMenu());
    if (!popup) return {};
    for (std::size_t i = 0; i < menu.entries.size(); ++i) {
        const auto& e = menu.entries[i];
        if (e.kind == platform::MenuKind::Separator) {
            ::AppendMenuW(popup.Get(), MF_SEPARATOR, 0, nullptr);
            continue;
        }
        const UINT flags = MF_STRING | (e.checked ? MF_CHECKED : MF_UNCHECKED);
        ::AppendMenuW(popup.Get(), flags, static_cast<UINT_PTR>(i + 1), Widen(e.caption).c_str());
    }
    POINT p{};
    ::GetCursorPos(&p);
    // Without the foreground the menu would not close on a click elsewhere,
    // and without the WM_NULL a second popup would close at once.
    ::SetForegroundWindow(hwnd);
    const BOOL chosen = ::TrackPopupMenu(popup.Get(), TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_LEFTALIGN | TPM_TOPALIGN,
                                         p.x, p.y, 0, hwnd, nullptr);
    ::PostMessageW(hwnd, WM_NULL, 0, 0);
    if (chosen <= 0 || static_cast<std::size_t>(chosen) > menu.entries.size()) return {};
    return menu.entries[static_cast<std::size_t>(chosen) - 1].name;
}

void Win32Toolkit::ProcessPendingEvents() {
    MSG msg{};
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            // The outer loop must still see it.
            ::PostQuitMessage(static_cast<int>(msg.wParam));
            return;
        }
        if (DialogMessage(msg)) continue;
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
}

void Win32Toolkit::ShowError(std::string_view caption, std::string_view text) {
    ::MessageBoxW(nullptr, Widen(text).c_str(), Widen(caption).c_str(), MB_OK | MB_ICONERROR);
}

void Win32Toolkit::Quit(int status) { ::PostQuitMessage(status); }

}  // namespace hemu::win32
