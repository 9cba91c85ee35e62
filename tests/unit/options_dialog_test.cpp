#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/shade.h"
#include "dialogs/options_dialog.h"
#include "platform/fake/fake_dialogs.h"
#include "tests/unit/fixture.h"

namespace hemu {
namespace {

using platform::Colour;
using platform::Rgb;

// ---- Pure parts ------------------------------------------------------------

TEST(BitRateText, ScalesBelow130AreKilobitsAboveMegabitsRoundedUp) {
    // Below 130 the rate is the scale times 8: 129 gives 1032 Kbps. From 130 it is the scale
    // divided by 128, rounded up to one decimal: 130 / 128 = 1.016 gives 1.1, and 1000 / 128 =
    // 7.81 gives 7.9. The mark replaces only the decimal point, and a whole result has no decimal.
    struct Case {
        int kB;
        char mark;
        const char* text;
    };
    const Case cases[] = {
        {10, '.', "( 80Kbps )"},   {129, '.', "( 1032Kbps )"}, {130, '.', "( 1.1Mbps )"},
        {256, '.', "( 2Mbps )"},   {1000, '.', "( 7.9Mbps )"}, {130, ',', "( 1,1Mbps )"},
        // 640 / 128 = 5 exactly: no decimal to round up.
        {640, '.', "( 5Mbps )"},   {650, '.', "( 5.1Mbps )"},
    };
    for (const auto& c : cases) EXPECT_EQ(BitRateText(c.kB, c.mark), c.text) << c.kB << " " << c.mark;
}

TEST(IntervalList, EveryEntryRoundTripsAndOtherIntervalsGiveTheFirst) {
    // Goes from position to interval and back, which also fails if two entries share an interval,
    // since the later one would map to the earlier.
    for (std::size_t i = 0; i < kIntervalList.size(); ++i) {
        EXPECT_EQ(IntervalToListIndex(kIntervalList[i].ms), static_cast<std::int16_t>(i));
        EXPECT_EQ(ListIndexToInterval(static_cast<int>(i)), kIntervalList[i].ms);
    }
    // The two directions fail differently. An unlisted interval falls back to index 0, a real
    // entry, while an index outside the list gives 0 ms, which no entry has.
    for (const std::int32_t ms : {0, 1, 499, 501, 1500, 10001, -1000}) EXPECT_EQ(IntervalToListIndex(ms), 0) << ms;
    for (const int index : {-1, 9, 100}) EXPECT_EQ(ListIndexToInterval(index), 0) << index;
}

TEST(OptionsDialogDesign, FocusOrderAndParents) {
    const auto d = MakeOptionsDialogDesc();
    EXPECT_TRUE(d.dialog);
    EXPECT_TRUE(d.centred);
    EXPECT_FALSE(d.showInTaskbar);
    EXPECT_EQ(d.caption, "Option");
    EXPECT_EQ(d.widthTw, 4080);
    EXPECT_EQ(d.heightTw, 4680);

    // Holds pointers into d.controls, which stay valid because d is const and lives to the end of
    // the test. A negative tabIndex marks a control that takes no focus.
    std::vector<const platform::Control*> focusable;
    for (const auto& c : d.controls)
        if (c.tabIndex >= 0) focusable.push_back(&c);
    // A stable sort keeps controls with equal tab indexes in design order, so a duplicate would
    // still give a repeatable result.
    std::stable_sort(focusable.begin(), focusable.end(),
                     [](const auto* a, const auto* b) { return a->tabIndex < b->tabIndex; });
    std::vector<std::string> order;
    for (const auto* c : focusable) order.push_back(c->name);
    EXPECT_EQ(order, (std::vector<std::string>{"cancelButton", "okButton", "intervalList", "sendScale",
                                               "receiveScale", "averageSlots", "backgroundColour",
                                               "receiveColour", "sendColour", "cpuColour", "textColour",
                                               "offsetX", "offsetY", "memoryColour", "unitKByte",
                                               "unitKbps"}));

    // A backend builds the controls in order, so each parent must exist first.
    std::vector<std::string> seen;
    for (const auto& c : d.controls) {
        // An empty parent means the control stands directly on the dialog and needs nothing built
        // before it.
        if (!c.parent.empty()) {
            EXPECT_NE(std::find(seen.begin(), seen.end(), c.parent), seen.end()) << c.name << " in " << c.parent;
        }
        seen.push_back(c.name);
    }
}

// ---- The dialog on the fake ----------------------------------------------

class OptionsDialogTest : public AppTest {
protected:
    void SetUp() override { UseTwoInterfaces(); }
    // "Option(&O)" chosen from the strip's popup menu.
    OptionsDialog& Open() {
        fake.toolkit.menuChoices.push_back("options");
        app->ShowPopupMenu();
        dlg = app->OpenOptionsDialog();
        EXPECT_NE(dlg, nullptr) << "the menu command opened no dialog";
        return *dlg;
    }
    // A user's change, as the backend reports it.
    void Scroll(const char* name, int value) {
        dlg->Control(name).value = value;
        dlg->OnChange(name);
    }
    void Choose(const char* option) {
        dlg->Control(option).checked = true;
        dlg->OnClick(option);
    }
    std::string Caption(const char* name) { return dlg->Control(name).caption; }
    fake::FakeWindow& DialogWindow() { return static_cast<fake::FakeWindow&>(dlg->Window()); }

