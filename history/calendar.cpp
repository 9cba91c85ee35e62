#include "history/calendar.h"

#include <cstdio>

namespace hemu {

// Howard Hinnant's days_from_civil and civil_from_days: eras of 400 years,
// each year starting on 1 March so that the leap day comes last.
std::int32_t DayNumber(const CivilDate& date) {
    const std::int32_t y = date.year - (date.month <= 2 ? 1 : 0);
    const std::int32_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int32_t yearOfEra = y - era * 400;
    const std::int32_t dayOfYear = (153 * (date.month + (date.month > 2 ? -3 : 9)) + 2) / 5 + date.day - 1;
    const std::int32_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

CivilDate DateOfDay(std::int32_t dayNumber) {
    const std::int32_t z = dayNumber + 719468;
    const std::int32_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int32_t dayOfEra = z - era * 146097;
    const std::int32_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const std::int32_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const std::int32_t shiftedMonth = (5 * dayOfYear + 2) / 153;
    CivilDate date;
    date.day = dayOfYear - (153 * shiftedMonth + 2) / 5 + 1;
    date.month = shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9;
    date.year = yearOfEra + era * 400 + (date.month <= 2 ? 1 : 0);
    return date;
}

std::int32_t LocalDay(std::int64_t unixMillis, std::int32_t offsetSeconds) {
    constexpr std::int64_t kDayMillis = 86'400'000;
    return static_cast<std::int32_t>(FloorDivide(unixMillis + std::int64_t{offsetSeconds} * 1000, kDayMillis));
}

std::int32_t FirstDayOfMonth(std::int32_t dayNumber) {
    CivilDate date = DateOfDay(dayNumber);
    date.day = 1;
    return DayNumber(date);
}

std::string DayText(std::int32_t dayNumber) {
    const CivilDate d = DateOfDay(dayNumber);
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", static_cast<int>(d.year), static_cast<int>(d.month),
                  static_cast<int>(d.day));
    return text;
}

std::optional<std::int32_t> ParseDayText(std::string_view text) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
    auto number = [&](std::size_t from, std::size_t length) -> std::optional<std::int32_t> {
        std::int32_t value = 0;
        for (std::size_t i = from; i < from + length; ++i) {
            if (text[i] < '0' || text[i] > '9') return std::nullopt;
            value = value * 10 + (text[i] - '0');
        }
        return value;
    };
    const auto year = number(0, 4), month = number(5, 2), day = number(8, 2);
    if (!year || !month || !day || *year < 1970 || *month < 1 || *month > 12 || *day < 1) return std::nullopt;
    const std::int32_t dayNumber = DayNumber({*year, *month, *day});
    // A 31 April comes back as 1 May.
    const CivilDate back = DateOfDay(dayNumber);
    if (back.year != *year || back.month != *month || back.day != *day) return std::nullopt;
    return dayNumber;
}

}  // namespace hemu
