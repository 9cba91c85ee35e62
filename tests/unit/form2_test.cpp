/*
 * Exercises the options dialog at two levels: the pure conversions and control layout it is built
 * from, then the whole dialog running against fake windows, dialogs, files and timers. Each dialog
 * test starts the app, stops the placement timer, shows the dialog and plays the backend by
 * setting a control's value and calling the matching handler. Edits stay in the controls until OK
 * copies them to the app's variables, the strip and the ini text; Cancel discards them. Tests that
 * start the app several times destroy the dialog first, then the app, and clear the fake files
 * between rounds.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/module1.h"
#include "platform/fake/fake_dialogs.h"
#include "settings/form2.h"
#include "tests/unit/fixture.h"

namespace hemu {
namespace {

using platform::Colour;
using platform::Rgb;

// ---- Pure parts ------------------------------------------------------------

TEST(BitRateText, ScalesBelow130AreKilobitsAboveMegabitsRoundedUp) {
    struct Case {
        int kB;
        char mark;
        const char* text;
    };
    // Below 130 the text is kB times 8, so 129 gives 1032Kbps. From 130 on it is kB / 128, rounded
    // up to one decimal: 130 / 128 = 1.016 gives 1.1 and 1000 / 128 = 7.81 gives 7.9. The mark is
    // the decimal separator.
    const Case cases[] = {
        {10, '.', "( 80Kbps )"},   {129, '.', "( 1032Kbps )"}, {130, '.', "( 1.1Mbps )"},
        {256, '.', "( 2Mbps )"},   {1000, '.', "( 7.9Mbps )"}, {130, ',', "( 1,1Mbps )"},
        // 640 / 128 = 5 exactly: no decimal to round up.
        {640, '.', "( 5Mbps )"},   {650, '.', "( 5.1Mbps )"},
    };
    for (const auto& c : cases) EXPECT_EQ(BitRateText(c.kB, c.mark), c.text) << c.kB << " " << c.mark;
}

// The two lookups must be inverses for each listed entry, because the dialog opens by interval and
// saves by list index.
TEST(IntervalList, EveryEntryRoundTripsAndOtherIntervalsGiveTheFirst) {
    for (std::size_t i = 0; i < kIntervalList.size(); ++i) {
        EXPECT_EQ(IntervalToListIndex(kIntervalList[i].ms), static_cast<std::int16_t>(i));
        EXPECT_EQ(ListIndexToInterval(static_cast<int>(i)), kIntervalList[i].ms);
    }
    // Near misses such as 499 and 501 are not rounded to the closest entry: whatever is not listed
    // exactly maps to index 0, which is itself a valid entry.
    for (const std::int32_t ms : {0, 1, 499, 501, 1500, 10001, -1000}) EXPECT_EQ(IntervalToListIndex(ms), 0) << ms;
    // An index outside the list gives 0 ms rather than the first entry, so the two directions fall
    // back differently. Here -1 stands just below the list and 9 just past its end.
    for (const int index : {-1, 9, 100}) EXPECT_EQ(ListIndexToInterval(index), 0) << index;
}

// Tab order and build order are separate rules: the first is read from tabIndex, the second is the
// position in the controls vector.
TEST(Form2Design, FocusOrderAndParents) {
    const auto d = MakeForm2Desc();
    EXPECT_TRUE(d.dialog);
    EXPECT_TRUE(d.centred);
    EXPECT_FALSE(d.showInTaskbar);
    EXPECT_EQ(d.caption, "Option");
    EXPECT_EQ(d.widthTw, 4080);
    EXPECT_EQ(d.heightTw, 4680);

    std::vector<const platform::Control*> focusable;
    // A negative tabIndex marks a control that takes no part in the focus order, so it is left out
    // here.
    for (const auto& c : d.controls)
        if (c.tabIndex >= 0) focusable.push_back(&c);
    // A stable sort keeps build order for equal tab indexes, so a duplicate would give a
    // repeatable result.
    std::stable_sort(focusable.begin(), focusable.end(),
                     [](const auto* a, const auto* b) { return a->tabIndex < b->tabIndex; });
    std::vector<std::string> order;
    for (const auto* c : focusable) order.push_back(c->name);
    EXPECT_EQ(order, (std::vector<std::string>{"Command2", "Command1", "Combo1", "VScroll1", "VScroll2", "VScroll3",
                                               "Picture1", "Picture2", "Picture3", "Picture4", "Picture5", "VScroll4",
                                               "VScroll5", "Picture6", "Option1", "Option2"}));

    // A backend builds the controls in order, so each parent must exist first.
    std::vector<std::string> seen;
    // A name is added to the seen list only after its own parent check, so a control naming itself
    // as parent fails too.
    for (const auto& c : d.controls) {
        if (!c.parent.empty()) {
            EXPECT_NE(std::find(seen.begin(), seen.end(), c.parent), seen.end()) << c.name << " in " << c.parent;
        }
        seen.push_back(c.name);
    }
}

// ---- The dialog on the fake ----------------------------------------------

class Form2Test : public AppTest {
protected:
    // The interfaces are set up before any test calls StartApp, so the app finds them when it
    // starts.
    void SetUp() override { UseTwoInterfaces(); }
    // What "Option(&O)" does: the placement timer stops, the dialog opens.
    OptionsDialog& Open() {
        // With the interval at 0, a later reading of 100 proves that closing the dialog restarted
        // the timer.
        Strip().Timer1().SetInterval(0);
        dlg = std::make_unique<OptionsDialog>(*app, dialogs);
        dlg->Show();
        return *dlg;
    }
    // A user's change, as the backend reports it.
    void Scroll(const char* name, int value) {
        // Assigning the value runs no handler, so the change has to be reported separately;
        // without OnChange the labels would keep their old text.
        dlg->Control(name).value = value;
        dlg->OnChange(name);
    }
    // Only the chosen option is marked here. Clearing the other one is left to the dialog's click
    // handler, which is what lets a test observe it.
    void Choose(const char* option) {
        dlg->Control(option).checked = true;
        dlg->OnClick(option);
    }
    std::string Caption(const char* name) { return dlg->Control(name).caption; }
    // The downcast holds because the dialog was given the fake dialogs, whose windows are fakes.
    // It needs a dialog that has been opened.
    fake::FakeWindow& DialogWindow() { return static_cast<fake::FakeWindow&>(dlg->Window()); }

    fake::FakeDialogs& dialogs = fake.dialogs;
    // As a member of the derived fixture it is destroyed before the base fixture's members, so the
    // dialog goes before the app it was built on.
    std::unique_ptr<OptionsDialog> dlg;
};

TEST_F(Form2Test, FirstRunOpensWithTheDefaults) {
    ASSERT_TRUE(StartApp());
    Open();
    EXPECT_EQ(dlg->Control("VScroll1").value, 10);
    EXPECT_EQ(Caption("Label1"), "10");
    EXPECT_EQ(Caption("Label10"), "( 80Kbps )");
    EXPECT_EQ(dlg->Control("VScroll2").value, 10);
    EXPECT_EQ(Caption("Label2"), "10");
    EXPECT_EQ(Caption("Label11"), "( 80Kbps )");
    // The bar shows one more than the stored SoeAve: the default 20 appears as 21.
    EXPECT_EQ(dlg->Control("VScroll3").value, 21);
    EXPECT_EQ(Caption("Label7"), "21");
    const auto& list = dlg->Control("Combo1");
    // Fatal on failure, since the next line reads items[2].
    ASSERT_EQ(list.listIndex, 2);
    EXPECT_EQ(list.items[2], "1seq");
    EXPECT_TRUE(dlg->Control("Option1").checked);
    EXPECT_FALSE(dlg->Control("Option2").checked);
    EXPECT_EQ(Caption("Label15"), "0");
    EXPECT_EQ(Caption("Label16"), "0");
    const std::map<std::string, Colour> boxes{
        {"Picture1", Rgb(0, 0, 255)},   {"Picture2", Rgb(0, 255, 255)},   {"Picture3", Rgb(255, 0, 255)},
        {"Picture4", Rgb(0, 255, 0)},   {"Picture5", Rgb(255, 255, 255)}, {"Picture6", Rgb(255, 255, 0)},
    };
    for (const auto& [box, colour] : boxes) EXPECT_EQ(dlg->Control(box).colour, colour) << box;

    auto& w = DialogWindow();
    EXPECT_TRUE(w.IsVisible());
    EXPECT_TRUE(w.topmost);
    // Initial focus is on the first control of the tab order, which is Cancel.
    EXPECT_EQ(w.focus, "Command2");
    EXPECT_TRUE(dlg->Loaded());
}

TEST_F(Form2Test, StoredValuesOpenAsStored) {
    // A non-negative number is stored with a space where the minus sign would stand, hence "yy=
    // 37" beside "xx=-100". Both forms have to be read.
    ASSERT_TRUE(StartApp(
        "[ComRange]\r\nsendVol= 1000\r\nreceVol= 130\r\n[TimeInterval]\r\nTime2= 7000\r\n"
        "[Coord]\r\nxx=-100\r\nyy= 37\r\n[Check]\r\nSoeAve= 1\r\n"));
    Open();
    // 1000 is where the bar stands before it is filled: the labels still show it.
    EXPECT_EQ(Caption("Label1"), "1000");
    EXPECT_EQ(Caption("Label10"), "( 7.9Mbps )");
    EXPECT_EQ(Caption("Label2"), "130");
    EXPECT_EQ(Caption("Label11"), "( 1.1Mbps )");
    // The interval 7000 is found at index 7 of the list.
    EXPECT_EQ(dlg->Control("Combo1").listIndex, 7);
    EXPECT_EQ(Caption("Label15"), "-100");
    EXPECT_EQ(Caption("Label16"), "37");
    // SoeAve 1 is shown as 2, by the same offset of one as the default.
    EXPECT_EQ(Caption("Label7"), "2");
}

TEST_F(Form2Test, ValuesBeyondTheBarsOpenAtTheNearestEnd) {
    ASSERT_TRUE(StartApp());
    // Set directly in the variables after start-up, so the out-of-range values meet the dialog and
    // not the reading of the file.
    app->Vars().xx = 150;
    app->Vars().sendVol = 5;
    Open();
    EXPECT_EQ(dlg->Control("VScroll4").value, 100);
    EXPECT_EQ(Caption("Label15"), "100");
    EXPECT_EQ(dlg->Control("VScroll1").value, 10);
    // OK reads the bars, so the clamped positions replace the original values: 150 becomes 100 and
    // 5 becomes 10, although nothing was scrolled.
    dlg->OnClick("Command1");
    EXPECT_EQ(app->Vars().xx, 100);
    EXPECT_EQ(app->Vars().sendVol, 10);
}

TEST_F(Form2Test, ScrollChangesRewriteTheirLabels) {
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
    // The two rate bars rewrite a second label, the bit rate; the other bars have none, marked by
    // nullptr. The values straddle the change from Kbps to Mbps at 130.
    const Case cases[] = {
        {"VScroll1", 129, "Label1", "129", "Label10", "( 1032Kbps )"},
        {"VScroll1", 256, "Label1", "256", "Label10", "( 2Mbps )"},
        {"VScroll2", 130, "Label2", "130", "Label11", "( 1.1Mbps )"},
        {"VScroll2", 1000, "Label2", "1000", "Label11", "( 7.9Mbps )"},
        {"VScroll3", 60, "Label7", "60", nullptr, nullptr},
        {"VScroll4", -7, "Label15", "-7", nullptr, nullptr},
        {"VScroll5", 100, "Label16", "100", nullptr, nullptr},
    };
    for (const auto& c : cases) {
        Scroll(c.bar, c.value);
        EXPECT_EQ(Caption(c.label), c.text) << c.bar;
        if (c.rateLabel) {
            EXPECT_EQ(Caption(c.rateLabel), c.rate) << c.bar;
        }
    }
    // Nothing reaches the strip before OK.
    EXPECT_EQ(app->Vars().sendVol, 10);
    // The bar stands at 60, yet the count in use is still 20, so OK is the point where edits take
    // effect.
    EXPECT_EQ(app->Vars().SoeAve, 20);
}

// 1500 ms is not in the list. The strip runs with it all the same, and merely opening the dialog
// must not alter it.
TEST_F(Form2Test, IntervalOutsideTheListOpensAsTheFirstEntry) {
    for (const bool ok : {true, false}) {
        SCOPED_TRACE(ok ? "OK" : "Cancel");
        fake.files.files.clear();
        ASSERT_TRUE(StartApp("[TimeInterval]\r\nTime2= 1500\r\n"));
        ASSERT_EQ(Strip().Timer2().Interval(), 1500);
        Open();
        EXPECT_EQ(dlg->Control("Combo1").listIndex, 0);
        // Taken after opening, so the comparison covers just what the button does.
        const std::string before = IniText();
        dlg->OnClick(ok ? "Command1" : "Command2");
        // OK saves the entry shown, index 0, and so turns 1500 into 500. Cancel leaves both the
        // timer and the file at 1500.
        EXPECT_EQ(Strip().Timer2().Interval(), ok ? 500 : 1500);
        if (ok) {
            EXPECT_TRUE(IniHasLine("Time2= 500"));
        } else {
            EXPECT_EQ(IniText(), before);
        }
        dlg.reset();
        app.reset();
    }
}

TEST_F(Form2Test, UnitOptionFollowsBpsAndOkStoresOneOrEight) {
    struct Case {
        const char* stored;
        bool kiloBytes;
        const char* saved;
    };
    // Only 1 selects KByte. Any other stored value tried here selects Kbps and is normalised on
    // OK, so a stored 2 comes back as 8.
    const Case cases[] = {{" 1", true, "bps= 1"}, {" 2", false, "bps= 8"}, {" 8", false, "bps= 8"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        fake.files.files.clear();
        ASSERT_TRUE(StartApp(std::string("[Check]\r\nbps=") + c.stored + "\r\n"));
        Open();
        EXPECT_EQ(dlg->Control("Option1").checked, c.kiloBytes);
        EXPECT_EQ(dlg->Control("Option2").checked, !c.kiloBytes);
        dlg->OnClick("Command1");
        EXPECT_TRUE(IniHasLine(c.saved));
        EXPECT_EQ(app->Vars().bps, c.kiloBytes ? 1 : 8);
        // The dialog goes before the app it was constructed with; the next round then builds both
        // afresh.
        dlg.reset();
        app.reset();
    }
}

TEST_F(Form2Test, ChoosingTheOtherUnitClearsTheFirst) {
    ASSERT_TRUE(StartApp());
    Open();
    // Option1 starts checked and Choose leaves it so; the click handler has to clear it, or both
    // units would be selected when OK reads them.
    Choose("Option2");
    EXPECT_FALSE(dlg->Control("Option1").checked);
    dlg->OnClick("Command1");
    EXPECT_EQ(app->Vars().bps, 8);
}

// Seeds the averaging history with recognisable samples before the dialog opens, so that a test
// can tell whether OK kept or emptied it. A failed StartApp is fatal in SetUp, and the test body
// is then skipped.
class Form2HistoryTest : public Form2Test {
protected:
    void SetUp() override {
        Form2Test::SetUp();
        ASSERT_TRUE(StartApp());
        auto& h = app->Averages();
        h.send[3] = 7;
        h.receive[3] = 5;
        h.cpu[3] = 9;
        // Each sum equals the one non-zero sample in its ring, and the position is the slot after
        // it, so the seeded state is consistent.
        h.sendSum = 7;
        h.receiveSum = 5;
        h.cpuSum = 9;
        h.pos = 4;
        Open();
    }
};

TEST_F(Form2HistoryTest, OkWithTheSameCountKeepsTheRing) {
    // An unrelated setting is changed, so OK has something to apply while the count stays at 20.
    Scroll("VScroll1", 500);
    dlg->OnClick("Command1");
    const auto& h = app->Averages();
    // The ring holds SoeAve + 1 samples: 20 gives 21 slots.
    EXPECT_EQ(h.send.size(), 21u);
    EXPECT_EQ(h.send[3], 7);
    EXPECT_EQ(h.cpu[3], 9);
    EXPECT_EQ(h.sendSum, 7);
    EXPECT_EQ(h.receiveSum, 5);
    EXPECT_EQ(h.pos, 4);
    EXPECT_EQ(app->Vars().SoeAve, 20);
}

TEST_F(Form2HistoryTest, OkWithAnotherCountEmptiesTheRing) {
    // Bar 30 means SoeAve 29 and a ring of 30 slots. Samples, sums and position must be reset
    // together, since old sums over an emptied ring would distort the averages.
    Scroll("VScroll3", 30);
    // Index 3 is the 2000 ms entry; a list choice is reported through OnChange, as a scroll is.
    dlg->Control("Combo1").listIndex = 3;
    dlg->OnChange("Combo1");
    dlg->OnClick("Command1");
    const auto& h = app->Averages();
    EXPECT_EQ(app->Vars().SoeAve, 29);
    for (const auto* ring : {&h.send, &h.receive, &h.cpu}) {
        EXPECT_EQ(ring->size(), 30u);
        EXPECT_TRUE(std::all_of(ring->begin(), ring->end(), [](std::int16_t v) { return v == 0; }));
    }
    EXPECT_EQ(h.sendSum, 0);
    EXPECT_EQ(h.receiveSum, 0);
    EXPECT_EQ(h.cpuSum, 0);
    EXPECT_EQ(h.pos, 0);
    EXPECT_EQ(Strip().Timer2().Interval(), 2000) << "restarted at the chosen interval";
    EXPECT_TRUE(IniHasLine("SoeAve= 29"));
}

// Each round picks at most one colour and checks the whole strip, so a box wired to the wrong
// element, or one that disturbs its neighbours, shows up. The first round edits other settings and
// picks none.
TEST_F(Form2Test, OkRecoloursOnlyWhenAColourChanged) {
    const Colour picked = Rgb(10, 200, 30);
    struct Case {
        const char* box;  // nullptr: no colour picked, other settings edited
        const char* key;
    };
    const Case cases[] = {{nullptr, nullptr},      {"Picture1", "base"}, {"Picture2", "rece"}, {"Picture3", "send"},
                          {"Picture4", "cpu"},     {"Picture5", "text"}, {"Picture6", "mem"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.box ? c.box : "none");
        fake.files.files.clear();
        ASSERT_TRUE(StartApp());
        Open();
        Scroll("VScroll1", 300);
        Scroll("VScroll4", 5);
        Choose("Option2");
        if (c.box) {
            dialogs.colourAnswers.push_back(picked);
            dlg->OnClick(c.box);
            EXPECT_EQ(dlg->Control(c.box).colour, picked);
        }
        auto& s = Strip();
        // Read before OK, because the expected shades are derived from the background that was in
        // place until then.
        const Colour background = s.Desc().background;
        const auto from = CallsSoFar();
        dlg->OnClick("Command1");
        const auto calls = CallsSince(from);
        // The strip is hidden during recolouring only, and must be visible again afterwards.
        // Without a new colour there is no hide call.
        EXPECT_EQ(HasCall(calls, "hide Form1"), c.box != nullptr);
        EXPECT_TRUE(s.Window().IsVisible());
        // Gives the expected colour of a box: the picked one if this round changed that box,
        // otherwise the design colour.
        auto is = [&](const char* box, Colour design) { return c.box && std::string(c.box) == box ? picked : design; };
        const Colour bg = is("Picture1", background);
        EXPECT_EQ(s.Desc().background, bg);
        // The lines and Shape7 are not set by a box of their own; they are shades of the
        // background and have to follow it.
        EXPECT_EQ(StripElement("Line5").colour, ShadeColor(bg, 2, 2));
        EXPECT_EQ(StripElement("Line3").colour, ShadeColor(bg, 2, 1));
        EXPECT_EQ(StripElement("Shape7").colour, ShadeColor(bg, 2, 1));
        const Colour rece = is("Picture2", Rgb(0, 255, 255));
        EXPECT_EQ(StripElement("Shape2").colour, rece);
        EXPECT_EQ(StripElement("Shape6").colour, ShadeColor(rece, 2, 1));
        const Colour send = is("Picture3", Rgb(255, 0, 255));
        EXPECT_EQ(StripElement("Shape1").colour, send);
        EXPECT_EQ(StripElement("Shape5").colour, ShadeColor(send, 2, 1));
        const Colour cpu = is("Picture4", Rgb(0, 255, 0));
        EXPECT_EQ(StripElement("Shape10").colour, cpu);
        EXPECT_EQ(StripElement("Shape11").colour, ShadeColor(cpu, 2, 1));
        for (const char* label : {"Label1", "Label2", "Label3", "Label4"})
            EXPECT_EQ(StripElement(label).colour, is("Picture5", Rgb(255, 255, 255))) << label;
        EXPECT_EQ(StripElement("Shape9").colour, is("Picture6", Rgb(255, 255, 0)));
        if (c.key) {
            // Colours are stored as decimal numbers with red in the lowest byte: 10 + 200 * 256 +
            // 30 * 65536 = 2017290.
            EXPECT_TRUE(IniHasLine(std::string(c.key) + "= " + std::to_string(picked)));
        }
        dlg.reset();
        app.reset();
    }
}

TEST_F(Form2Test, ColourDialogAnswers) {
    struct Case {
        std::int64_t answer;
        std::int64_t picked;
    };
    // 0x1000000 is one above white, 0xFFFFFF, and so the first value refused as too large. 0 is
    // black, a valid choice that must not be taken for a cancel.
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
        EXPECT_EQ(dlg->PickColor(dlg->Window()), c.picked);

        auto& box = dlg->Control("Picture4");
        box.colour = Rgb(9, 9, 9);
        // The answer is supplied again because the click opens the colour dialog a second time.
        dialogs.colourAnswers = {c.answer};
        dialogs.calls.clear();
        dlg->OnClick("Picture4");
        EXPECT_EQ(dialogs.calls, std::vector<std::string>{"colour Form2"}) << "owned by the dialog";
        // A negative result leaves the box as it was; the marker colour set above makes that
        // visible.
        EXPECT_EQ(box.colour, c.picked < 0 ? Rgb(9, 9, 9) : static_cast<Colour>(c.picked));
    }
}

TEST_F(Form2Test, CancelDropsPickedColoursAndEdits) {
    ASSERT_TRUE(StartApp());
    Open();
    const std::string before = IniText();
    dialogs.colourAnswers = {Rgb(1, 2, 3)};
    dlg->OnClick("Picture1");
    Scroll("VScroll1", 900);
    Scroll("VScroll3", 40);
    // Marked after the edits, so the recorded calls belong to Cancel alone.
    const auto from = CallsSoFar();
    dlg->OnClick("Command2");
    EXPECT_EQ(Strip().Desc().background, Rgb(0, 0, 255));
    EXPECT_EQ(app->Vars().sendVol, 10);
    EXPECT_EQ(app->Averages().send.size(), 21u);
    EXPECT_EQ(IniText(), before);
    // Cancel restarts the placement timer just as OK does; the dialog was opened with it stopped.
    EXPECT_EQ(Strip().Timer1().Interval(), 100);
    const auto calls = CallsSince(from);
    EXPECT_TRUE(HasCall(calls, "topmost Form1"));
    EXPECT_TRUE(HasCall(calls, "destroy Form2"));
    EXPECT_FALSE(HasCall(calls, "hide Form1"));
    EXPECT_FALSE(dlg->Loaded());
}

TEST_F(Form2Test, OkAppliesStoresAndHandsBackThePlacementTimer) {
    ASSERT_TRUE(StartApp());
    Open();
    const auto from = CallsSoFar();
    dlg->OnClick("Command1");
    const auto calls = CallsSince(from);
    ASSERT_FALSE(calls.empty());
    // The dialog disappears before the settings are applied and is destroyed last, after the strip
    // has been put back on top.
    EXPECT_EQ(calls.front(), "hide Form2");
    EXPECT_EQ(calls.back(), "destroy Form2");
    EXPECT_TRUE(HasCall(calls, "topmost Form1"));
    EXPECT_EQ(Strip().Timer1().Interval(), 100);
    EXPECT_FALSE(dlg->Loaded());
    // Clicks that arrive after the unload change nothing.
    Strip().Timer1().SetInterval(0);
    dlg->OnClick("Command2");
    EXPECT_EQ(Strip().Timer1().Interval(), 0);
}

TEST_F(Form2Test, SavedFileAfterOk) {
    ASSERT_TRUE(StartApp());
    // Dropping start-up's file shows the order of the writes in the order
    // in which sections and keys first appear.
    fake.files.files.clear();
    // Index 1 in the chooser is what is saved below as InterFace=1.
    app->Chooser().SetListIndex(1);
    Open();
    Scroll("VScroll2", 250);
    Scroll("VScroll5", -3);
    Choose("Option2");
    dialogs.colourAnswers = {Rgb(0, 0, 0)};
    dlg->OnClick("Picture5");
    dlg->OnClick("Command1");
    // Compared as a whole, so order, spacing and untouched defaults all count. Some keys have the
    // sign column and others, such as Time1 and TaskDisp, do not. Blue is in the high byte: the
    // base colour Rgb(0, 0, 255) is 255 * 65536 = 16711680.
    EXPECT_EQ(IniText(),
              "[ComRange]\r\nsendVol= 10\r\nreceVol= 250\r\n\r\n"
              "[TimeInterval]\r\nTime2= 1000\r\nTime1=100\r\n\r\n"
              "[Check]\r\nSoeAve= 20\r\nInterFace=1\r\nbps= 8\r\nTaskDisp=0\r\n\r\n"
              "[Coord]\r\nxx= 0\r\nyy=-3\r\n\r\n"
              "[Color]\r\nbase= 16711680\r\nsend= 16711935\r\nrece= 16776960\r\ncpu= 65280\r\ntext= 0\r\n"
              "mem= 65535\r\n");
}

TEST_F(Form2Test, SavedModesFollowTheMenuMarks) {
    ASSERT_TRUE(StartApp());
    // Both marks are flipped from their start-up state, under which the previous test saves
    // Time1=100 and TaskDisp=0.
    SetMenuChecked("WinCha", false);
    SetMenuChecked("TasDis", true);
    Open();
    dlg->OnClick("Command1");
    EXPECT_TRUE(IniHasLine("Time1=0"));
    EXPECT_TRUE(IniHasLine("TaskDisp=1"));
}

TEST_F(Form2Test, FailedWritesDoNotStopOk) {
    ASSERT_TRUE(StartApp());
    Open();
    Scroll("VScroll1", 40);
    // Switched on only now, so start-up and opening still work and just the writes made by OK
    // fail. The settings must still apply and the dialog must still close.
    fake.files.failWrites = true;
    dlg->OnClick("Command1");
    EXPECT_EQ(app->Vars().sendVol, 40);
    EXPECT_EQ(Strip().Timer1().Interval(), 100);
    EXPECT_FALSE(dlg->Loaded());
}

TEST_F(Form2Test, CaptionsByLanguage) {
    const std::map<std::string, std::string> japanese{
        {"Label5", "最大送信"}, {"Label6", "最大受信"},        {"Frame1", "更新時間"},
        {"Frame2", "平均間隔（サンプル）"}, {"Frame3", "色設定"}, {"Frame5", "数値表示単位"},
        {"Label8", "背景"},     {"Label9", "受信"},            {"Label12", "送信"},
        {"Label13", "CPU"},     {"Label19", "メモリー"},        {"Label14", "文字"},
        {"Frame4", "表示位置調整"}, {"Label18", "横"},          {"Label17", "縦"},
    };
    const std::map<std::string, std::string> same{
        {"Command1", "OK"}, {"Command2", "Cancel"}, {"Label3", "KByte"},
        {"Label4", "KByte"}, {"Option1", "KByte"},  {"Option2", "Kbps"},
    };
    for (const bool ja : {true, false}) {
        SCOPED_TRACE(ja ? "Japanese" : "English");
        fake.files.files.clear();
        // Has to be set before the dialog is shown, as the captions are chosen at that moment.
        dialogs.japanese = ja;
        ASSERT_TRUE(StartApp());
        Open();
        if (ja) {
            for (const auto& [name, caption] : japanese) EXPECT_EQ(Caption(name.c_str()), caption) << name;
        } else {
            // The size check ties the two tables together: a caption added to one language only
            // would fail here.
            ASSERT_EQ(kEnglishCaptions.size(), japanese.size());
            // The temporary string supplies the terminated pointer that Caption takes and lives
            // until the end of the statement.
            for (const auto& e : kEnglishCaptions)
                EXPECT_EQ(Caption(std::string(e.control).c_str()), e.caption) << e.control;
            // The loop above compares the dialog with its own table; these literals also pin two
            // of the texts.
            EXPECT_EQ(Caption("Label9"), "Received");
            EXPECT_EQ(Caption("Label19"), "Memory");
        }
        for (const auto& [name, caption] : same) EXPECT_EQ(Caption(name.c_str()), caption) << name;
        EXPECT_EQ(dlg->Desc().caption, "Option");
        EXPECT_EQ(dlg->Control("Combo1").items.front(), "0.5seq");
        dlg.reset();
        app.reset();
    }
}

TEST_F(Form2Test, ShowingAgainOnlyBringsItToTheFront) {
    ASSERT_TRUE(StartApp());
    Open();
    Scroll("VScroll1", 700);
    // Changed after opening, so a second Show that set the dialog up again would switch the
    // captions and reset the scrolled bar.
    dialogs.japanese = true;
    const auto from = CallsSoFar();
    dlg->Show();
    dlg->BringToFront();
    // Show on an open dialog makes the same single call as BringToFront, with no second create or
    // load.
    EXPECT_EQ(CallsSince(from), (Calls{"front Form2", "front Form2"}));
    EXPECT_EQ(dlg->Control("VScroll1").value, 700);
    EXPECT_EQ(Caption("Label1"), "700");
    EXPECT_EQ(Caption("Label5"), "Sent") << "the language is chosen once";
}

TEST_F(Form2Test, TitleBarCloseActsAsCancelOtherClosesOnlyUnload) {
    struct Case {
        platform::CloseReason reason;
        std::int32_t timer1After;
    };
    // Only a close by the user restarts the placement timer at 100. With the other reasons it
    // stays at the 0 set by Open, and in all three the edited 600 is dropped.
    const Case cases[] = {{platform::CloseReason::User, 100},
                          {platform::CloseReason::Code, 0},
                          {platform::CloseReason::Session, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.reason));
        fake.files.files.clear();
        ASSERT_TRUE(StartApp());
        Open();
        Scroll("VScroll1", 600);
        const std::string before = IniText();
        // The return value is false for each reason, and the dialog has already unloaded itself by
        // the time the call returns.
        EXPECT_FALSE(dlg->OnQueryUnload(c.reason));
        EXPECT_FALSE(dlg->Loaded());
        EXPECT_TRUE(DialogWindow().destroyed);
        EXPECT_EQ(Strip().Timer1().Interval(), c.timer1After);
        EXPECT_EQ(app->Vars().sendVol, 10);
        EXPECT_EQ(IniText(), before);
        dlg.reset();
        app.reset();
    }
}

TEST_F(Form2Test, UnloadWhileTheColourDialogIsOpen) {
    ASSERT_TRUE(StartApp());
    Open();
    dialogs.colourAnswers = {Rgb(5, 5, 5)};
    // End runs from the strip's menu while the colour dialog waits.
    dialogs.whileOpen = [this] { dlg->Unload(); };
    // The hook unloads the dialog inside this call, and the colour answer arrives afterwards. The
    // handler must notice the unload and drop the answer, so the box keeps its colour.
    dlg->OnClick("Picture1");
    EXPECT_FALSE(dlg->Loaded());
    EXPECT_EQ(dlg->Control("Picture1").colour, Rgb(0, 0, 255));
    dlg->Unload();  // End unloads once more: nothing happens
    EXPECT_EQ(CallCount("destroy Form2"), 1);
}

}  // namespace
}  // namespace hemu
