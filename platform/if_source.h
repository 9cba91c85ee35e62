#pragma once
// The machine's network interfaces as the program needs them: a list of
// values for the chooser, and the octet counters of one of them for the
// sampling cycle. How a system keeps its table stays in its backend.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace hemu::platform {

// What kind of link an interface is; the first run's choice and the
// chooser's preselection go by it.
enum class IfKind {
    Ethernet,
    Wireless,
    Loopback,
    Ppp,
    Tunnel,
    Other,
};

struct IfInfo {
    // The system's index of the interface, by which its counters are read.
    std::uint32_t index = 0;
    // UTF-8: what the chooser shows and the settings remember.
    std::string name;
    IfKind kind = IfKind::Other;
    // Passes traffic: connected, or at least not known to be down.
    bool up = true;

    friend bool operator==(const IfInfo&, const IfInfo&) = default;
};

// Chooser positions are 16-bit: only this many interfaces of a list can be
// chosen, and a table beyond that is not worth reading.
inline constexpr std::size_t kMostInterfaces = 32767;

// An interface's octet counters. They only ever grow while the interface
// lives, apart from counters that wrap at 32 bits, where only the change
// modulo 2^32 means anything.
struct IfCounters {
    std::uint64_t inOctets = 0;
    std::uint64_t outOctets = 0;
    bool wrapsAt32Bits = false;

    friend bool operator==(const IfCounters&, const IfCounters&) = default;
};

// What the system says about the interface table since the last question.
enum class IfTableNews {
    Quiet,    // nothing came, went or changed, and the source would have heard
    Changed,  // something did: the table is worth reading again
    Unknown,  // the source cannot tell; the caller looks again on a timer of its own
};

class IfSource {
public:
    virtual ~IfSource() = default;

    // Every interface, in ascending index; nullopt when the table cannot be
    // read now.
    virtual std::optional<std::vector<IfInfo>> Interfaces() = 0;

    // The counters of the interface with `index`; nullopt when it cannot be
    // read (it is gone, or was never there).
    virtual std::optional<IfCounters> Counters(std::uint32_t index) = 0;

    // The index of the interface that carries the default route, or nullopt
    // when there is none or the system cannot say. Consults the routing
    // table only; nothing is sent.
    virtual std::optional<std::uint32_t> DefaultRouteIndex() { return std::nullopt; }

    // Starts (true) or stops (false) listening for changes to the table; a
    // source without such news ignores it. Only a watching source hears news.
    virtual void WatchTable(bool /*on*/) {}
    // The news since the last call, or since watching began.
    virtual IfTableNews TableNews() { return IfTableNews::Unknown; }

    // Whether an interface called `name` exists now, where the source can
    // tell that without reading the whole table; nullopt where it cannot.
    // Spares a source without news the table's reading on every look for an
    // interface that is still gone.
    virtual std::optional<bool> HasInterfaceNamed(std::string_view /*name*/) { return std::nullopt; }
};

}  // namespace hemu::platform
