// GDI helpers shared by the strip, the dialogs and the colour box.
#include "platform/win32/gdi.h"

#include <cstdint>

namespace hemu::win32 {
namespace {

int CALLBACK NoteFace(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found) {
    *reinterpret_cast<bool*>(found) = true;
    return 0;  // one match is enough
}

}  // namespace

COLORREF ToColorRef(platform::Colour c) {
    if (platform::IsSystemColour(c)) return ::GetSysColor(static_cast<int>(static_cast<std::uint32_t>(c) & 0xFFu));
    return static_cast<COLORREF>(c) & 0x00FFFFFFu;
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

}  // namespace hemu::win32
