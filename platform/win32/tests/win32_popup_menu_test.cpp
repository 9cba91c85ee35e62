// The popup menu with an entry the system's menu font has no glyphs for, as
// Wine's Latin menu face lacks Japanese: shown through the toolkit under Wine
// on a virtual display, read back from the menu's window while it is open.
#include "platform/win32/win32.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/win32/handles.h"
#include "platform/win32/text.h"
#include "platform/win32/win32_font_choice.h"
#include "platform/win32/win32_popup_menu.h"
#include "platform/win32/win32_toolkit.h"

namespace hemu::win32 {
namespace {

constexpr const char* kJapanese = "ログイン時に起動(&L)";
constexpr UINT kEnglishRow = 0;
constexpr UINT kJapaneseRow = 2;
constexpr UINT kCheckedEnglishRow = 3;

platform::MenuDesc Menu() {
    platform::MenuDesc m;
    m.name = "popup";
    m.entries = {{"options", "Option(&O)", platform::MenuKind::Command, false, true, ""},
                 {"", "", platform::MenuKind::Separator, false, true, ""},
                 {"startAtLogin", kJapanese, platform::MenuKind::Check, true, true, ""},
                 {"fullScreen", "Hide in full screen(&F)", platform::MenuKind::Check, true, true, ""},
                 {"about", "About(&A)", platform::MenuKind::Command, false, true, ""}};
    return m;
}

bool MenuFontLacks(const std::string& text) {
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    if (!::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) return false;
    UniqueFont font(::CreateFontIndirectW(&metrics.lfMenuFont));
    ScreenDc screen;
    return font && !FontCovers(screen.Get(), font.Get(), Widen(text));
}

// The ink (dark pixels) of a menu's window as it shows.
struct Picture {
    int width = 0, height = 0;
    std::vector<bool> ink;
    bool At(int x, int y) const {
        return x >= 0 && y >= 0 && x < width && y < height && ink[static_cast<std::size_t>(y * width + x)];
    }
};

Picture Grab(HWND window) {
    Picture p;
    RECT client{};
    ::GetClientRect(window, &client);
    p.width = client.right;
    p.height = client.bottom;
    WindowDc source(window);
    UniqueMemoryDc mem(::CreateCompatibleDC(source.Get()));
    UniqueBitmap bitmap(::CreateCompatibleBitmap(source.Get(), p.width, p.height));
    Selected keep(mem.Get(), bitmap.Get());
    ::BitBlt(mem.Get(), 0, 0, p.width, p.height, source.Get(), 0, 0, SRCCOPY);
    p.ink.resize(static_cast<std::size_t>(p.width * p.height));
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            const COLORREF c = ::GetPixel(mem.Get(), x, y);
            const int grey = (GetRValue(c) * 299 + GetGValue(c) * 587 + GetBValue(c) * 114) / 1000;
            p.ink[static_cast<std::size_t>(y * p.width + x)] = grey < 110;
        }
    return p;
}

// What a row of the menu shows: where its ink starts, how much of it lies
// left of `textLeft` (a check mark), and the runs of columns with ink from
// there on with how many different pictures they make. Missing glyphs are
// one box repeated; drawn text is glyphs of many shapes.
struct Row {
    int firstInk = -1;
    int markPixels = 0;
    int glyphs = 0;
    int shapes = 0;
};

Row ReadRow(const Picture& p, const RECT& r, int textLeft) {
    Row row;
    std::set<std::vector<int>> seen;
    std::vector<int> shape;
    int start = 0;
    for (int x = r.left; x <= r.right; ++x) {
        std::vector<int> column;
        for (int y = r.top; y < r.bottom && x < r.right; ++y)
            if (p.At(x, y)) column.push_back(y - r.top);
        if (!column.empty() && row.firstInk < 0) row.firstInk = x;
        if (x < textLeft) {
            row.markPixels += static_cast<int>(column.size());
            continue;
        }
        if (!column.empty()) {
            if (shape.empty()) start = x;
            shape.push_back(x - start);
            shape.insert(shape.end(), column.begin(), column.end());
            shape.push_back(-1);
            continue;
        }
        if (shape.empty()) continue;
        ++row.glyphs;
        seen.insert(shape);
        shape.clear();
    }
    row.shapes = static_cast<int>(seen.size());
    return row;
}

// Filled in while the menu is open, by a timer that the menu's own loop
// runs: the rows as drawn, the entries' kinds, and the letter typed.
struct OpenMenu {
    static inline int ticks = 0;
    static inline int shownTicks = 0;
    static inline bool seen = false;
    static inline Row english, japanese, checkedEnglish;
    static inline LONG englishHeight = 0, japaneseHeight = 0;
    static inline bool japaneseOwnerDrawn = false, englishOwnerDrawn = true;

