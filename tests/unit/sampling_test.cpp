/*
 * Checks how two counter readings become a rate, and how a rate becomes a text of at most four
 * glyphs and a gauge width of at most 16. The tests pin values worked out by hand first; the last
 * one then compares the width functions with RoundValue over whole ranges of input. The functions
 * under test are free functions taking plain values, so the tests share no state and can run in
 * any order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "common/rounding.h"
#include "strip/sampling.h"

namespace hemu::sampling {
namespace {

TEST(SamplingRate, ModularDifferenceOverElapsedTime) {
    // The result is the change per elapsed millisecond, with the change taken modulo 2^32: 3000000
    // over 1000 ms is 3000, and 0x10 minus 0xFFFFFFF0 wraps to 0x20, so 32 / 1000 = 0.032. A
    // subtraction widened to 64 bits would see a huge drop there.
    EXPECT_FLOAT_EQ(Rate(3000000, 0, 1000), 3000);
    // Across the sign boundary and across a wrap to 0 the change is the true one.
    EXPECT_FLOAT_EQ(Rate(0x80000010u, 0x7FFFFFF0u, 1000), 0.032f);
    EXPECT_FLOAT_EQ(Rate(0x10u, 0xFFFFFFF0u, 1000), 0.032f);
    EXPECT_FLOAT_EQ(Rate(0x80000000u, 0x7FFFFFFFu, 1), 1);
    // A late tick divides by the time that really passed.
    EXPECT_FLOAT_EQ(Rate(2000000, 0, 2000), 1000);
    // Without a positive time there is nothing to divide by, so the rate is 0, not infinite or
    // negative.
    EXPECT_EQ(Rate(5, 0, 0), 0);
    EXPECT_EQ(Rate(5, 0, -3), 0);
}

TEST(SamplingRate, WideCountersTakeTheirTrueChangeAndRefuseAReset) {
    constexpr std::uint64_t k2To32 = std::uint64_t{1} << 32;
    EXPECT_FLOAT_EQ(WideRate(k2To32 + 1'000'000, k2To32 - 1'000'000, 1000), 2000);
    // Ten times 2^32 is 0 modulo 2^32, so a difference taken in 32 bits would show no change here.
    EXPECT_FLOAT_EQ(WideRate(11 * k2To32, k2To32, 1000), static_cast<float>(10 * k2To32) / 1000);
    EXPECT_FLOAT_EQ(WideRate(1'250'000'000'000, 0, 1000), 1.25e9f) << "10 Tbit/s, still a number";
    // Unlike Rate, a lower second reading is not taken as a wrap; in unsigned arithmetic 5 - 6
    // would count as 2^64 - 1 units.
    EXPECT_EQ(WideRate(5, 6, 1000), 0) << "went back: no change to use";
    EXPECT_EQ(WideRate(6, 5, 0), 0);
}

struct TextCase {
    float v;
    const char* text;
};

class SamplingText : public ::testing::TestWithParam<TextCase> {};

TEST_P(SamplingText, ShownNumber) {
    EXPECT_EQ(RateText(GetParam().v, '.'), GetParam().text);
}

// Two decimals are kept below 10, one below 100 and none above, and the rest is cut, not rounded:
// 9.999 shows 9.99. Rates count in thousands, so 15000 is 15M.
INSTANTIATE_TEST_SUITE_P(Table, SamplingText,
                         ::testing::Values(TextCase{9999.0f, "9999"}, TextCase{15000.0f, "15M"},
                                           TextCase{9998.9f, "9998"}, TextCase{123.9f, "123"},
                                           TextCase{100.0f, "100"}, TextCase{99.99f, "99.9"},
                                           TextCase{12.39f, "12.3"}, TextCase{10.0f, "10.0"},
                                           TextCase{0.057f, "0.05"}, TextCase{9.999f, "9.99"},
                                           TextCase{0.004f, "0.00"}, TextCase{0.001f, "0.00"},
                                           TextCase{0.0f, "0.00"}, TextCase{160.0f, "160"},
                                           TextCase{1000.0f, "1000"}, TextCase{5000.0f, "5000"}));

// Beyond 9999 the number keeps its four glyphs with a unit suffix; its
// digits are cut, as every number of the strip is.
INSTANTIATE_TEST_SUITE_P(Fast, SamplingText,
                         ::testing::Values(TextCase{9998.99f, "9998"}, TextCase{9999.4f, "9999"},
                                           TextCase{9999.5f, "9999"}, TextCase{9999.99f, "9999"},
                                           TextCase{10000.0f, "10M"}, TextCase{12500.0f, "12M"},
                                           TextCase{99950.0f, "99M"}, TextCase{99999.0f, "99M"},
                                           TextCase{100000.0f, "100M"}, TextCase{125000.0f, "125M"},
                                           TextCase{999950.0f, "999M"}, TextCase{999999.0f, "999M"},
                                           TextCase{1000000.0f, "1.0G"}, TextCase{1200000.0f, "1.2G"},
                                           TextCase{1250000.0f, "1.2G"}, TextCase{9999999.0f, "9.9G"},
                                           TextCase{10000000.0f, "10G"}, TextCase{999999900.0f, "999G"},
                                           TextCase{1.0e9f, "1.0T"}, TextCase{1.0e12f, "999T"},
                                           TextCase{1.0e30f, "999T"},
                                           TextCase{std::numeric_limits<float>::infinity(), "999T"}));

TEST(SamplingText, FitsFourGlyphsAtEverySpeed) {
    // Steps of 1.37 give about 130 speeds over 18 decades, most of them off the round thresholds
    // of the tables, and run on past 1e12, where the text stays at 999T.
    for (float v = 0.001f; v < 1e15f; v *= 1.37f) {
        const std::string text = RateText(v, '.');
        EXPECT_LE(text.size(), 4u) << v << " gives " << text;
    }
}

TEST(SamplingText, UsesTheLocalesDecimalMark) {
    EXPECT_EQ(RateText(12.39f, ','), "12,3");
    EXPECT_EQ(RateText(0.0f, ','), "0,00");
    EXPECT_EQ(RateText(123.9f, ','), "123");
    EXPECT_EQ(RateText(1250000.0f, ','), "1,2G");
}

TEST(SamplingWidths, SendAndReceiveGauges) {
    // Before the strip's minimum-width rules, which lift 1 to 2.
    struct {
        std::int16_t scale;
        float rate;
        std::int16_t width;
    } cases[] = {
        {10, 0.0f, 0},  {10, 0.05f, 0},  {10, 0.07f, 1},       {10, 1.0f, 2},      {10, 10.0f, 15},
        {10, 11.0f, 16}, {10, 10.1f, 16}, {1000, 1000.0f, 15}, {10, 15000.0f, 16}, {10, 10.06f, 15}, {10, 10.07f, 16},
    };
    // The width is 15 * rate / scale, raised to the next whole number unless its first decimal is
    // 0, and capped at 16. At scale 10, 10.06 gives 15.09 and stays 15, 10.07 gives 15.105 and
    // becomes 16, and 11 gives 16.5, which the cap holds at 16.
    for (const auto& c : cases) EXPECT_EQ(GaugeWidth(c.scale, c.rate), c.width) << c.scale << " " << c.rate;
    EXPECT_EQ(GaugeWidth(0, 5.0f), 0) << "a zero scale must not divide by zero";
}

TEST(SamplingWidths, CpuAndMemory) {
    // CPU takes percent * 0.16 with the gauges' rounding, then lifts 1 to 2: 1 % is 0.16, so 1, so
    // 2. Memory below rounds half up without a lift: 3 % is 0.48, so 0.
    const std::pair<std::int16_t, std::int16_t> cpu[] = {{0, 0}, {1, 2}, {13, 2}, {14, 3}, {50, 8}, {100, 16}};
    for (const auto& [percent, width] : cpu) EXPECT_EQ(CpuWidth(percent), width) << percent;
    const std::pair<std::int32_t, std::int16_t> mem[] = {{3, 0}, {4, 1}, {50, 8}, {100, 16}};
    for (const auto& [percent, width] : mem) EXPECT_EQ(MemoryWidth(percent), width) << percent;
}

TEST(SamplingWidths, MeanRoundsHalfUp) {
    EXPECT_EQ(MeanWidth(16, 21), 1);
    EXPECT_EQ(MeanWidth(16 * 21, 21), 16);
    EXPECT_EQ(MeanWidth(10, 4), 3);  // 2.5
    EXPECT_EQ(MeanWidth(9, 4), 2);   // 2.25
    EXPECT_EQ(MeanWidth(5, 0), 0);
}

// The widths take a plain-arithmetic shortcut; the exact decimal rounding
// they stand for must give the same width for every input the strip meets.
TEST(SamplingWidths, ShortcutsAgreeWithExactRounding) {
    auto exact = [](double v, RoundBias bias) { return RoundValue(v, 0, bias).ToInt64(); };
    // A single width is at most 16, so 16 * n bounds the sum of n of them.
    for (std::int32_t n = 1; n <= 101; ++n)
        for (std::int32_t sum = 0; sum <= 16 * n; ++sum)
            ASSERT_EQ(MeanWidth(sum, n), exact(static_cast<double>(sum) / n, RoundBias::HalfUp))
                << sum << "/" << n;
    for (std::int32_t percent = -200; percent <= 200; ++percent) {
        ASSERT_EQ(MemoryWidth(percent), exact(percent * 0.16, RoundBias::HalfUp)) << percent;
        const auto cpu = exact(percent * 0.16, RoundBias::UpUnlessNextZero);
        ASSERT_EQ(CpuWidth(static_cast<std::int16_t>(percent)), cpu == 1 ? 2 : cpu) << percent;
    }
    // Rates on a fine grid, and near every boundary of each scale.
    for (const int scaleValue : {1, 3, 7, 10, 30, 100, 999, 1000}) {
        const auto scale = static_cast<std::int16_t>(scaleValue);
        // The grid runs from 0 to twice the scale, which is 0 to 30 units in steps of 0.0015, so
        // it also covers the part held at 16.
        for (std::int32_t k = 0; k <= 20000; ++k) {
            const float rate = static_cast<float>(k) * static_cast<float>(scale) / 10000.0f;
            const double units = 15.0 / scale * static_cast<double>(rate);
            const auto w = exact(units, RoundBias::UpUnlessNextZero);
            ASSERT_EQ(GaugeWidth(scale, rate), w > 16 ? 16 : w) << scale << " " << rate;
        }
        for (int whole = 0; whole <= 17; ++whole) {
            // The width changes where the first decimal turns from 0 to 1, at whole + 0.1 units.
            // The cast to float may land on either side of that point, so the eight neighbouring
            // floats from there upwards are compared one by one.
            const float edge = static_cast<float>((whole + 0.1) * scale / 15.0);
            for (float r = edge, i = 0; i < 8; r = std::nextafter(r, 1e9f), ++i) {
                const double units = 15.0 / scale * static_cast<double>(r);
                const auto w = exact(units, RoundBias::UpUnlessNextZero);
                ASSERT_EQ(GaugeWidth(scale, r), w > 16 ? 16 : w) << scale << " " << r;
            }
        }
    }
}

}  // namespace
}  // namespace hemu::sampling
