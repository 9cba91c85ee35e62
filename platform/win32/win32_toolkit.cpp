#include "platform/win32/win32_toolkit.h"

#include <commctrl.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/win32/guard.h"
#include "platform/win32/resource.h"
#include "platform/win32/text.h"

namespace hemu::win32 {
namespace {

constexpr const wchar_t* kTimerClass = L"Hemu.Timers";

COLORREF ToColorRef(platform::Colour c) { return static_cast<COLORREF>(c) & 0x00FFFFFFu; }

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
        const DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
        const DWORD exStyle = WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT;
        int w = static_cast<int>(std::lround(desc_.widthTw / s.twipsPerPixelX));
        int h = static_cast<int>(std::lround(desc_.heightTw / s.twipsPerPixelY));
        // The outer size leaves less client area than the controls' places
        // need once a caption is taken off (the chooser's OK button would
        // be cut in half); the window grows until every control shows with
        // the margin the layout keeps at its left and top.
        double rightTw = 0, bottomTw = 0, marginTw = 0;
        for (const platform::Control& c : desc_.controls) {
            if (!c.parent.empty()) continue;
            rightTw = std::max(rightTw, c.left + c.width);
            bottomTw = std::max(bottomTw, c.top + c.height);
            marginTw = marginTw == 0 ? c.left : std::min(marginTw, c.left);
        }
        RECT need{0, 0, static_cast<int>(std::lround((rightTw + marginTw) / s.twipsPerPixelX)),
                  static_cast<int>(std::lround((bottomTw + marginTw) / s.twipsPerPixelY))};
        ::AdjustWindowRectEx(&need, style, FALSE, exStyle);
        w = std::max(w, static_cast<int>(need.right - need.left));
        h = std::max(h, static_cast<int>(need.bottom - need.top));
        ::CreateWindowExW(exStyle, Win32Toolkit::kWindowClass, Widen(desc_.caption).c_str(), style, x, y, w, h,
                          toolkit_.DialogOwner(), nullptr, toolkit_.Instance(), this);
        if (!hwnd_) return;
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
    ChooseFont();
    tooltip_ = ::CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP,
                                 CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, hwnd_, nullptr,
                                 toolkit_.Instance(), nullptr);
    SyncToolTips();
}

Win32Window::~Win32Window() { Destroy(); }

void Win32Window::Refresh() {
    if (!hwnd_) return;
    if (desc_.dialog) SyncControls();
    SyncToolTips();
    ::InvalidateRect(hwnd_, nullptr, FALSE);
}

void Win32Window::Show() {
    if (!hwnd_) return;
    if (!desc_.dialog) {
        ::ShowWindow(hwnd_, SW_SHOWNOACTIVATE);
        return;
    }
    // A dialog is shown to be used: it takes the keyboard, on its first
    // control in the focus order.
    ::ShowWindow(hwnd_, SW_SHOW);
    ::SetForegroundWindow(hwnd_);
    FocusFirstControl();
}

