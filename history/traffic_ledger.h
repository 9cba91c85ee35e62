#pragma once
// The bytes each interface moved, per local day: what the traffic totals
// are made of. An interface has totals of its own, kept by its name, so
// monitoring another one starts its own count and coming back continues the
// old one. Only the last kDaysKept days are kept.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "history/history_point.h"

namespace hemu {

struct DayBytes {
    std::uint64_t sent = 0;
    std::uint64_t received = 0;
    friend bool operator==(const DayBytes&, const DayBytes&) = default;
};

class TrafficLedger {
public:
    static constexpr std::int32_t kDaysKept = 400;
    // Local day number (see calendar.h) to its bytes.
    using Days = std::map<std::int32_t, DayBytes>;
    using Interfaces = std::map<std::string, Days, std::less<>>;

    // Counts bytes for `day`; nothing for no bytes, so a quiet interface
    // leaves the ledger as it was.
    void Add(std::string_view interfaceName, std::int32_t day, std::uint64_t sent, std::uint64_t received);
    DayBytes Day(std::string_view interfaceName, std::int32_t day) const;
    // Today's and this month's bytes, with `day` as today.
    TrafficTotals Totals(std::string_view interfaceName, std::int32_t day) const;
    // Forgets the days that are more than kDaysKept - 1 before `today`, and
    // interfaces left with none.
    void DropOldDays(std::int32_t today);

    const Interfaces& ByInterface() const { return interfaces_; }
    // For the totals file: a day as it was read back.
    void Set(std::string_view interfaceName, std::int32_t day, DayBytes bytes);

    // Something was counted since MarkStored.
    bool Changed() const { return changed_; }
    void MarkStored() { changed_ = false; }

    friend bool operator==(const TrafficLedger& a, const TrafficLedger& b) { return a.interfaces_ == b.interfaces_; }

private:
    Days& DaysOf(std::string_view interfaceName);
    Interfaces interfaces_;
    bool changed_ = false;
};

}  // namespace hemu
