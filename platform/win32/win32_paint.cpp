// The draw list on GDI, for every window that is a picture.
#include "platform/win32/win32_paint.h"

#include <string>

#include "platform/win32/gdi.h"
#include "platform/win32/handles.h"
#include "platform/win32/text.h"

namespace hemu::win32 {

void PaintBuffered(HWND hwnd, const std::function<void(HDC dc, int width, int height)>& draw) {
    PAINTSTRUCT ps{};
    HDC target = ::BeginPaint(hwnd, &ps);
    if (!target) return;
    RECT client{};
    ::GetClientRect(hwnd, &client);
    const int w = client.right - client.left;
    const int h = client.bottom - client.top;
    UniqueMemoryDc mem(::CreateCompatibleDC(target));
    UniqueBitmap bmp(mem ? ::CreateCompatibleBitmap(target, w, h) : nullptr);
    if (mem && bmp) {
        Selected keep(mem.Get(), bmp.Get());
        draw(mem.Get(), w, h);
        ::BitBlt(target, 0, 0, w, h, mem.Get(), 0, 0, SRCCOPY);
    } else {
        draw(target, w, h);
    }
    ::EndPaint(hwnd, &ps);
}

void DrawPicture(HDC dc, int width, int height, platform::Colour background, const std::vector<DrawOp>& ops,
                 HFONT font, TextOverflow overflow) {
    const RECT all{0, 0, width, height};
    {
        UniqueBrush bg(::CreateSolidBrush(ToColorRef(background)));
        ::FillRect(dc, &all, bg.Get());
    }
    Selected keepFont(dc, font);
    ::SetBkMode(dc, TRANSPARENT);
    const UINT textFlags = DT_SINGLELINE | DT_NOPREFIX | (overflow == TextOverflow::Shown ? DT_NOCLIP : 0u);
    for (const DrawOp& op : ops) {
        switch (op.kind) {
            case DrawKind::Fill: {
                const RECT r = ToRect(op.rect);
                UniqueBrush b(::CreateSolidBrush(ToColorRef(op.colour)));
                ::FillRect(dc, &r, b.Get());
                break;
            }
            case DrawKind::Outline: {
                // As thick as the picture's enlargement: a one-pixel frame
                // would leave what it covers at 96 dpi half in view.
                const RECT r = ToRect(op.rect);
                const LONG t = op.penWidth;
                UniqueBrush b(::CreateSolidBrush(ToColorRef(op.colour)));
                const RECT sides[] = {{r.left, r.top, r.right, r.top + t},
                                      {r.left, r.bottom - t, r.right, r.bottom},
                                      {r.left, r.top, r.left + t, r.bottom},
                                      {r.right - t, r.top, r.right, r.bottom}};
                for (const RECT& side : sides) ::FillRect(dc, &side, b.Get());
                break;
            }
            case DrawKind::Text: {
                if (!op.element || op.element->text.empty()) break;
                RECT r = ToRect(op.rect);
                const std::wstring text = Widen(op.element->text);
                ::SetTextColor(dc, ToColorRef(op.colour));
                ::DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r,
                            TextFormat(op.element->align) | textFlags);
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

}  // namespace hemu::win32
