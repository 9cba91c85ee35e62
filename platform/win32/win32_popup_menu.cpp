// The popup menu's items, and the drawing of those the menu font lacks
// glyphs for.
#include "platform/win32/win32_popup_menu.h"

#include <algorithm>
#include <cwctype>

#include "platform/win32/text.h"

namespace hemu::win32 {
namespace {

// Between the check mark's column and the text, as the system leaves it.
constexpr int kTextGap = 4;

wchar_t AccessKey(const std::wstring& text) {
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != L'&') continue;
        if (text[i + 1] != L'&') return text[i + 1];
        ++i;  // "&&" is a literal '&'
    }
    return 0;
}

SIZE TextSize(HDC dc, HFONT font, const std::wstring& text) {
    Selected keep(dc, font);
    RECT r{};
    ::DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r, DT_SINGLELINE | DT_CALCRECT);
    return {r.right - r.left, r.bottom - r.top};
}

// The system's check mark in the DC's text colour on its background colour:
// DrawFrameControl draws it black on white into a mask, which a copy onto a
// colour DC turns into those two colours.
void DrawCheckMark(HDC dc, int x, int y, int width, int height) {
    UniqueMemoryDc mem(::CreateCompatibleDC(dc));
    UniqueBitmap mask(::CreateBitmap(width, height, 1, 1, nullptr));
    if (!mem || !mask) return;
    Selected keep(mem.Get(), mask.Get());
    RECT r{0, 0, width, height};
    ::DrawFrameControl(mem.Get(), &r, DFC_MENU, DFCS_MENUCHECK);
    ::BitBlt(dc, x, y, width, height, mem.Get(), 0, 0, SRCCOPY);
}

}  // namespace

Win32PopupMenu::Win32PopupMenu(const platform::MenuDesc& menu) : menu_(::CreatePopupMenu()) {
    if (!menu_) return;
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    if (::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0))
        font_.Reset(::CreateFontIndirectW(&metrics.lfMenuFont));

    ScreenDc screen;
    std::vector<std::wstring> texts(menu.entries.size());
    std::vector<bool> lacking(menu.entries.size(), false);
    std::wstring missing;
    for (std::size_t i = 0; i < menu.entries.size(); ++i) {
        if (menu.entries[i].kind == platform::MenuKind::Separator) continue;
        texts[i] = Widen(menu.entries[i].caption);
        lacking[i] = font_.preferred && !FontCovers(screen.Get(), font_.preferred.Get(), texts[i]);
        if (lacking[i]) missing += texts[i];
    }
    // One face for all of them, as a dialog has; none when no face has the
    // glyphs either, and the system draws what it can.
    if (!missing.empty()) {
        const HFONT found = font_.For(screen.Get(), missing);
        if (found != font_.preferred.Get()) drawnFont_ = found;
    }

    for (std::size_t i = 0; i < menu.entries.size(); ++i) {
        const platform::MenuEntry& e = menu.entries[i];
        const UINT position = static_cast<UINT>(i);
        if (e.kind == platform::MenuKind::Separator) {
            ::AppendMenuW(menu_.Get(), MF_SEPARATOR, 0, nullptr);
            continue;
        }
        MENUITEMINFOW item{};
        item.cbSize = sizeof item;
        // The text is kept with a drawn entry too: screen readers read it.
        item.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_ID | MIIM_STRING;
        item.fType = MFT_STRING;
        item.fState = (e.checked ? MFS_CHECKED : MFS_UNCHECKED) | (e.enabled ? MFS_ENABLED : MFS_GRAYED);
        item.wID = position + 1;
        item.dwTypeData = texts[i].data();
        if (drawnFont_ && lacking[i]) {
            item.fType |= MFT_OWNERDRAW;
            drawn_.push_back({item.wID, position, texts[i], AccessKey(texts[i]), e.enabled});
        }
        ::InsertMenuItemW(menu_.Get(), position, TRUE, &item);
    }
}

const Win32PopupMenu::DrawnEntry* Win32PopupMenu::Find(UINT command) const {
    const auto it =
        std::find_if(drawn_.begin(), drawn_.end(), [&](const DrawnEntry& e) { return e.command == command; });
    return it == drawn_.end() ? nullptr : &*it;
}

bool Win32PopupMenu::Measure(MEASUREITEMSTRUCT& item) const {
    if (item.CtlType != ODT_MENU) return false;
    const DrawnEntry* e = Find(item.itemID);
    if (!e) return false;
    ScreenDc screen;
    const SIZE own = TextSize(screen.Get(), drawnFont_, e->text);
    TEXTMETRICW menuFont{};
    {
        Selected keep(screen.Get(), font_.preferred.Get());
        ::GetTextMetricsW(screen.Get(), &menuFont);
    }
    // As high as the system's entries, or the face's line where that is
    // taller; as wide as the check mark's column, the gap and the text.
    item.itemHeight = static_cast<UINT>(std::max<LONG>(own.cy + 2, menuFont.tmHeight + 4));
    item.itemWidth = static_cast<UINT>(::GetSystemMetrics(SM_CXMENUCHECK) + kTextGap + own.cx + 2);
    return true;
}

bool Win32PopupMenu::Draw(const DRAWITEMSTRUCT& item) const {
    if (item.CtlType != ODT_MENU) return false;
    const DrawnEntry* e = Find(item.itemID);
    if (!e) return false;
    HDC dc = item.hDC;
    const int saved = ::SaveDC(dc);
    const bool selected = (item.itemState & ODS_SELECTED) != 0;
    const bool greyed = (item.itemState & (ODS_GRAYED | ODS_DISABLED)) != 0;
    const int back = selected ? COLOR_HIGHLIGHT : COLOR_MENU;
    const int ink = greyed ? COLOR_GRAYTEXT : selected ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT;
    ::FillRect(dc, &item.rcItem, ::GetSysColorBrush(back));
    ::SetTextColor(dc, ::GetSysColor(ink));
    ::SetBkColor(dc, ::GetSysColor(back));
    const int checkWidth = ::GetSystemMetrics(SM_CXMENUCHECK);
    const int checkHeight = ::GetSystemMetrics(SM_CYMENUCHECK);
    if (item.itemState & ODS_CHECKED)
        DrawCheckMark(dc, item.rcItem.left, (item.rcItem.top + item.rcItem.bottom - checkHeight) / 2,
                      checkWidth, checkHeight);
    RECT text = item.rcItem;
    text.left += checkWidth + kTextGap;
    ::SetBkMode(dc, TRANSPARENT);
    ::SelectObject(dc, drawnFont_);
    // The underline of the access key shows as the system's entries show
    // theirs: not while the keyboard cues are off.
    const UINT format =
        DT_LEFT | DT_VCENTER | DT_SINGLELINE | ((item.itemState & ODS_NOACCEL) ? DT_HIDEPREFIX : 0u);
    ::DrawTextW(dc, e->text.c_str(), static_cast<int>(e->text.size()), &text, format);
    ::RestoreDC(dc, saved);
    return true;
}

std::optional<LRESULT> Win32PopupMenu::MenuChar(WPARAM wp, LPARAM lp) const {
    if (reinterpret_cast<HMENU>(lp) != menu_.Get()) return std::nullopt;
    const auto typed = std::towupper(static_cast<wint_t>(LOWORD(static_cast<DWORD>(wp))));
    for (const DrawnEntry& e : drawn_)
        if (e.enabled && e.key && std::towupper(static_cast<wint_t>(e.key)) == typed)
            return MAKELRESULT(e.position, MNC_EXECUTE);
    return std::nullopt;
}

}  // namespace hemu::win32
