// The Wayland desktop's own arithmetic: the layer surface's output and
// margins, the ring that takes input while the strip is out of the way, the
// pointer as the strip hears of it, and the menu's keys by the keyboard's
// layout.
#include <gtest/gtest.h>
#include <linux/input-event-codes.h>
#include <xkbcommon/xkbcommon-keysyms.h>

#include "app/popup_menu.h"
#include "platform/linux/wayland/hover_tracker.h"
#include "platform/linux/wayland/keyboard_map.h"
#include "platform/linux/wayland/layer_place.h"
#include "platform/linux/wayland/menu_keys.h"

namespace hemu::wl {
namespace {

TEST(LayerPlace, OutputUnderTheStoredPlaceAndMarginsFromItsCorner) {
    // Two outputs side by side, the right one at scale 2.
    const std::vector<OutputArea> outputs{{{0, 0, 1920, 1080}, 1}, {{1920, 0, 1280, 720}, 2}};
    struct Case {
        LogicalRect strip;
        std::optional<LayerPlace> place;
    };
    const Case cases[] = {
        {{100, 50, 92, 17}, LayerPlace{0, 96, 46}},
        {{0, 0, 92, 17}, LayerPlace{0, -4, -4}},
        // The top-left decides, even with most of the strip on the other.
        {{1919, 10, 92, 17}, LayerPlace{0, 1915, 6}},
        {{1920, 10, 92, 17}, LayerPlace{1, -4, 6}},
        // Top-left off every output: the one most of it is on.
        {{1900, -5, 92, 17}, LayerPlace{1, -24, -9}},
        // Below the short right output: on nothing there, so the left one.
        {{1000, 1070, 92, 17}, LayerPlace{0, 996, 1066}},
        // Parked above every output: nowhere, so unmapped.
        {{-20, -20, 92, 17}, std::nullopt},
        {{5000, 5000, 92, 17}, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PlaceOnOutputs(outputs, c.strip, 4), c.place) << c.strip.x << "," << c.strip.y;
    EXPECT_EQ(PlaceOnOutputs({}, {0, 0, 92, 17}, 4), std::nullopt);
}

TEST(LayerPlace, RingSurroundsTheStripAndLeavesItsMiddleOpen) {
    EXPECT_EQ(SurfaceRect(92, 17, 4), (LogicalRect{0, 0, 100, 25}));
    const auto ring = RingRegion(92, 17, 4);
    ASSERT_EQ(ring.size(), 4u);
    std::int64_t area = 0;
    for (const auto& r : ring) area += std::int64_t{r.width} * r.height;
    // Every pixel of the surface but the strip's own, once.
    EXPECT_EQ(area, 100 * 25 - 92 * 17);
    for (std::int32_t y = 0; y < 25; ++y)
        for (std::int32_t x = 0; x < 100; ++x) {
            int covering = 0;
            for (const auto& r : ring) covering += r.Contains(x, y) ? 1 : 0;
            const bool inStrip = x >= 4 && x < 96 && y >= 4 && y < 21;
            ASSERT_EQ(covering, inStrip ? 0 : 1) << x << "," << y;
        }
}

TEST(HoverTracker, PointerOnTheSurfaceIsReportedRelativeToTheStrip) {
    HoverTracker t(92, 17, 4);
    EXPECT_EQ(t.Position(), std::nullopt);
    t.Enter(4.0, 4.0);
    EXPECT_EQ(t.Position(), (StripPoint{0, 0}));
    // Fractions of a logical pixel are within it.
    t.Motion(50.75, 21.9);
    EXPECT_EQ(t.Position(), (StripPoint{46, 17}));
    t.Motion(0.5, 0.5);
    EXPECT_EQ(t.Position(), (StripPoint{-4, -4}));
    // Shown, a leave is always a way out.
    t.Motion(40, 10);
    t.Leave();
    EXPECT_EQ(t.Position(), std::nullopt);
    EXPECT_EQ(t.Stage(), Watch::Off);
}

TEST(HoverTracker, HiddenStripTellsInwardsFromOutwardsByTheLastPlaceOnTheRing) {
    struct Case {
        double lastX, lastY;
        std::optional<StripPoint> after;
    };
    const Case cases[] = {
        // Still over the strip when the ring took the input away.
        {40, 10, StripPoint{36, 6}},
        // Inner half of the ring: gone into the middle, held inside.
        {3, 10, StripPoint{0, 6}},
        {40, 22, StripPoint{36, 16}},
        // Outer half: gone away.
        {1, 10, std::nullopt},
        {40, 24, std::nullopt},
        {99, 24, std::nullopt},
    };
    for (const auto& c : cases) {
        HoverTracker t(92, 17, 4);
        t.Enter(c.lastX, c.lastY);
        t.SetHidden(true);
        t.Leave();
        EXPECT_EQ(t.Position(), c.after) << c.lastX << "," << c.lastY;
    }
}

TEST(HoverTracker, WatchdogProbesThenGivesThePointerUpAndAnySignRestartsIt) {
    HoverTracker t(92, 17, 4);
    t.Enter(40, 10);
    t.SetHidden(true);
    EXPECT_EQ(t.Stage(), Watch::Ring);
    t.Leave();  // into the hole
    ASSERT_TRUE(t.Position());
    EXPECT_EQ(t.Expire(), Watch::Probe);
    // Heard while probing: still there, back to the ring.
    t.Enter(30, 12);
    EXPECT_EQ(t.Stage(), Watch::Ring);
    EXPECT_EQ(t.Position(), (StripPoint{26, 8}));
    // A pointer that jumped away is heard of nowhere.
    EXPECT_EQ(t.Expire(), Watch::Probe);
    EXPECT_EQ(t.Expire(), Watch::Off);
    EXPECT_EQ(t.Position(), std::nullopt);
    // Shown again, no watchdog.
    t.SetHidden(false);
    EXPECT_EQ(t.Expire(), Watch::Off);
}

TEST(MenuKeys, MnemonicsAsTheCaptionsMarkThem) {
    EXPECT_EQ(MnemonicOf("Option(&O)"), 'o');
    EXPECT_EQ(MnemonicOf("End(&X)"), 'x');
    EXPECT_EQ(MnemonicOf("ログイン時に起動(&L)"), 'l');
    EXPECT_EQ(MnemonicOf("Fish && Chips"), std::nullopt);
    EXPECT_EQ(MnemonicOf("A && &B"), 'b');
    EXPECT_EQ(MnemonicOf("Plain"), std::nullopt);
    EXPECT_EQ(MnemonicOf("Trailing&"), std::nullopt);
    EXPECT_EQ(CharacterOfKeysym(XKB_KEY_o), 'o');
    EXPECT_EQ(CharacterOfKeysym(XKB_KEY_O), 'o');
    EXPECT_EQ(CharacterOfKeysym(XKB_KEY_1), '1');
    EXPECT_EQ(CharacterOfKeysym(XKB_KEY_KP_7), '7');
    EXPECT_EQ(CharacterOfKeysym(XKB_KEY_ampersand), std::nullopt);
    EXPECT_EQ(CharacterOfKeysym(XKB_KEY_eacute), std::nullopt);
    EXPECT_EQ(CharacterOfKeysym(XKB_KEY_Escape), std::nullopt);
}

TEST(MenuKeys, TheProgramsMenuAnswersArrowsEnterEscapeAndLetters) {
    std::vector<platform::MenuEntry> entries = MakePopupMenu({false, false, false, false}).entries;
    const auto at = [&](std::string_view name) {
        for (std::size_t i = 0; i < entries.size(); ++i)
            if (entries[i].name == name) return i;
        return entries.size();
    };
    struct Case {
        std::optional<std::size_t> marked;
        std::uint32_t key;
        std::optional<std::size_t> markedAfter, chosen;
        bool closed;
    };
    const Case cases[] = {
        // Down from nothing starts at the top; arrows skip separators and
        // go round at either end.
        {std::nullopt, XKB_KEY_Down, at("options"), std::nullopt, false},
        {std::nullopt, XKB_KEY_Up, at("end"), std::nullopt, false},
        {at("options"), XKB_KEY_Down, at("chooseInterface"), std::nullopt, false},
        {at("chooseInterface"), XKB_KEY_Up, at("options"), std::nullopt, false},
        {at("end"), XKB_KEY_Down, at("options"), std::nullopt, false},
        {at("options"), XKB_KEY_Up, at("end"), std::nullopt, false},
        {at("about"), XKB_KEY_Return, at("about"), at("about"), true},
        {at("about"), XKB_KEY_KP_Enter, at("about"), at("about"), true},
        {std::nullopt, XKB_KEY_Return, std::nullopt, std::nullopt, false},
        {at("about"), XKB_KEY_Escape, at("about"), std::nullopt, true},
        // A letter chooses its entry at once, wherever the mark is.
        {std::nullopt, XKB_KEY_x, at("end"), at("end"), true},
        {at("options"), XKB_KEY_w, at("chase"), at("chase"), true},
        {at("options"), XKB_KEY_W, at("chase"), at("chase"), true},
        {at("options"), XKB_KEY_c, at("chooseInterface"), at("chooseInterface"), true},
        // A letter no entry has, and other keys, change nothing.
        {at("options"), XKB_KEY_q, at("options"), std::nullopt, false},
        {at("options"), XKB_KEY_Shift_L, at("options"), std::nullopt, false},
    };
    for (const auto& c : cases) {
        const MenuAnswer a = AnswerKey(entries, c.marked, c.key);
        EXPECT_EQ(a.marked, c.markedAfter) << c.key;
        EXPECT_EQ(a.chosen, c.chosen) << c.key;
        EXPECT_EQ(a.closed, c.closed) << c.key;
    }

    // A greyed chase entry is passed over by arrows and its letter.
    entries = MakePopupMenu({true, false, false, false}, "no active window here").entries;
    ASSERT_FALSE(entries[at("chase")].enabled);
    EXPECT_TRUE(entries[at("chase")].checked);
    EXPECT_EQ(AnswerKey(entries, at("history"), XKB_KEY_Down).marked, at("trayIcon"));
    EXPECT_EQ(AnswerKey(entries, at("trayIcon"), XKB_KEY_Up).marked, at("history"));
    EXPECT_EQ(AnswerKey(entries, at("options"), XKB_KEY_w).chosen, std::nullopt);
    EXPECT_EQ(AnswerKey(entries, at("chase"), XKB_KEY_Return).chosen, std::nullopt);
}

TEST(MenuKeys, SharedLettersMarkTheNextEntryInsteadOfChoosing) {
    using platform::MenuKind;
    const std::vector<platform::MenuEntry> entries{{"a", "&Alpha", MenuKind::Command, false, true, {}},
                                                   {"s", "-", MenuKind::Separator, false, true, {}},
                                                   {"b", "&Also", MenuKind::Command, false, true, {}},
                                                   {"c", "&Cut", MenuKind::Command, false, true, {}}};
    EXPECT_EQ(AnswerKey(entries, std::nullopt, XKB_KEY_a).marked, 0u);
    EXPECT_EQ(AnswerKey(entries, 0u, XKB_KEY_a).marked, 2u);
    EXPECT_EQ(AnswerKey(entries, 2u, XKB_KEY_a).marked, 0u);
    EXPECT_EQ(AnswerKey(entries, 2u, XKB_KEY_a).chosen, std::nullopt);
    EXPECT_FALSE(AnswerKey(entries, 2u, XKB_KEY_a).closed);
    EXPECT_EQ(AnswerKey(entries, 0u, XKB_KEY_c).chosen, 3u);
}


// The compositor's keymap, as it sends it: compiled here from the system's
// XKB rules and handed over as text.
std::optional<KeyboardMap> SentKeymap(const char* layout) {
    const std::optional<KeyboardMap> compiled = KeyboardMap::FromLayout(layout);
    if (!compiled) return std::nullopt;
    return KeyboardMap::FromText(compiled->AsText());
}

// XKB's text form lists Shift first and Lock second among the modifiers.
constexpr std::uint32_t kShift = 1u << 0, kCapsLock = 1u << 1;

TEST(KeyboardMap, KeysAreReadByTheLayoutTheCompositorSends) {
    std::optional<KeyboardMap> fr = SentKeymap("fr");
    std::optional<KeyboardMap> de = SentKeymap("de");
    std::optional<KeyboardMap> us = SentKeymap("us");
    if (!fr || !de || !us) GTEST_SKIP() << "no XKB layouts here (xkb-data is missing)";
    struct Case {
        KeyboardMap* map;
        const char* layout;
        std::uint32_t key, modifiers, keysym;
    };
    const Case cases[] = {
        {&*us, "us", KEY_Q, 0, XKB_KEY_q},
        {&*us, "us", KEY_1, 0, XKB_KEY_1},
        // AZERTY: A and Q, Z and W swap; digits want Shift.
        {&*fr, "fr", KEY_Q, 0, XKB_KEY_a},
        {&*fr, "fr", KEY_A, 0, XKB_KEY_q},
        {&*fr, "fr", KEY_Z, 0, XKB_KEY_w},
        {&*fr, "fr", KEY_1, 0, XKB_KEY_ampersand},
        {&*fr, "fr", KEY_1, kShift, XKB_KEY_1},
        {&*fr, "fr", KEY_SEMICOLON, 0, XKB_KEY_m},
        // QWERTZ.
        {&*de, "de", KEY_Y, 0, XKB_KEY_z},
        {&*de, "de", KEY_Z, 0, XKB_KEY_y},
        {&*de, "de", KEY_Z, kCapsLock, XKB_KEY_Y},
        // Keys that are the same on every layout.
        {&*de, "de", KEY_ESC, 0, XKB_KEY_Escape},
        {&*fr, "fr", KEY_ENTER, 0, XKB_KEY_Return},
        {&*fr, "fr", KEY_KPENTER, 0, XKB_KEY_KP_Enter},
        {&*de, "de", KEY_UP, 0, XKB_KEY_Up},
        {&*fr, "fr", KEY_DOWN, kShift, XKB_KEY_Down},
    };
    for (const auto& c : cases) {
        c.map->SetModifiers(c.modifiers, 0, 0, 0);
        EXPECT_EQ(c.map->KeysymOf(c.key), c.keysym) << c.layout << " key " << c.key << " modifiers " << c.modifiers;
    }
}

TEST(KeyboardMap, TheMenuTakesTheLetterOnTheKeyNotTheUsOne) {
    std::optional<KeyboardMap> fr = SentKeymap("fr");
    if (!fr) GTEST_SKIP() << "no XKB layouts here (xkb-data is missing)";
    const std::vector<platform::MenuEntry> entries = MakePopupMenu({false, false, false, false}).entries;
    const auto at = [&](std::string_view name) {
        for (std::size_t i = 0; i < entries.size(); ++i)
            if (entries[i].name == name) return i;
        return entries.size();
    };
    // Chase's letter is W: on AZERTY the key where US has Z.
    EXPECT_EQ(AnswerKey(entries, std::nullopt, fr->KeysymOf(KEY_Z)).chosen, at("chase"));
    // US's W key types Z there, which no entry has.
    EXPECT_EQ(AnswerKey(entries, std::nullopt, fr->KeysymOf(KEY_W)).chosen, std::nullopt);
    EXPECT_TRUE(AnswerKey(entries, std::nullopt, fr->KeysymOf(KEY_ESC)).closed);
}

TEST(KeyboardMap, TextThatIsNoKeymapIsRefused) {
    EXPECT_FALSE(KeyboardMap::FromText("xkb_keymap { this is not one };").has_value());
    EXPECT_FALSE(KeyboardMap::FromText("").has_value());
}

}  // namespace
}  // namespace hemu::wl