    fake::FakeDialogs& dialogs = fake.dialogs;
    // The application's dialog, while it holds one.
    OptionsDialog* dlg = nullptr;
};

TEST_F(OptionsDialogTest, FirstRunOpensWithTheDefaults) {
    ASSERT_TRUE(StartApp());
    Open();
    EXPECT_EQ(dlg->Control("sendScale").value, 10);
    EXPECT_EQ(Caption("sendScaleValue"), "10");
    EXPECT_EQ(Caption("sendScaleRate"), "( 80Kbps )");
    EXPECT_EQ(dlg->Control("receiveScale").value, 10);
    EXPECT_EQ(Caption("receiveScaleValue"), "10");
    EXPECT_EQ(Caption("receiveScaleRate"), "( 80Kbps )");
    // The bar counts slots, whereas the settings keep the index of the last one: 21 here stands
    // for averageLastSlot 20.
    EXPECT_EQ(dlg->Control("averageSlots").value, 21);
    EXPECT_EQ(Caption("averageSlotsValue"), "21");
    const auto& list = dlg->Control("intervalList");
    // Asserted, not just expected, because the next line indexes the items with the same number.
    ASSERT_EQ(list.listIndex, 2);
    EXPECT_EQ(list.items[2], "1seq");
    EXPECT_TRUE(dlg->Control("unitKByte").checked);
    EXPECT_FALSE(dlg->Control("unitKbps").checked);
    EXPECT_EQ(Caption("offsetXValue"), "0");
    EXPECT_EQ(Caption("offsetYValue"), "0");
    const std::map<std::string, Colour> boxes{
        {"backgroundColour", Rgb(0, 0, 255)}, {"receiveColour", Rgb(0, 255, 255)},
        {"sendColour", Rgb(255, 0, 255)},     {"cpuColour", Rgb(0, 255, 0)},
        {"textColour", Rgb(255, 255, 255)},   {"memoryColour", Rgb(255, 255, 0)},
    };
    for (const auto& [box, colour] : boxes) EXPECT_EQ(dlg->Control(box).colour, colour) << box;

    auto& w = DialogWindow();
    EXPECT_TRUE(w.IsVisible());
    EXPECT_TRUE(w.topmost);
    EXPECT_EQ(w.focus, "cancelButton");
    EXPECT_TRUE(dlg->Loaded());
}

TEST_F(OptionsDialogTest, StoredValuesOpenAsStored) {
    // The stored SoeAve is the last slot's index, so 1 opens as 2 slots. Time2 of 7000 is found at
    // position 7 of the list.
    ASSERT_TRUE(StartApp(
        "[ComRange]\r\nsendVol= 1000\r\nreceVol= 130\r\n[TimeInterval]\r\nTime2= 7000\r\n"
        "[Coord]\r\nxx=-100\r\nyy= 37\r\n[Check]\r\nSoeAve= 1\r\n"));
    Open();
    // 1000 is where the bar stands before it is filled: the labels still show it.
    EXPECT_EQ(Caption("sendScaleValue"), "1000");
    EXPECT_EQ(Caption("sendScaleRate"), "( 7.9Mbps )");
    EXPECT_EQ(Caption("receiveScaleValue"), "130");
    EXPECT_EQ(Caption("receiveScaleRate"), "( 1.1Mbps )");
    EXPECT_EQ(dlg->Control("intervalList").listIndex, 7);
    EXPECT_EQ(Caption("offsetXValue"), "-100");
    EXPECT_EQ(Caption("offsetYValue"), "37");
    EXPECT_EQ(Caption("averageSlotsValue"), "2");
}

// Options no settings file gives (its reader keeps every key in range), so
// the dialog is opened on them by itself.
TEST(OptionsDialogAlone, ValuesBeyondTheBarsOpenAtTheNearestEnd) {
    struct Applied : OptionsEvents {
        std::optional<Options> edited;
        void OnOptionsApplied(const Options& options) override { edited = options; }
        void OnOptionsCancelled() override {}
    } events;
    fake::FakePlatform fake;
    Options beyond;
    beyond.offsetX = 150;
    beyond.sendScale = 5;
    beyond.receiveScale = 10;
    beyond.averageLastSlot = 20;
    beyond.unitFactor = 1;
    OptionsDialog dlg(fake.toolkit, fake.dialogs, '.', events);
    dlg.Show(beyond);
    EXPECT_EQ(dlg.Control("offsetX").value, 100);
    EXPECT_EQ(dlg.Control("offsetXValue").caption, "100");
    EXPECT_EQ(dlg.Control("sendScale").value, 10);
    dlg.OnClick("okButton");
    ASSERT_TRUE(events.edited);
    EXPECT_EQ(events.edited->offsetX, 100);
    EXPECT_EQ(events.edited->sendScale, 10);
}

TEST_F(OptionsDialogTest, ScrollChangesRewriteTheirLabels) {
    ASSERT_TRUE(StartApp());
    Open();
    struct Case {
        const char* bar;
        int value;
        const char* label;
        const char* text;
        const char* rateLabel;
        const char* rate;
    };
    // The send bar goes from 129 to 256 and so crosses from Kbps to Mbps. Bars without a rate
    // label carry nullptr, which skips the second check.
    const Case cases[] = {
        {"sendScale", 129, "sendScaleValue", "129", "sendScaleRate", "( 1032Kbps )"},
        {"sendScale", 256, "sendScaleValue", "256", "sendScaleRate", "( 2Mbps )"},
        {"receiveScale", 130, "receiveScaleValue", "130", "receiveScaleRate", "( 1.1Mbps )"},
        {"receiveScale", 1000, "receiveScaleValue", "1000", "receiveScaleRate", "( 7.9Mbps )"},
        {"averageSlots", 60, "averageSlotsValue", "60", nullptr, nullptr},
        {"offsetX", -7, "offsetXValue", "-7", nullptr, nullptr},
        {"offsetY", 100, "offsetYValue", "100", nullptr, nullptr},
    };
    for (const auto& c : cases) {
        Scroll(c.bar, c.value);
        EXPECT_EQ(Caption(c.label), c.text) << c.bar;
        if (c.rateLabel) {
            EXPECT_EQ(Caption(c.rateLabel), c.rate) << c.bar;
        }
    }
    // Nothing reaches the strip before OK.
    EXPECT_EQ(CurrentSettings().options.sendScale, 10);
    EXPECT_EQ(CurrentSettings().options.averageLastSlot, 20);
}

TEST_F(OptionsDialogTest, IntervalOutsideTheListOpensAsTheFirstEntry) {
    for (const bool ok : {true, false}) {
        SCOPED_TRACE(ok ? "OK" : "Cancel");
        fake.files.files.clear();
        ASSERT_TRUE(StartApp("[TimeInterval]\r\nTime2= 1500\r\n"));
        ASSERT_EQ(app->SamplingTimer().Interval(), 1500);
        Open();
        EXPECT_EQ(dlg->Control("intervalList").listIndex, 0);
        const std::string before = IniText();
        dlg->OnClick(ok ? "okButton" : "cancelButton");
        EXPECT_EQ(app->SamplingTimer().Interval(), ok ? 500 : 1500);
        if (ok) {
            EXPECT_TRUE(IniHasLine("Time2= 500"));
        } else {
            EXPECT_EQ(IniText(), before);
        }
        dlg = nullptr;
        app.reset();
    }
}

TEST_F(OptionsDialogTest, UnitOptionFollowsBpsAndOkStoresOneOrEight) {
    struct Case {
        const char* stored;
        bool kiloBytes;
        const char* saved;
    };
    const Case cases[] = {{" 1", true, "bps= 1"}, {" 2", false, "bps= 8"}, {" 8", false, "bps= 8"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        fake.files.files.clear();
        ASSERT_TRUE(StartApp(std::string("[Check]\r\nbps=") + c.stored + "\r\n"));
        Open();
        EXPECT_EQ(dlg->Control("unitKByte").checked, c.kiloBytes);
        EXPECT_EQ(dlg->Control("unitKbps").checked, !c.kiloBytes);
        dlg->OnClick("okButton");
        EXPECT_TRUE(IniHasLine(c.saved));
        EXPECT_EQ(CurrentSettings().options.unitFactor, c.kiloBytes ? 1 : 8);
        dlg = nullptr;
        app.reset();
    }
}

TEST_F(OptionsDialogTest, ChoosingTheOtherUnitClearsTheFirst) {
    ASSERT_TRUE(StartApp());
    Open();
    Choose("unitKbps");
    // The test set only the new option's mark, so the old one can have been cleared only by the
    // dialog's click handler.
    EXPECT_FALSE(dlg->Control("unitKByte").checked);
    dlg->OnClick("okButton");
    EXPECT_EQ(CurrentSettings().options.unitFactor, 8);
}

class OptionsDialogHistoryTest : public OptionsDialogTest {
protected:
    void SetUp() override {
        OptionsDialogTest::SetUp();
        fake.cpu.processorCount = 1;
        ASSERT_TRUE(StartApp());
        // A few samples of traffic and load, so that the ring holds something to keep.
        constexpr std::int64_t epoch = 864'000'000'000;  // the CPU clock a day after boot
        for (std::uint32_t i = 1; i <= 4; ++i) {
            fake.interfaces.rows[0].outOctets += 2000 * i;
            fake.interfaces.rows[0].inOctets += 3000;
            const std::int64_t ms = 1000 * i;
            fake.cpu.answers.push_back(platform::CpuTimes{{ms * 10000 / 2}, epoch + ms * 10000});
            fake.toolkit.Advance(1000);
        }
        ringBefore = app->Sampling().history;
        ASSERT_GT(ringBefore.Totals().send, 0);
        ASSERT_GT(ringBefore.Totals().receive, 0);
        ASSERT_GT(ringBefore.Position(), 0);
        Open();
    }
    AveragingHistory ringBefore;
};

TEST_F(OptionsDialogHistoryTest, OkWithTheSameCountKeepsTheRing) {
    Scroll("sendScale", 500);
    dlg->OnClick("okButton");
    const auto& h = app->Sampling().history;
    ASSERT_EQ(h.SlotCount(), 21u);
    for (std::size_t i = 0; i < h.SlotCount(); ++i) {
        EXPECT_EQ(h.Slot(i).send, ringBefore.Slot(i).send) << i;
        EXPECT_EQ(h.Slot(i).receive, ringBefore.Slot(i).receive) << i;
        EXPECT_EQ(h.Slot(i).cpu, ringBefore.Slot(i).cpu) << i;
    }
    EXPECT_EQ(h.Totals().send, ringBefore.Totals().send);
    EXPECT_EQ(h.Totals().receive, ringBefore.Totals().receive);
    EXPECT_EQ(h.Totals().cpu, ringBefore.Totals().cpu);
    EXPECT_EQ(h.Position(), ringBefore.Position());
    EXPECT_EQ(CurrentSettings().options.averageLastSlot, 20);
}

TEST_F(OptionsDialogHistoryTest, OkWithAnotherCountEmptiesTheRing) {
    Scroll("averageSlots", 30);
    dlg->Control("intervalList").listIndex = 3;
    dlg->OnChange("intervalList");
    dlg->OnClick("okButton");
    const auto& h = app->Sampling().history;
    EXPECT_EQ(CurrentSettings().options.averageLastSlot, 29);
    ASSERT_EQ(h.SlotCount(), 30u);
    for (std::size_t i = 0; i < h.SlotCount(); ++i) {
        const BarWidths w = h.Slot(i);
        EXPECT_TRUE(w.send == 0 && w.receive == 0 && w.cpu == 0) << "slot " << i;
    }
    EXPECT_EQ(h.Totals().send, 0);
    EXPECT_EQ(h.Totals().receive, 0);
    EXPECT_EQ(h.Totals().cpu, 0);
    EXPECT_EQ(h.Position(), 0);
    EXPECT_EQ(app->SamplingTimer().Interval(), 2000) << "restarted at the chosen interval";
    EXPECT_TRUE(IniHasLine("SoeAve= 29"));
}

TEST_F(OptionsDialogTest, OkRecoloursOnlyWhenAColourChanged) {
    const Colour picked = Rgb(10, 200, 30);
    struct Case {
        const char* box;  // nullptr: no colour picked, other settings edited
        const char* key;
    };
    const Case cases[] = {{nullptr, nullptr},       {"backgroundColour", "base"}, {"receiveColour", "rece"},
                          {"sendColour", "send"},   {"cpuColour", "cpu"},         {"textColour", "text"},
                          {"memoryColour", "mem"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.box ? c.box : "none");
        fake.files.files.clear();
        ASSERT_TRUE(StartApp());
        Open();
        Scroll("sendScale", 300);
        Scroll("offsetX", 5);
        Choose("unitKbps");
        if (c.box) {
            dialogs.colourAnswers.push_back(picked);
            dlg->OnClick(c.box);
            EXPECT_EQ(dlg->Control(c.box).colour, picked);
        }
        auto& s = Strip();
        const Colour background = s.Desc().background;
        const auto from = CallsSoFar();
        dlg->OnClick("okButton");
        const auto calls = CallsSince(from);
        EXPECT_EQ(HasCall(calls, "hide strip"), c.box != nullptr);
        EXPECT_TRUE(s.Window().IsVisible());
        auto is = [&](const char* box, Colour design) { return c.box && std::string(c.box) == box ? picked : design; };
        const Colour bg = is("backgroundColour", background);
        EXPECT_EQ(s.Desc().background, bg);
        EXPECT_EQ(StripElement("topEdge").colour, ShadeColor(bg, 2, ShadeMode::Lighten));
        EXPECT_EQ(StripElement("bottomEdge").colour, ShadeColor(bg, 2, ShadeMode::Darken));
        EXPECT_EQ(StripElement("memoryBox").colour, ShadeColor(bg, 2, ShadeMode::Darken));
        const Colour rece = is("receiveColour", Rgb(0, 255, 255));
        EXPECT_EQ(StripElement("receiveBar").colour, rece);
        EXPECT_EQ(StripElement("receivePrevious").colour, ShadeColor(rece, 2, ShadeMode::Darken));
        const Colour send = is("sendColour", Rgb(255, 0, 255));
        EXPECT_EQ(StripElement("sendBar").colour, send);
        EXPECT_EQ(StripElement("sendPrevious").colour, ShadeColor(send, 2, ShadeMode::Darken));
        const Colour cpu = is("cpuColour", Rgb(0, 255, 0));
        EXPECT_EQ(StripElement("cpuBar").colour, cpu);
        EXPECT_EQ(StripElement("cpuPrevious").colour, ShadeColor(cpu, 2, ShadeMode::Darken));
        for (const char* label : {"sendText", "receiveText", "memoryText", "cpuText"})
            EXPECT_EQ(StripElement(label).colour, is("textColour", Rgb(255, 255, 255))) << label;
        EXPECT_EQ(StripElement("memoryBar").colour, is("memoryColour", Rgb(255, 255, 0)));
        if (c.key) {
            EXPECT_TRUE(IniHasLine(std::string(c.key) + "= " + std::to_string(picked)));
        }
        dlg = nullptr;
        app.reset();
    }
}

TEST_F(OptionsDialogTest, ColourDialogAnswers) {
    struct Case {
        std::int64_t answer;
        std::int64_t picked;
    };
    const Case cases[] = {{-1, kColourCancelled},
                          {0x1000000, kColourAboveWhite},
                          {0xFFFFFF, 0xFFFFFF},
                          {0, 0},
                          {Rgb(1, 2, 3), Rgb(1, 2, 3)}};
    ASSERT_TRUE(StartApp());
    Open();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        dialogs.colourAnswers = {c.answer};
        EXPECT_EQ(dlg->PickColour(dlg->Window(), 0), c.picked);

        auto& box = dlg->Control("cpuColour");
        box.colour = Rgb(9, 9, 9);
        dialogs.colourAnswers = {c.answer};
        dialogs.calls.clear();
        dlg->OnClick("cpuColour");
        EXPECT_EQ(dialogs.calls, std::vector<std::string>{"colour options"}) << "owned by the dialog";
        EXPECT_EQ(box.colour, c.picked < 0 ? Rgb(9, 9, 9) : static_cast<Colour>(c.picked));
    }
}

TEST_F(OptionsDialogTest, ColourDialogOpensOnTheBoxColourWithTheStripsColoursAsCustomOnes) {
    ASSERT_TRUE(StartApp(
        "[Color]\r\nbase= 1\r\nsend= 2\r\nrece= 3\r\ncpu= 4\r\ntext= 5\r\nmem= 6\r\n"));
    Open();
    // Background, received, sent, CPU, font, memory: the boxes from the top.
    const std::vector<Colour> strip = {1, 3, 2, 4, 5, 6};
    const struct {
        const char* box;
        Colour shown;
    } cases[] = {{"backgroundColour", 1}, {"receiveColour", 3}, {"sendColour", 2},
                 {"cpuColour", 4},        {"textColour", 5},    {"memoryColour", 6}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.box);
        dialogs.colourAnswers = {-1};
        dlg->OnClick(c.box);
        EXPECT_EQ(dialogs.openedOn, c.shown);
        EXPECT_EQ(dialogs.openedCustom, strip);
    }
    // A colour picked earlier in this opening is where the next pick on
    // that box starts; the custom colours stay the strip's until OK.
    dialogs.colourAnswers = {Rgb(7, 8, 9), -1};
    dlg->OnClick("cpuColour");
    dlg->OnClick("cpuColour");
    EXPECT_EQ(dialogs.openedOn, Rgb(7, 8, 9));
    EXPECT_EQ(dialogs.openedCustom, strip);
}

TEST_F(OptionsDialogTest, CancelDropsPickedColoursAndEdits) {
    ASSERT_TRUE(StartApp());
    Open();
    const std::string before = IniText();
    dialogs.colourAnswers = {Rgb(1, 2, 3)};
    dlg->OnClick("backgroundColour");
    Scroll("sendScale", 900);
    Scroll("averageSlots", 40);
    const auto from = CallsSoFar();
    dlg->OnClick("cancelButton");
    EXPECT_EQ(Strip().Desc().background, Rgb(0, 0, 255));
    EXPECT_EQ(CurrentSettings().options.sendScale, 10);
    EXPECT_EQ(app->Sampling().history.SlotCount(), 21u);
    EXPECT_EQ(IniText(), before);
    EXPECT_EQ(app->PlacementTimer().Interval(), kPlacementIntervalMs);
    const auto calls = CallsSince(from);
    EXPECT_TRUE(HasCall(calls, "topmost strip"));
    EXPECT_TRUE(HasCall(calls, "destroy options"));
    EXPECT_FALSE(HasCall(calls, "hide strip"));
    EXPECT_FALSE(dlg->Loaded());
}

TEST_F(OptionsDialogTest, OkAppliesStoresAndHandsBackThePlacementTimer) {
    ASSERT_TRUE(StartApp());
    Open();
    const auto from = CallsSoFar();
    dlg->OnClick("okButton");
    const auto calls = CallsSince(from);
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.front(), "hide options");
    EXPECT_EQ(calls.back(), "destroy options");
    EXPECT_TRUE(HasCall(calls, "topmost strip"));
    EXPECT_EQ(app->PlacementTimer().Interval(), kPlacementIntervalMs);
    EXPECT_FALSE(dlg->Loaded());
    // Clicks that arrive after the unload change nothing.
    const auto afterUnload = CallsSoFar();
    dlg->OnClick("cancelButton");
    EXPECT_EQ(CallsSince(afterUnload), Calls{});
}