void Win32Window::Hide() {
    if (hwnd_) ::ShowWindow(hwnd_, SW_HIDE);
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
        case WM_COMMAND:
            ControlCommand(wp, lp);
            return 0;
        case WM_CTLCOLORSTATIC:
            if (background_) {
                HDC dc = reinterpret_cast<HDC>(wp);
                ::SetBkColor(dc, ToColorRef(desc_.background));
                ::SetTextColor(dc, ::GetSysColor(COLOR_WINDOWTEXT));
                return reinterpret_cast<LRESULT>(background_.Get());
            }
            break;
        case WM_ACTIVATE:
            // Coming back to the dialog puts the keyboard on its list again
            // rather than on the frame.
            if (desc_.dialog && LOWORD(wp) != WA_INACTIVE) {
                FocusFirstControl();
                return 0;
            }
            break;
        case WM_CLOSE: {
            bool cancel = false;
            CallIntoCore([&] { cancel = events_.OnQueryUnload(platform::CloseReason::User); });
            if (!cancel) Destroy();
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

}  // namespace

void Win32Window::CreateControls() {
    const PixelScale s = toolkit_.Scale();
    // The description's face where the system has it, else a common dialog
    // face of the same size.
    {
        ScreenDc screen;
        const int height =
            -::MulDiv(static_cast<int>(std::lround(desc_.font.points * 100)), toolkit_.DpiY(), 7200);
        std::wstring face = Widen(desc_.font.face);
        if (!FaceInstalled(screen.Get(), face)) face = FaceInstalled(screen.Get(), L"Tahoma") ? L"Tahoma" : L"";
        font_.Reset(MakeFont(face, height, desc_.font.bold));
    }
    // Creation order is the Tab order: controls that take the focus first,
    // by tabIndex, then the rest.
    std::vector<std::size_t> order(desc_.controls.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        const int ta = desc_.controls[a].tabIndex, tb = desc_.controls[b].tabIndex;
        if ((ta < 0) != (tb < 0)) return tb < 0;
        return ta < tb;
    });
    for (std::size_t i : order) {
        const platform::Control& c = desc_.controls[i];
        const wchar_t* cls = nullptr;
        DWORD style = WS_CHILD;
        int extraHeight = 0;
        switch (c.kind) {
            case platform::ControlKind::Label:
                cls = L"STATIC";
                style |= SS_LEFT | SS_NOPREFIX;
                break;
            case platform::ControlKind::DropDownList:
                cls = L"COMBOBOX";
                style |= CBS_DROPDOWNLIST | WS_VSCROLL;
                // The height of a combo box is that of its open list; the
                // closed field follows the font.
                extraHeight = 200;
                break;
            case platform::ControlKind::Button:
                cls = L"BUTTON";
                style |= BS_PUSHBUTTON;
                break;
            default:
                continue;  // the other kinds belong to dialogs not built yet
        }
        if (c.tabIndex >= 0) style |= WS_TABSTOP;
        if (c.visible) style |= WS_VISIBLE;
        const int id = kFirstControlId + static_cast<int>(controls_.size());
        HWND child = ::CreateWindowExW(
            0, cls, Widen(c.caption).c_str(), style, static_cast<int>(std::lround(c.left / s.twipsPerPixelX)),
            static_cast<int>(std::lround(c.top / s.twipsPerPixelY)),
            static_cast<int>(std::lround(c.width / s.twipsPerPixelX)),
            static_cast<int>(std::lround(c.height / s.twipsPerPixelY)) + extraHeight, hwnd_,
            reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), toolkit_.Instance(), nullptr);
        if (!child) continue;
        if (font_) ::SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(font_.Get()), FALSE);
        controls_.push_back({child, i, {}, c.caption});
    }
    SyncControls();
}

void Win32Window::SyncControls() {
    const std::wstring title = Widen(desc_.caption);
    wchar_t current[256] = {};
    ::GetWindowTextW(hwnd_, current, 256);
    if (title != current) ::SetWindowTextW(hwnd_, title.c_str());
    for (ControlWindow& cw : controls_) {
        const platform::Control& c = desc_.controls[cw.index];
        if (c.caption != cw.caption) {
            ::SetWindowTextW(cw.hwnd, Widen(c.caption).c_str());
            cw.caption = c.caption;
        }
        if (c.kind == platform::ControlKind::DropDownList) {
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
            }
            const int wanted = c.listIndex >= 0 && static_cast<std::size_t>(c.listIndex) < c.items.size()
                                   ? c.listIndex
                                   : -1;
            if (static_cast<int>(::SendMessageW(cw.hwnd, CB_GETCURSEL, 0, 0)) != wanted)
                ::SendMessageW(cw.hwnd, CB_SETCURSEL, static_cast<WPARAM>(wanted), 0);
        }
        const bool shown = (::GetWindowLongPtrW(cw.hwnd, GWL_STYLE) & WS_VISIBLE) != 0;
        if (shown != c.visible) ::ShowWindow(cw.hwnd, c.visible ? SW_SHOWNA : SW_HIDE);
    }
}

void Win32Window::ControlCommand(WPARAM wp, LPARAM lp) {
    if (lp == 0) return;  // Enter, Escape or a menu: nothing here reacts
    const HWND from = reinterpret_cast<HWND>(lp);
    const auto it =
        std::find_if(controls_.begin(), controls_.end(), [&](const ControlWindow& cw) { return cw.hwnd == from; });
    if (it == controls_.end()) return;
    platform::Control& c = desc_.controls[it->index];
    const std::string name = c.name;  // the handler may change the description
    const UINT code = HIWORD(static_cast<DWORD>(wp));
    if (c.kind == platform::ControlKind::DropDownList && code == CBN_SELCHANGE) {
        c.listIndex = static_cast<int>(::SendMessageW(from, CB_GETCURSEL, 0, 0));
        CallIntoCore([&] { events_.OnChange(name); });
    } else if (c.kind == platform::ControlKind::Button && code == BN_CLICKED) {
        CallIntoCore([&] { events_.OnClick(name); });
    }
}

void Win32Window::FocusFirstControl() {
    // controls_ is in focus order, the focusable ones first.
    for (const ControlWindow& cw : controls_) {
        const platform::Control& c = desc_.controls[cw.index];
        if (c.tabIndex >= 0 && c.visible && ::IsWindowEnabled(cw.hwnd)) {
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

bool Win32Toolkit::DialogMessage(MSG& msg) {
    if (!msg.hwnd) return false;
    for (HWND d : dialogs_)
        if ((d == msg.hwnd || ::IsChild(d, msg.hwnd)) && ::IsDialogMessageW(d, &msg)) return true;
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
