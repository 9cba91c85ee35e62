#include "app/interface_watch.h"

#include <algorithm>
#include <optional>

namespace hemu {

void InterfaceWatch::Lost(platform::IfSource& source, std::int64_t) {
    if (missing_) return;
    missing_ = true;
    firstLookDue_ = true;
    backoffMicros_ = 0;
    // Listening before the first look, so that nothing can come back unheard
    // between that look and the news.
    source.WatchTable(true);
}

void InterfaceWatch::Found(platform::IfSource& source) {
    if (!missing_) return;
    missing_ = false;
    firstLookDue_ = false;
    source.WatchTable(false);
}

void InterfaceWatch::Schedule(std::int64_t nowMicros) {
    backoffMicros_ = backoffMicros_ == 0 ? kFirstBackoffMicros : std::min(2 * backoffMicros_, kLongestBackoffMicros);
    nextLookMicros_ = nowMicros + backoffMicros_;
}

bool InterfaceWatch::LookNow(platform::IfSource& source, std::int64_t nowMicros, std::string_view name) {
    if (!missing_) return false;
    // Asked every time, so the news a look makes up for is not heard again.
    const platform::IfTableNews news = source.TableNews();
    if (firstLookDue_) {
        firstLookDue_ = false;
        Schedule(nowMicros);
        return true;
    }
    switch (news) {
        case platform::IfTableNews::Changed:
            return true;
        case platform::IfTableNews::Quiet:
            return false;
        case platform::IfTableNews::Unknown:
            break;
    }
    if (nowMicros < nextLookMicros_) return false;
    Schedule(nowMicros);
    // With a thousand interfaces a reading of the table costs milliseconds;
    // asking after the one name costs a lookup.
    if (const std::optional<bool> present = source.HasInterfaceNamed(name); present && !*present) return false;
    return true;
}

}  // namespace hemu
