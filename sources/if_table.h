#pragma once
// The program's rules over the machine's interfaces: which one the chooser
// preselects and a first run monitors, how a remembered one is found again,
// and what the chooser's lines say.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/if_source.h"

namespace hemu {

using platform::IfInfo;
using platform::IfKind;

// What a chooser line adds to the name of an interface that is down.
inline constexpr std::string_view kDownMark = " (down)";
std::string ChooserListLine(const IfInfo& info);
// One line per interface; line k is interface k.
std::vector<std::string> ChooserListLines(const std::vector<IfInfo>& interfaces);

// The first interface called `name`, -1 when none is (or the name is empty).
std::int16_t FindInterfaceByName(const std::vector<IfInfo>& interfaces, std::string_view name);

// The first Ethernet interface, -1 when there is none.
std::int16_t FirstEthernetRow(const std::vector<IfInfo>& interfaces);

// What a first run monitors: the default route's interface, else the first
// one that is up and not the loopback, else the first Ethernet one, else the
// first one; -1 only when there is none.
std::int16_t FirstRunInterface(const std::vector<IfInfo>& interfaces, std::optional<std::uint32_t> defaultRouteIndex);

// Where the interface monitored before a new reading of the list stands in
// it: the one called `name` (with `index` among several of that name), or,
// for a choice without a name, the one with `index`. -1 when it is gone.
std::int16_t FollowInterface(const std::vector<IfInfo>& interfaces, std::string_view name,
                             std::optional<std::uint32_t> index);

// The start-up load: reads the list and replaces `interfaces` by it when it
// holds any (otherwise they stay as they were). Nothing is filtered. Returns
// the preselected position: the first Ethernet interface, -1 when none.
std::int16_t LoadInterfaceList(platform::IfSource& source, std::vector<IfInfo>& interfaces);

}  // namespace hemu
