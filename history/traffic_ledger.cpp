#include "history/traffic_ledger.h"

#include <limits>

#include "history/calendar.h"

namespace hemu {

namespace {

// A count this large takes centuries of traffic; it stops rather than wraps.
std::uint64_t Plus(std::uint64_t total, std::uint64_t more) {
    return more > std::numeric_limits<std::uint64_t>::max() - total ? std::numeric_limits<std::uint64_t>::max()
                                                                   : total + more;
}

}  // namespace

TrafficLedger::Days& TrafficLedger::DaysOf(std::string_view interfaceName) {
    if (const auto it = interfaces_.find(interfaceName); it != interfaces_.end()) return it->second;
    return interfaces_.emplace(std::string(interfaceName), Days{}).first->second;
}

void TrafficLedger::Add(std::string_view interfaceName, std::int32_t day, std::uint64_t sent, std::uint64_t received) {
    if (sent == 0 && received == 0) return;
    Days& days = DaysOf(interfaceName);
    // Almost always today, the last day of the map.
    DayBytes& bytes = !days.empty() && days.rbegin()->first == day ? days.rbegin()->second : days[day];
    bytes.sent = Plus(bytes.sent, sent);
    bytes.received = Plus(bytes.received, received);
    changed_ = true;
}

void TrafficLedger::Set(std::string_view interfaceName, std::int32_t day, DayBytes bytes) {
    DaysOf(interfaceName)[day] = bytes;
}

DayBytes TrafficLedger::Day(std::string_view interfaceName, std::int32_t day) const {
    const auto it = interfaces_.find(interfaceName);
    if (it == interfaces_.end()) return {};
    const auto found = it->second.find(day);
    return found == it->second.end() ? DayBytes{} : found->second;
}

TrafficTotals TrafficLedger::Totals(std::string_view interfaceName, std::int32_t day) const {
    TrafficTotals totals;
    totals.interfaceName = std::string(interfaceName);
    const auto it = interfaces_.find(interfaceName);
    if (it == interfaces_.end()) return totals;
    const Days& days = it->second;
    CivilDate next = DateOfDay(day);
    next = next.month == 12 ? CivilDate{next.year + 1, 1, 1} : CivilDate{next.year, next.month + 1, 1};
    const std::int32_t nextMonth = DayNumber(next);
    // The whole month, also a day after today that a change of time zone
    // westwards left behind.
    for (auto d = days.lower_bound(FirstDayOfMonth(day)); d != days.end() && d->first < nextMonth; ++d) {
        totals.sentThisMonth = Plus(totals.sentThisMonth, d->second.sent);
        totals.receivedThisMonth = Plus(totals.receivedThisMonth, d->second.received);
        if (d->first == day) {
            totals.sentToday = d->second.sent;
            totals.receivedToday = d->second.received;
        }
    }
    return totals;
}

void TrafficLedger::DropOldDays(std::int32_t today) {
    const std::int32_t firstKept = today - (kDaysKept - 1);
    for (auto it = interfaces_.begin(); it != interfaces_.end();) {
        Days& days = it->second;
        const auto firstKeptDay = days.lower_bound(firstKept);
        if (firstKeptDay != days.begin()) {
            days.erase(days.begin(), firstKeptDay);
            changed_ = true;
        }
        it = days.empty() ? interfaces_.erase(it) : std::next(it);
    }
}

}  // namespace hemu