TEST_F(OptionsDialogTest, SavedFileAfterOk) {
    ASSERT_TRUE(StartApp());
    // Dropping start-up's file shows the order of the writes in the order
    // in which sections and keys first appear.
    fake.files.files.clear();
    // Selects the second interface, which is what puts InterFace=1 and the name lo into the
    // expected file.
    app->SelectInterface(1);
    Open();
    Scroll("receiveScale", 250);
    Scroll("offsetY", -3);
    Choose("unitKbps");
    dialogs.colourAnswers = {Rgb(0, 0, 0)};
    dlg->OnClick("textColour");
    dlg->OnClick("okButton");
    // The whole text is compared, including the blank that some numbers carry in place of a minus
    // sign: "xx= 0" but "yy=-3", while Time1 has none. The receive scale 250 appears under both
    // receVol and receMax. The blue background Rgb(0, 0, 255) is 255 * 65536 = 16711680.
    EXPECT_EQ(IniText(),
              "[ComRange]\r\nsendVol= 10\r\nreceVol= 250\r\nsendMax= 10\r\nreceMax= 250\r\n\r\n"
              "[TimeInterval]\r\nTime2= 1000\r\nTime1=100\r\n\r\n"
              "[Check]\r\nSoeAve= 20\r\nInterFace=1\r\nInterFaceName=lo\r\nbps= 8\r\nTaskDisp=0\r\n\r\n"
              "[Coord]\r\nxx= 0\r\nyy=-3\r\n\r\n"
              "[Color]\r\nbase= 16711680\r\nsend= 16711935\r\nrece= 16776960\r\ncpu= 65280\r\ntext= 0\r\n"
              "mem= 65535\r\n");
}

