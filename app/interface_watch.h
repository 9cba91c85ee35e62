#pragma once
// Looking for the monitored interface while it is gone (an adapter pulled
// out, a VPN or container link taken down and made again): the table is read
// again only when there is reason to, on the source's news of a change, or,
// where the source has no news to give, on a back-off of 1 s, 2 s and then
// every 4 s. A tick without such a reason reads nothing.
#include <cstdint>
#include <string_view>

#include "platform/if_source.h"

namespace hemu {

class InterfaceWatch {
public:
    static constexpr std::int64_t kFirstBackoffMicros = 1'000'000;
    static constexpr std::int64_t kLongestBackoffMicros = 4'000'000;

    bool Missing() const { return missing_; }

    // The monitored interface could not be read, or none is listed for it:
    // the source starts listening, and the next tick looks once whatever it
    // hears. Further calls while missing change nothing.
    void Lost(platform::IfSource& source, std::int64_t nowMicros);
    // It is back, or the user chose another one: the source stops listening.
    void Found(platform::IfSource& source);

    // Whether this tick should read the table again to look for `name`.
    bool LookNow(platform::IfSource& source, std::int64_t nowMicros, std::string_view name);

private:
    void Schedule(std::int64_t nowMicros);

    bool missing_ = false;
    bool firstLookDue_ = false;
    std::int64_t backoffMicros_ = 0;
    std::int64_t nextLookMicros_ = 0;
};

}  // namespace hemu
