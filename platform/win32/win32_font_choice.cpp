// The Japanese face in place of one that lacks the glyphs, for the dialogs'
// captions, the popup menu's entries and the dialogs' headings alike.
#include "platform/win32/win32_font_choice.h"

#include <algorithm>
#include <iterator>
#include <utility>
#include <vector>

namespace hemu::win32 {
namespace {

int CALLBACK CollectFace(const LOGFONTW* lf, const TEXTMETRICW*, DWORD, LPARAM out) {
    // '@' faces are the vertical variants of the same fonts.
    if (lf->lfFaceName[0] != L'@')
        reinterpret_cast<std::vector<std::wstring>*>(out)->push_back(lf->lfFaceName);
    return 1;
}

// Japanese user-interface faces first, as Windows has them; then the ones
// common on other systems; then whatever the system lists for Japanese.
std::vector<std::wstring> JapaneseFaces(HDC dc) {
    std::vector<std::wstring> faces = {L"MS UI Gothic", L"MS PGothic",         L"Meiryo UI",
                                       L"Yu Gothic UI", L"Noto Sans CJK JP",   L"Noto Sans JP",
                                       L"IPAPGothic",   L"IPAexGothic",        L"TakaoPGothic",
                                       L"VL PGothic",   L"Source Han Sans JP", L"Droid Sans Fallback"};
    LOGFONTW lf{};
    lf.lfCharSet = SHIFTJIS_CHARSET;
    ::EnumFontFamiliesExW(dc, &lf, CollectFace, reinterpret_cast<LPARAM>(&faces), 0);
    return faces;
}

}  // namespace

bool FontCovers(HDC dc, HFONT font, const std::wstring& text) {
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

HFONT FontChoice::For(HDC dc, const std::wstring& text) {
    if (!preferred || FontCovers(dc, preferred.Get(), text)) return preferred.Get();
    if (fallback && FontCovers(dc, fallback.Get(), text)) return fallback.Get();
    LOGFONTW lf{};
    if (!::GetObjectW(preferred.Get(), sizeof lf, &lf)) return preferred.Get();
    for (const std::wstring& face : JapaneseFaces(dc)) {
        if (face.size() >= LF_FACESIZE) continue;
        std::fill(std::begin(lf.lfFaceName), std::end(lf.lfFaceName), L'\0');
        face.copy(lf.lfFaceName, face.size());
        UniqueFont f(::CreateFontIndirectW(&lf));
        if (f && FontCovers(dc, f.Get(), text)) {
            fallback = std::move(f);
            return fallback.Get();
        }
    }
    return preferred.Get();  // nothing has them all: the mapper's own pick
}

}  // namespace hemu::win32
