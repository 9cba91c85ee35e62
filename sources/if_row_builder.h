#pragma once
// Writes MIB_IFROW records and whole MIB_IFTABLEs from plain values, for
// backends that have no IP helper of their own (Linux) and for tests.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "sources/if_table.h"

namespace hemu {

// Every field not named here stays zero.
struct IfRowValues {
    std::uint32_t index = 0;
    std::uint32_t type = 0;
    std::string descr;  // raw bDescr bytes; only the first 256 are kept
    // dwDescrLen; when unset, the number of descr bytes kept.
    std::optional<std::uint32_t> descrLen;
    // The interface's counters; the row keeps their low 32 bits, as
    // dwInOctets/dwOutOctets wrap.
    std::uint64_t inOctets = 0;
    std::uint64_t outOctets = 0;
    std::uint32_t operStatus = kIfOperOperational;
    std::uint32_t adminStatus = kIfAdminUp;
};

IfRow BuildIfRow(const IfRowValues& values);
// dwNumEntries = the number of rows, then the rows in the order given.
std::vector<std::byte> BuildIfTable(std::span<const IfRow> rows);
std::vector<std::byte> BuildIfTable(std::span<const IfRowValues> rows);

}  // namespace hemu