    static RECT RowIn(HWND menuWindow, HMENU menu, UINT position) {
        RECT r{};
        // No window: a popup menu's rows are found in its own window.
        ::GetMenuItemRect(nullptr, menu, position, &r);
        ::MapWindowPoints(nullptr, menuWindow, reinterpret_cast<POINT*>(&r), 2);
        return r;
    }
    static bool OwnerDrawn(HMENU menu, UINT position) {
        MENUITEMINFOW info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_FTYPE;
        ::GetMenuItemInfoW(menu, position, TRUE, &info);
        return (info.fType & MFT_OWNERDRAW) != 0;
    }
    static void CALLBACK Tick(HWND, UINT, UINT_PTR id, DWORD) {
        const HWND window = ::FindWindowW(L"#32768", nullptr);
        const bool shown = window && ::IsWindowVisible(window);
        // A few ticks after it shows, so that every row has been drawn.
        if (shown) ++shownTicks;
        if (shownTicks < 3 && ++ticks < 40) return;
        ::KillTimer(nullptr, id);
        if (!window) {
            ::EndMenu();
            return;
        }
        const auto menu = reinterpret_cast<HMENU>(::SendMessageW(window, MN_GETHMENU, 0, 0));
        // Let the rows draw before they are read.
        ::UpdateWindow(window);
        const Picture picture = Grab(window);
        const RECT first = RowIn(window, menu, kEnglishRow);
        const RECT drawn = RowIn(window, menu, kJapaneseRow);
        const RECT checked = RowIn(window, menu, kCheckedEnglishRow);
        english = ReadRow(picture, first, 0);
        // The system's text starts where its first entry's ink does (that
        // entry has no mark).
        const int textLeft = english.firstInk - 1;
        japanese = ReadRow(picture, drawn, textLeft);
        checkedEnglish = ReadRow(picture, checked, textLeft);
        englishHeight = first.bottom - first.top;
        japaneseHeight = drawn.bottom - drawn.top;
        japaneseOwnerDrawn = OwnerDrawn(menu, kJapaneseRow);
        englishOwnerDrawn = OwnerDrawn(menu, kEnglishRow);
        seen = true;
        // The drawn entry's letter, as the keyboard types it in the menu.
        ::PostMessageW(window, WM_CHAR, L'l', 0);
    }
};

TEST(PopupMenuTest, AnEntryTheMenuFontLacksIsDrawnInAFaceThatHasItAndChosenByItsLetter) {
    if (!MenuFontLacks(kJapanese)) GTEST_SKIP() << "the system's menu font draws Japanese itself";
    static Win32Toolkit toolkit(::GetModuleHandleW(nullptr));
    platform::WindowDesc desc;
    desc.name = "strip";
    desc.caption = "Hemu";
    desc.widthTw = 87 * 15;
    desc.heightTw = 18 * 15;
    platform::WindowEvents events;
    auto window = toolkit.CreateWindow(desc, events);
    ASSERT_NE(static_cast<Win32Window&>(*window).Handle(), nullptr);
    window->Show();
    ::SetTimer(nullptr, 0, 100, &OpenMenu::Tick);

    const std::string chosen = toolkit.PopupMenu(Menu(), *window);

    ASSERT_TRUE(OpenMenu::seen) << "the menu did not open";
    EXPECT_EQ(chosen, "startAtLogin");
    EXPECT_TRUE(OpenMenu::japaneseOwnerDrawn);
    EXPECT_FALSE(OpenMenu::englishOwnerDrawn);
    // Eight glyphs and "(L)" of at least seven shapes, where the menu font
    // would repeat one box.
    EXPECT_GE(OpenMenu::japanese.glyphs, 8);
    EXPECT_GE(OpenMenu::japanese.shapes, 7);
    // The check mark as the system draws its own, in the same column, and
    // the text where the system's texts start.
    EXPECT_GE(OpenMenu::checkedEnglish.markPixels, 6);
    EXPECT_NEAR(OpenMenu::japanese.markPixels, OpenMenu::checkedEnglish.markPixels, 2);
    EXPECT_EQ(OpenMenu::english.markPixels, 0);
    EXPECT_GE(OpenMenu::japaneseHeight, OpenMenu::englishHeight);
    window->Destroy();
    MSG m;
    while (::PeekMessageW(&m, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
}

// On Windows the system matches a typed letter against its own entries only.
TEST(PopupMenuTest, ADrawnEntrysLetterChoosesItAndOthersAreLeftToTheSystem) {
    if (!MenuFontLacks(kJapanese)) GTEST_SKIP() << "the system's menu font draws Japanese itself";
    Win32PopupMenu popup(Menu());
    const auto menu = reinterpret_cast<LPARAM>(popup.Handle());
    for (const wchar_t typed : {L'l', L'L'}) {
        const auto answer = popup.MenuChar(MAKEWPARAM(typed, MF_POPUP), menu);
        ASSERT_TRUE(answer.has_value());
        EXPECT_EQ(*answer, MAKELRESULT(kJapaneseRow, MNC_EXECUTE));
    }
    EXPECT_FALSE(popup.MenuChar(MAKEWPARAM(L'o', MF_POPUP), menu).has_value());
    EXPECT_FALSE(popup.MenuChar(MAKEWPARAM(L'x', MF_POPUP), menu).has_value());
    EXPECT_FALSE(popup.MenuChar(MAKEWPARAM(L'l', MF_POPUP), 0).has_value());
}

}  // namespace
}  // namespace hemu::win32