TEST_F(OptionsDialogTest, SavedModesFollowTheMenuMarks) {
    ASSERT_TRUE(StartApp());
    app->RunMenuCommand(MenuCommand::ToggleChase);
    app->RunMenuCommand(MenuCommand::ToggleTrayIcon);
    Open();
    dlg->OnClick("okButton");
    EXPECT_TRUE(IniHasLine("Time1=0"));
    EXPECT_TRUE(IniHasLine("TaskDisp=1"));
}

TEST_F(OptionsDialogTest, FailedWritesDoNotStopOk) {
    ASSERT_TRUE(StartApp());
    Open();
    Scroll("sendScale", 40);
    fake.files.failWrites = true;
    dlg->OnClick("okButton");
    EXPECT_EQ(CurrentSettings().options.sendScale, 40);
    EXPECT_EQ(app->PlacementTimer().Interval(), kPlacementIntervalMs);
    EXPECT_FALSE(dlg->Loaded());
    EXPECT_EQ(fake.toolkit.errors.size(), 1u) << "the failed save is told";
}

TEST_F(OptionsDialogTest, CaptionsByLanguage) {
    const std::map<std::string, std::string> japanese{
        {"sendScaleCaption", "最大送信"},
        {"receiveScaleCaption", "最大受信"},
        {"intervalFrame", "更新時間"},
        {"averageFrame", "平均間隔（サンプル）"},
        {"colourFrame", "色設定"},
        {"unitFrame", "数値表示単位"},
        {"backgroundColourCaption", "背景"},
        {"receiveColourCaption", "受信"},
        {"sendColourCaption", "送信"},
        {"cpuColourCaption", "CPU"},
        {"memoryColourCaption", "メモリー"},
        {"textColourCaption", "文字"},
        {"positionFrame", "表示位置調整"},
        {"offsetXCaption", "横"},
        {"offsetYCaption", "縦"},
    };
    const std::map<std::string, std::string> same{
        {"okButton", "OK"},            {"cancelButton", "Cancel"}, {"sendScaleUnit", "KByte"},
        {"receiveScaleUnit", "KByte"}, {"unitKByte", "KByte"},     {"unitKbps", "Kbps"},
    };
    for (const bool ja : {true, false}) {
        SCOPED_TRACE(ja ? "Japanese" : "English");
        fake.files.files.clear();
        dialogs.japanese = ja;
        ASSERT_TRUE(StartApp());
        Open();
        if (ja) {
            for (const auto& [name, caption] : japanese) EXPECT_EQ(Caption(name.c_str()), caption) << name;
        } else {
            ASSERT_EQ(kEnglishCaptions.size(), japanese.size());
            for (const auto& e : kEnglishCaptions)
                EXPECT_EQ(Caption(std::string(e.control).c_str()), e.caption) << e.control;
            EXPECT_EQ(Caption("receiveColourCaption"), "Received");
            EXPECT_EQ(Caption("memoryColourCaption"), "Memory");
        }
        for (const auto& [name, caption] : same) EXPECT_EQ(Caption(name.c_str()), caption) << name;
        EXPECT_EQ(dlg->Desc().caption, "Option");
        EXPECT_EQ(dlg->Control("intervalList").items.front(), "0.5seq");
        dlg = nullptr;
        app.reset();
    }
}

