// The strip's window: its picture, the presses on its image, the drag that
// a left press starts, its tool tips and the font its readings fit.
#include "platform/win32/win32_strip_window.h"

#include <commctrl.h>

#include <cmath>
#include <cstdlib>
#include <utility>
#include <vector>

#include "common/pixels.h"
#include "platform/win32/gdi.h"
#include "platform/win32/guard.h"
#include "platform/win32/text.h"
#include "platform/win32/win32_paint.h"
#include "platform/win32/win32_toolkit.h"

namespace hemu::win32 {

Win32StripWindow::Win32StripWindow(Win32Toolkit& toolkit, platform::WindowDesc& desc,
                                   platform::WindowEvents& events)
    : Win32Window(toolkit, desc, events) {
    const PixelScale s = toolkit_.Scale();
    const int x = static_cast<int>(std::lround(desc_.leftTw / s.twipsPerPixelX));
    const int y = static_cast<int>(std::lround(desc_.topTw / s.twipsPerPixelY));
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
    Create(exStyle, style, x, y, r.right - r.left, r.bottom - r.top, nullptr);
    if (!hwnd_) return;
    if (desc_.centred) CentreOnScreen();
    ChooseFont();
    tooltip_ = ::CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP,
                                 CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, hwnd_, nullptr,
                                 toolkit_.Instance(), nullptr);
    SyncToolTips();
}

Win32StripWindow::~Win32StripWindow() { DestroyFromDestructor(); }

void Win32StripWindow::NativeWindowGone() {
    tooltip_ = nullptr;  // destroyed with its owner
    tips_.clear();
}

void Win32StripWindow::Refresh() {
    if (!hwnd_) return;
    SyncToolTips();
    ::InvalidateRect(hwnd_, nullptr, FALSE);
}

void Win32StripWindow::Show() {
    if (hwnd_) ::ShowWindow(hwnd_, SW_SHOWNOACTIVATE);
}

void Win32StripWindow::BeginDrag() {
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

void Win32StripWindow::SystemMove() {
    const auto alive = alive_;
    POINT p{};
    ::GetCursorPos(&p);
    // The system's move loop takes the pointer from here and returns when
    // the button is up (or at once, when a window manager does the move).
    ::ReleaseCapture();
    ::SendMessageW(hwnd_, WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(static_cast<WORD>(p.x), static_cast<WORD>(p.y)));
    if (!*alive || !hwnd_) return;
    ReportPosition();
    CallIntoCore([&] { events_.OnDragEnded(); });
}

bool Win32StripWindow::PendingDrag(UINT msg, WPARAM wp) {
    if (!dragPending_) return false;
    if (msg == WM_LBUTTONUP || (msg == WM_MOUSEMOVE && !(wp & MK_LBUTTON))) {
        // A click: the drag ends where it began.
        dragPending_ = false;
        ::ReleaseCapture();
        CallIntoCore([&] { events_.OnDragEnded(); });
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

LRESULT Win32StripWindow::OnMessage(UINT msg, WPARAM wp, LPARAM lp) {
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
            // Another window took the pointer before the drag began.
            if (dragPending_) {
                dragPending_ = false;
                CallIntoCore([&] { events_.OnDragEnded(); });
            }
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
        default:
            break;
    }
    return Win32Window::OnMessage(msg, wp, lp);
}

void Win32StripWindow::Paint() {
    PaintBuffered(hwnd_, [&](HDC dc, int width, int height) {
        CallIntoCore([&] {
            DrawPicture(dc, width, height, desc_.background, DrawList(), font_.Get(), TextOverflow::Clipped);
        });
    });
}

std::vector<DrawOp> Win32StripWindow::DrawList() const {
    const PixelScale s = toolkit_.Scale();
    const PixelScale design;
    return BuildScaledDrawList(desc_, design.twipsPerPixelX / s.twipsPerPixelX, design.twipsPerPixelY / s.twipsPerPixelY);
}

const platform::Element* Win32StripWindow::ImageAt(int x, int y) const {
    return HitTestImage(desc_, toolkit_.Scale(), x, y);
}

void Win32StripWindow::MouseDown(LPARAM lp, platform::MouseButton button) {
    const auto* e = ImageAt(ClientX(lp), ClientY(lp));
    if (!e) return;
    const std::string name = e->name;  // the handler may change the description
    CallIntoCore([&] { events_.OnMouseDown(name, button); });
}

void Win32StripWindow::DoubleClick(LPARAM lp) {
    const auto* e = ImageAt(ClientX(lp), ClientY(lp));
    if (!e) return;
    const std::string name = e->name;
    CallIntoCore([&] { events_.OnDblClick(name); });
}

// The description's face where the system has it. Otherwise the first of a
// few common small sans faces whose bold design texts fit their boxes, and
// failing that the first one present, a pixel smaller at a time until they
// fit: a label cut short hides the reading.
void Win32StripWindow::ChooseFont() {
    ScreenDc screen;
    const int height = -::MulDiv(static_cast<int>(std::lround(desc_.font.points * 100)), toolkit_.DpiY(), 7200);
    const bool bold = desc_.font.bold;
    const std::wstring wanted = Widen(desc_.font.face);
    if (FaceInstalled(screen.Get(), wanted)) {
        font_.Reset(MakeFont(wanted, height, bold));
        if (font_) return;
    }

    std::vector<std::pair<std::wstring, int>> texts;
    for (const DrawOp& op : DrawList())
        if (op.kind == DrawKind::Text && op.element && !op.element->text.empty())
            texts.emplace_back(Widen(op.element->text), op.fitWidth);
    const auto fits = [&](HFONT f) {
        Selected keep(screen.Get(), f);
        for (const auto& [text, width] : texts) {
            SIZE size{};
            ::GetTextExtentPoint32W(screen.Get(), text.c_str(), static_cast<int>(text.size()), &size);
            if (size.cx > width) return false;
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

void Win32StripWindow::SyncToolTips() {
    if (!tooltip_) return;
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
    for (const DrawOp& op : DrawList()) rects[op.element] = op.rect;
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

}  // namespace hemu::win32
