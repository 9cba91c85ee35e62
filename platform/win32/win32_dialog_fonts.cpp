// The dialog's fonts: the described face or a common dialog face in its
// stead, a Japanese face where the captions need glyphs the Latin one
// lacks (win32_font_choice.*), and a substitute made smaller until the
// labels fit their boxes.
#include "platform/win32/win32_dialog_window.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/win32/gdi.h"
#include "platform/win32/text.h"
#include "platform/win32/win32_font_choice.h"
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

}  // namespace

void Win32DialogWindow::ChooseDialogFont(HDC dc) {
    const std::wstring face = DialogFace(dc, Widen(desc_.font.face));
    dialogFont_.Reset(MakeFont(face, FontHeight(desc_.font.points, toolkit_.DpiY()), desc_.font.bold));
    dialogFont_.exact = !face.empty() && face == Widen(desc_.font.face);
}

std::unique_ptr<FontChoice> Win32DialogWindow::LabelFont(HDC dc, const platform::Control& label) const {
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

void Win32DialogWindow::ChooseHeading(HDC dc) {
    headingFace_ = nullptr;
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    if (!::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) return;
    // A tool frame's small caption has a font of its own.
    UniqueFont captionFont(
        ::CreateFontIndirectW(desc_.toolFrame ? &metrics.lfSmCaptionFont : &metrics.lfCaptionFont));
    const std::wstring title = Widen(desc_.caption);
    if (title.empty() || !captionFont || FontCovers(dc, captionFont.Get(), title)) return;
    headingFont_.Reset(MakeFont(DialogFace(dc, Widen(desc_.font.face)),
                                FontHeight(desc_.font.points, toolkit_.DpiY()), desc_.font.bold));
    const HFONT face = headingFont_.For(dc, title);
    // No face has the glyphs: a heading would show the same boxes.
    if (!face || !FontCovers(dc, face, title)) return;

    // The margin the layout keeps above its first control, from the left
    // edge of the controls to the right edge of the client area.
    const PixelScale s = toolkit_.Scale();
    std::optional<double> topTw, leftTw;
    for (const platform::Control& c : desc_.controls) {
        if (!c.parent.empty()) continue;
        topTw = topTw ? std::min(*topTw, c.top) : c.top;
        leftTw = leftTw ? std::min(*leftTw, c.left) : c.left;
    }
    RECT client{};
    if (!topTw || !::GetClientRect(hwnd_, &client)) return;
    const int margin = static_cast<int>(std::lround(*topTw / s.twipsPerPixelY));
    SIZE size{};
    {
        Selected keep(dc, face);
        ::GetTextExtentPoint32W(dc, title.c_str(), static_cast<int>(title.size()), &size);
    }
    if (size.cy > margin) return;  // it would run into the controls
    const int left = static_cast<int>(std::lround(std::max(*leftTw, 0.0) / s.twipsPerPixelX));
    const int top = (margin - size.cy) / 2;
    headingBox_ = {left, top, client.right, top + size.cy};
    headingFace_ = face;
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
