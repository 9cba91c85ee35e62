#pragma once
// Local days as numbers: the traffic totals are kept per day of the user's
// calendar, and a day number is cheap to compare on every tick.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace hemu {

struct CivilDate {
    std::int32_t year = 1970;
    std::int32_t month = 1;  // 1 to 12
    std::int32_t day = 1;    // 1 to 31
};

// Days since 1970-01-01 of the proleptic Gregorian calendar, and back.
std::int32_t DayNumber(const CivilDate& date);
CivilDate DateOfDay(std::int32_t dayNumber);

// The local day at a wall-clock instant, `offsetSeconds` ahead of UTC.
std::int32_t LocalDay(std::int64_t unixMillis, std::int32_t offsetSeconds);

// The first day of the month that `dayNumber` lies in.
std::int32_t FirstDayOfMonth(std::int32_t dayNumber);

// "2027-01-02", and the day such a text names; nullopt for anything else
// (a date that does not exist, a year outside 1970 to 9999).
std::string DayText(std::int32_t dayNumber);
std::optional<std::int32_t> ParseDayText(std::string_view text);

// Division that rounds towards minus infinity: times before 1970 and
// negative offsets fall on the right side of a boundary.
constexpr std::int64_t FloorDivide(std::int64_t a, std::int64_t b) {
    const std::int64_t q = a / b;
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

}  // namespace hemu
