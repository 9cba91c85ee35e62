// The dialog's fonts: the described face or a common dialog face in its
// stead, a Japanese face where the captions need glyphs the Latin one
// lacks, and a substitute made smaller until the labels fit their boxes.
#include "platform/win32/win32_dialog_window.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "platform/win32/gdi.h"
#include "platform/win32/text.h"
#include "platform/win32/win32_toolkit.h"

namespace hemu::win32 {
namespace {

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

}  // namespace

HFONT Win32DialogWindow::FontChoice::For(HDC dc, const std::wstring& text) {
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

void Win32DialogWindow::ChooseDialogFont(HDC dc) {
    const std::wstring face = DialogFace(dc, Widen(desc_.font.face));
    dialogFont_.Reset(MakeFont(face, FontHeight(desc_.font.points, toolkit_.DpiY()), desc_.font.bold));
    dialogFont_.exact = !face.empty() && face == Widen(desc_.font.face);
}

std::unique_ptr<Win32DialogWindow::FontChoice> Win32DialogWindow::LabelFont(HDC dc,
                                                                            const platform::Control& label) const {
    auto font = std::make_unique<FontChoice>();
    const double points = label.font.points > 0 ? label.font.points : desc_.font.points;
    const std::wstring face = DialogFace(dc, Widen(label.font.face));
    font->Reset(MakeFont(face, FontHeight(points, toolkit_.DpiY()), label.font.bold));
    font->exact = !face.empty() && face == Widen(label.font.face);
    return font;
}

void Win32DialogWindow::SyncFonts() {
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

void Win32DialogWindow::FitFont(FontChoice& font, HDC dc, const std::vector<const ControlWindow*>& labels) {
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

void Win32DialogWindow::FitDialogFont() {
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

}  // namespace hemu::win32
