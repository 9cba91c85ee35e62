// GDI helpers shared by the strip, the dialogs and the colour box.
#include "platform/win32/gdi.h"

#include <algorithm>
#include <cstdint>

#include "platform/win32/handles.h"

namespace hemu::win32 {
namespace {

// EnumFontFamiliesExW calls this once for a font that matches the request, so being called at all
// is the answer. found points to the bool in FaceInstalled.
int CALLBACK NoteFace(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found) {
    *reinterpret_cast<bool*>(found) = true;
    return 0;  // one match is enough
}

}  // namespace

UINT TextFormat(platform::TextAlign align) {
    switch (align) {
        case platform::TextAlign::Left:
            return DT_LEFT;
        case platform::TextAlign::Centre:
            return DT_CENTER;
        case platform::TextAlign::Right:
            break;
    }
    return DT_RIGHT;
}

COLORREF ToColorRef(platform::Colour c) {
    // For 0x8000000F the mask leaves 15, and GetSysColor returns the user's current colour for
    // that index.
    if (platform::IsSystemColour(c)) return ::GetSysColor(static_cast<int>(static_cast<std::uint32_t>(c) & 0xFFu));
    return static_cast<COLORREF>(c) & 0x00FFFFFFu;
}

void DrawFocusMark(HDC dc, const RECT& r, int width) {
    // Half the shorter side is the limit, so opposite sides never overlap: a 10 by 6 rectangle
    // with width 5 gives 3. The floor of 1 holds even for an empty rectangle.
    const int w = std::max(1, std::min({width, static_cast<int>(r.right - r.left) / 2,
                                        static_cast<int>(r.bottom - r.top) / 2}));
    // A checker of single pixels, as DrawFocusRect dots its line, but in
    // black and white rather than inverted, which vanishes on mid greys.
    static const WORD kChecker[8] = {0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA};
    UniqueBitmap pattern(::CreateBitmap(8, 8, 1, 1, kChecker));
    if (!pattern) return;
    UniqueBrush dots(::CreatePatternBrush(pattern.Get()));
    if (!dots) return;
    // A monochrome pattern brush takes its two colours from the DC's text and background colours,
    // so both are set for the fills and put back afterwards.
    const COLORREF text = ::SetTextColor(dc, RGB(0, 0, 0));
    const COLORREF back = ::SetBkColor(dc, RGB(255, 255, 255));
    // The left and right sides stop short of the top and bottom ones, so no corner is painted
    // twice.
    const RECT sides[4] = {
        {r.left, r.top, r.right, r.top + w},
        {r.left, r.bottom - w, r.right, r.bottom},
        {r.left, r.top + w, r.left + w, r.bottom - w},
        {r.right - w, r.top + w, r.right, r.bottom - w},
    };
    for (const RECT& side : sides) ::FillRect(dc, &side, dots.Get());
    ::SetTextColor(dc, text);
    ::SetBkColor(dc, back);
}

int FocusMarkWidth() {
    ScreenDc screen;
    const int dpi = screen ? ::GetDeviceCaps(screen.Get(), LOGPIXELSY) : 96;
    // Rounds to the nearest whole pixel: 120 dpi gives 168 / 96 = 1, 144 dpi gives 192 / 96 = 2.
    return std::max(1, (dpi + 48) / 96);
}

bool FaceInstalled(HDC dc, const std::wstring& face) {
    // LF_FACESIZE counts the terminator, so a name of that length cannot be a face GDI knows by
    // this field.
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
    // A name too long for the field is left out, not cut, and the mapper picks by the other
    // fields. The zeroed structure supplies the terminator.
    if (face.size() < LF_FACESIZE) face.copy(lf.lfFaceName, face.size());
    return ::CreateFontIndirectW(&lf);
}

}  // namespace hemu::win32