TEST_F(OptionsDialogTest, ShowingAgainOnlyBringsItToTheFront) {
    ASSERT_TRUE(StartApp());
    Open();
    Scroll("sendScale", 700);
    // Changes the language under an open dialog, so a Show that loaded it again would give itself
    // away in the captions.
    dialogs.japanese = true;
    const auto from = CallsSoFar();
    // Passes options whose send scale is still 10. A loaded dialog must ignore them, or the
    // unsaved edit of 700 would be lost.
    dlg->Show(CurrentSettings().options);
    dlg->BringToFront();
    EXPECT_EQ(CallsSince(from), (Calls{"front options", "front options"}));
    EXPECT_EQ(dlg->Control("sendScale").value, 700);
    EXPECT_EQ(Caption("sendScaleValue"), "700");
    EXPECT_EQ(Caption("sendScaleCaption"), "Sent") << "the language is chosen once";
}

TEST_F(OptionsDialogTest, TitleBarCloseActsAsCancelOtherClosesOnlyUnload) {
    struct Case {
        platform::CloseReason reason;
        std::int32_t placementAfter;
    };
    const Case cases[] = {{platform::CloseReason::User, 100},
                          {platform::CloseReason::Code, 0},
                          {platform::CloseReason::Session, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.reason));
        fake.files.files.clear();
        ASSERT_TRUE(StartApp());
        Open();
        Scroll("sendScale", 600);
        const std::string before = IniText();
        EXPECT_FALSE(dlg->OnQueryUnload(c.reason));
        EXPECT_FALSE(dlg->Loaded());
        EXPECT_TRUE(DialogWindow().destroyed);
        EXPECT_EQ(app->PlacementTimer().Interval(), c.placementAfter);
        EXPECT_EQ(CurrentSettings().options.sendScale, 10);
        EXPECT_EQ(IniText(), before);
        dlg = nullptr;
        app.reset();
    }
}

