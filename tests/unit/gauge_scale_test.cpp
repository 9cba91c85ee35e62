// Gauge scales for fast links: the options dialog's bars past 1000 kB/s and
// their automatic top, how they are stored beside the old keys, and the
// bars they give.
#include <gtest/gtest.h>

#include <string>

#include "app/sampling_cycle.h"
#include "dialogs/gauge_scales.h"
#include "tests/unit/fixture.h"

namespace hemu {
namespace {

// Bar positions 10 to 1000 equal the scale in kB/s. Above that each fast scale takes one step of
// 10, starting at 1010, and the automatic scale comes last.
TEST(GaugeScalePositions, TheOldRangeIsItsOwnPositionAndEveryStepGoesBack) {
    for (int scale = 10; scale <= 1000; ++scale) {
        ASSERT_EQ(ScalePosition(scale), scale);
        ASSERT_EQ(ScaleAtPosition(scale), scale);
    }
    for (const auto fast : kFastScales) EXPECT_EQ(ScaleAtPosition(ScalePosition(fast)), fast) << fast;
    EXPECT_EQ(ScaleAtPosition(ScalePosition(kAutomaticScale)), kAutomaticScale);
    EXPECT_EQ(ScalePosition(kAutomaticScale), 1110);
    // A scale between two steps goes up to the next one, so that it still fits: 3000 becomes
    // position 1030 (6250) and 125001 becomes 1080. Values outside the range go to the nearest
    // end, never to the automatic step.
    const struct {
        std::int32_t scale;
        int position;
    } between[] = {{5, 10}, {1001, 1010}, {3000, 1030}, {125000, 1070}, {125001, 1080}, {9'000'000, 1100}};
    for (const auto& c : between) EXPECT_EQ(ScalePosition(c.scale), c.position) << c.scale;
}

// Up to 1000 the rate uses the old 128 divisor, so 1000 reads 7.9Mbps. Fast scales are decimal:
// 1250 * 8 = 10000 kbit/s, or 10Mbps. Their value text is cut, not rounded: 12500 gives 12M and
// 1250000 gives 1.2G.
TEST(GaugeScalePositions, LabelsOfEachKind) {
    const struct {
        int position;
        const char* value;
        const char* rate;
    } cases[] = {
        {10, "10", "( 80Kbps )"},       {129, "129", "( 1032Kbps )"},    {1000, "1000", "( 7.9Mbps )"},
        {1010, "1250", "( 10Mbps )"},   {1020, "2500", "( 20Mbps )"},    {1030, "6250", "( 50Mbps )"},
        {1040, "12M", "( 100Mbps )"},   {1060, "62M", "( 500Mbps )"},    {1070, "125M", "( 1Gbps )"},
        {1090, "625M", "( 5Gbps )"},    {1100, "1.2G", "( 10Gbps )"},    {1110, "Auto", "( automatic )"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.position);
        const auto scale = ScaleAtPosition(c.position);
        EXPECT_EQ(ScaleValueText(scale, '.'), c.value);
        EXPECT_EQ(ScaleRateText(scale, '.'), c.rate);
    }
    EXPECT_EQ(ScaleValueText(1'250'000, ','), "1,2G");
}

class GaugeScaleTest : public AppTest {
protected:
    void SetUp() override { UseTwoInterfaces(); }
    void OpenDialog() {
        app->RunMenuCommand(MenuCommand::Options);
        dlg = app->OpenOptionsDialog();
        ASSERT_NE(dlg, nullptr);
    }
    void Scroll(const char* bar, int value) {
        dlg->Control(bar).value = value;
        dlg->OnChange(bar);
    }
    void Tick() {
        cpuMs_ += 1000;
        fake.cpu.answers.push_back(platform::CpuTimes{{cpuMs_ * 5000}, kEpoch + cpuMs_ * 10000});
        fake.toolkit.Advance(1000);
    }
    double Width(const char* element) { return StripElement(element).width; }

