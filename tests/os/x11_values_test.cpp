#include "platform/linux/x11_values.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace {

using hemu::qt::x11::kPropertyLimit;
using hemu::qt::x11::PropertyCoordinate;
using hemu::qt::x11::PropertyLength;

// Items as Xlib hands them over: the low 32 bits, sign-extended or not.
TEST(X11PropertyValues, HostileItemsAreHeldToTheLimit) {
    constexpr unsigned long kMax = std::numeric_limits<unsigned long>::max();
    struct Case {
        unsigned long item;
        std::int32_t coordinate, length;
    };
    const Case cases[] = {
        {0, 0, 0},
        {1920, 1920, 1920},
        {0xFFFFFFFFul, -1, 0},   // -1 as CARD32
        {kMax, -1, 0},           // -1 sign-extended
        {0x7FFFFFFFul, kPropertyLimit, kPropertyLimit},
        {0x80000000ul, -kPropertyLimit, 0},
        {kMax - 0x7FFFFFFFul, -kPropertyLimit, 0},  // INT32_MIN sign-extended
        {static_cast<unsigned long>(kPropertyLimit), kPropertyLimit, kPropertyLimit},
        {static_cast<unsigned long>(kPropertyLimit) + 1, kPropertyLimit, kPropertyLimit},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PropertyCoordinate(c.item), c.coordinate) << std::hex << c.item;
        EXPECT_EQ(PropertyLength(c.item), c.length) << std::hex << c.item;
    }
}

// What the desktop does with them: a work area at the far corner with the
// largest size, and frame extents around a window at the screen's edge,
// stay inside 32 bits (the sanitizer build checks every step).
TEST(X11PropertyValues, TheirSumsCannotOverflow) {
    const std::int32_t left = PropertyCoordinate(0x7FFFFFFFul);
    const std::int32_t right = left + PropertyLength(0x7FFFFFFFul);
    EXPECT_EQ(right, 2 * kPropertyLimit);
    const std::int32_t windowLeft = std::numeric_limits<std::int16_t>::min();
    const std::int32_t framed = windowLeft - PropertyLength(0xFFFFFFFEul) - left;
    EXPECT_EQ(framed, windowLeft - kPropertyLimit);
}

}  // namespace