TEST_F(OptionsDialogTest, UnloadWhileTheColourDialogIsOpen) {
    ASSERT_TRUE(StartApp());
    Open();
    dialogs.colourAnswers = {Rgb(5, 5, 5)};
    // End runs from the strip's menu while the colour dialog waits.
    dialogs.whileOpen = [this] { dlg->Unload(); };
    // The colour dialog runs whileOpen before it returns, so the answer arrives when the options
    // dialog is already unloaded and must not be stored in the box.
    dlg->OnClick("backgroundColour");
    EXPECT_FALSE(dlg->Loaded());
    EXPECT_EQ(dlg->Control("backgroundColour").colour, Rgb(0, 0, 255));
    dlg->Unload();  // End unloads once more: nothing happens
    // Two calls to Unload, one from inside the click and one after it, must destroy the window
    // once.
    EXPECT_EQ(CallCount("destroy options"), 1);
}

// With two monitors the dialog opens in the middle of the strip's, not
// across the seam.
TEST_F(OptionsDialogTest, CentredOnTheStripsMonitor) {
    ASSERT_TRUE(StartApp());
    constexpr platform::WindowHandle kStrip = 77;
    fake.desktop.handles[&Strip().Window()] = kStrip;
    fake.desktop.windowMonitors[kStrip] = {{1024, 0, 2304, 1024}, {1024, 0, 2304, 994}};
    Open();
    const auto& d = dlg->Desc();
    EXPECT_TRUE(d.centred);
    EXPECT_EQ(d.centreLeftTw, 1024 * 15);
    EXPECT_EQ(d.centreTopTw, 0);
    EXPECT_EQ(d.centreWidthTw, 1280 * 15);
    EXPECT_EQ(d.centreHeightTw, 1024 * 15);
}

// The strip stands still while its options are edited, and moves again
// whichever way the dialog goes: hover-hide and chase must not stay off for
// the rest of the session.
TEST_F(OptionsDialogTest, PlacementResumesHoweverTheDialogCloses) {
    ASSERT_TRUE(StartApp());
    const struct {
        const char* how;
        std::function<void(OptionsDialog&)> close;
    } cases[] = {
        {"OK", [](OptionsDialog& d) { d.OnClick("okButton"); }},
        {"Cancel", [](OptionsDialog& d) { d.OnClick("cancelButton"); }},
        // Escape, the title bar's close button and the window manager's close.
        {"a close by the user", [](OptionsDialog& d) { d.OnQueryUnload(platform::CloseReason::User); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        Open();
        ASSERT_NE(dlg, nullptr);
        EXPECT_EQ(app->PlacementTimer().Interval(), 0);
        c.close(*dlg);
        EXPECT_FALSE(dlg->Loaded());
        EXPECT_EQ(app->PlacementTimer().Interval(), kPlacementIntervalMs);
    }
}

}  // namespace
}  // namespace hemu