    static constexpr std::int64_t kEpoch = 864'000'000'000;  // the CPU clock a day after boot
    std::int64_t cpuMs_ = 0;
    OptionsDialog* dlg = nullptr;
};

TEST_F(GaugeScaleTest, AFileFromBeforeReadsAsItDidAndGoesBackUnchanged) {
    ASSERT_TRUE(StartApp("[ComRange]\r\nsendVol= 370\r\nreceVol= 15\r\n"));
    const Options& o = CurrentSettings().options;
    EXPECT_EQ(o.sendScale, 370);
    EXPECT_EQ(o.receiveScale, 15);
    OpenDialog();
    EXPECT_EQ(dlg->Control("sendScale").value, 370);
    EXPECT_EQ(dlg->Control("receiveScale").value, 15);
    dlg->OnClick("okButton");
    EXPECT_TRUE(IniHasLine("sendVol= 370"));
    EXPECT_TRUE(IniHasLine("receVol= 15"));
    EXPECT_TRUE(IniHasLine("sendMax= 370"));
    EXPECT_TRUE(IniHasLine("receMax= 15"));
}

TEST_F(GaugeScaleTest, AFastScaleIsStoredBesideTheNearestOldOne) {
    ASSERT_TRUE(StartApp());
    OpenDialog();
    Scroll("sendScale", 1070);
    Scroll("receiveScale", 1110);
    EXPECT_EQ(dlg->Control("sendScaleValue").caption, "125M");
    EXPECT_EQ(dlg->Control("sendScaleRate").caption, "( 1Gbps )");
    EXPECT_EQ(dlg->Control("receiveScaleValue").caption, "Auto");
    EXPECT_EQ(dlg->Control("receiveScaleUnit").caption, "") << "not \"AutoKByte\"";
    EXPECT_EQ(dlg->Control("sendScaleUnit").caption, "KByte");
    dlg->OnClick("okButton");
    // An older copy reads 1000, the nearest it can show.
    EXPECT_TRUE(IniHasLine("sendVol= 1000"));
    EXPECT_TRUE(IniHasLine("sendMax= 125000"));
    EXPECT_TRUE(IniHasLine("receVol= 1000"));
    EXPECT_TRUE(IniHasLine("receMax= 0"));
    EXPECT_EQ(CurrentSettings().options.sendScale, 125000);
    EXPECT_EQ(CurrentSettings().options.receiveScale, kAutomaticScale);

    // The next run reads them back and opens the dialog at the same steps.
    const std::string file = IniText();
    AppOnFake next;
    next.UseTwoInterfaces();
    ASSERT_TRUE(next.StartApp(file));
    EXPECT_EQ(next.CurrentSettings().options.sendScale, 125000);
    EXPECT_EQ(next.CurrentSettings().options.receiveScale, kAutomaticScale);
    next.app->RunMenuCommand(MenuCommand::Options);
    EXPECT_EQ(next.app->OpenOptionsDialog()->Control("sendScale").value, 1070);
    EXPECT_EQ(next.app->OpenOptionsDialog()->Control("receiveScale").value, 1110);
    EXPECT_EQ(next.app->OpenOptionsDialog()->Control("receiveScaleUnit").caption, "");
}

TEST_F(GaugeScaleTest, TheNewKeyCountsOnlyBesideItsOwnOldValue) {
    const struct {
        const char* comRange;
        std::int32_t send;
        const char* why;
    } cases[] = {
        {"sendVol= 1000\r\nsendMax= 125000\r\n", 125000, "as stored"},
        {"sendVol= 500\r\nsendMax= 125000\r\n", 500, "an older copy set 500 since"},
        {"sendVol= 1000\r\nsendMax= 0\r\n", kAutomaticScale, "automatic"},
        {"sendVol= 40\r\nsendMax= 0\r\n", 40, "automatic, then 40 in an older copy"},
        {"sendVol= 40\r\nsendMax= 40\r\n", 40, "within the old range"},
        {"sendVol= 1000\r\nsendMax= 1250001\r\n", 1000, "beyond 10 Gbit/s"},
        {"sendVol= 10\r\nsendMax= 5\r\n", 10, "below the smallest scale"},
        {"sendVol= 1000\r\nsendMax=fast\r\n", 1000, "no number"},
        {"sendMax= 125000\r\n", 10, "no old key: its first-run value, which the new key does not match"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        AppOnFake run;
        run.UseTwoInterfaces();
        ASSERT_TRUE(run.StartApp(std::string("[ComRange]\r\n") + c.comRange));
        EXPECT_EQ(run.CurrentSettings().options.sendScale, c.send);
    }
}

TEST_F(GaugeScaleTest, AFastScaleGivesAFastLinkItsWholeBar) {
    ASSERT_TRUE(StartApp("[ComRange]\r\nsendVol= 1000\r\nsendMax= 125000\r\nreceVol= 1000\r\nreceMax= 1250000\r\n"));
    // Rates come from the difference between two samples, so this first tick sets the starting
    // point.
    Tick();
    fake.interfaces.rows[0].outOctets += 125'000'000;  // 1 Gbit/s for a second
    fake.interfaces.rows[0].inOctets += 125'000'000;
    Tick();
    // 125,000,000 octets in a second are 125000 kB/s, exactly the send scale, so the bar has its
    // full 15 units.
    EXPECT_EQ(Width("sendBar"), 15);
    EXPECT_EQ(Width("receiveBar"), 2) << "a tenth of 10 Gbit/s: 1.5 units, up to 2";
}

TEST_F(GaugeScaleTest, TheAutomaticScaleFollowsTheHighestRateOfTheLastMinute) {
    ASSERT_TRUE(StartApp("[ComRange]\r\nsendVol= 1000\r\nsendMax= 0\r\nreceVol= 10\r\n"));
    Tick();
    auto send = [&](std::uint64_t kiloBytes) {
        fake.interfaces.rows[0].outOctets += kiloBytes * 1000;
        Tick();
        return Width("sendBar");
    };
    EXPECT_EQ(send(100'000), 15) << "the peak itself";
    EXPECT_EQ(send(50'000), 8) << "half the peak: 7.5 units, up to 8";
    // The peak is 1 s old before this loop, and its 57 ticks bring that to 58 s. The next two
    // checks thus fall at 59 s and 60 s, on either side of the limit.
    for (int second = 0; second < 57; ++second) send(50'000);
    EXPECT_EQ(send(50'000), 8) << "the peak is 59 s old";
    EXPECT_EQ(send(50'000), 15) << "a minute on, half the old peak is the new one";
    // 5 of 50000 kB/s is 0.0015 of a unit, which is drawn as nothing.
    EXPECT_EQ(send(5), 0) << "a trickle beside the minute's peak";
}

// Times are in microseconds. The peak added at 6,000,000 still counts at 65,999,999 and is gone at
// exactly 66,000,000, when the scale returns to the floor of 10. The floor also holds for a peak
// of 3, and a fixed scale ignores the peaks.
TEST(GaugeScaleNow, AutomaticHasAFloorAndFixedScalesStandAsTheyAre) {
    PeakWindow peaks;
    EXPECT_EQ(GaugeScaleNow(kAutomaticScale, peaks, 0), 10) << "nothing yet: the smallest scale";
    peaks.Add(5'000'000, 3.0f);
    EXPECT_EQ(GaugeScaleNow(kAutomaticScale, peaks, 5'000'000), 10);
    peaks.Add(6'000'000, 4000.0f);
    EXPECT_EQ(GaugeScaleNow(kAutomaticScale, peaks, 6'500'000), 4000);
    EXPECT_EQ(GaugeScaleNow(kAutomaticScale, peaks, 65'999'999), 4000);
    EXPECT_EQ(GaugeScaleNow(kAutomaticScale, peaks, 66'000'000), 10) << "a minute later";
    EXPECT_EQ(GaugeScaleNow(125000, peaks, 6'500'000), 125000);
}

}  // namespace
}  // namespace hemu
