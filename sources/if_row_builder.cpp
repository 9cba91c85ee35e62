/*
 * Encodes plain interface values as raw MIB_IFROW bytes and packs rows into one MIB_IFTABLE
 * buffer, in the layout that ParseIfTable reads back.
 */
#include "sources/if_row_builder.h"

#include <algorithm>
#include <charconv>
#include <cstring>

namespace hemu {

IfRow BuildIfRow(const IfRowValues& values) {
    IfRow row;
    row.SetIndex(values.index);
    row.SetType(values.type);
    std::vector<std::byte> descr(std::min(values.descr.size(), ifrow::kDescrSize));
    // An empty vector may hand out a null data pointer, which memcpy does not accept even for zero
    // bytes.
    if (!descr.empty()) std::memcpy(descr.data(), values.descr.data(), descr.size());
    row.SetDescr(descr);
    row.SetDescrLen(values.descrLen.value_or(static_cast<std::uint32_t>(descr.size())));
    // The mask spells out the wrap: 0x100000005 octets are stored as 5.
    row.SetInOctets(static_cast<std::uint32_t>(values.inOctets & 0xFFFFFFFFu));
    row.SetOutOctets(static_cast<std::uint32_t>(values.outOctets & 0xFFFFFFFFu));
    row.SetOperStatus(values.operStatus);
    row.SetAdminStatus(values.adminStatus);
    return row;
}

std::vector<std::byte> BuildIfTable(std::span<const IfRow> rows) {
    // Two rows need 4 + 2 * 860 = 1724 bytes, with row 1 at offset 864.
    std::vector<std::byte> table(IfTableSize(rows.size()), std::byte{0});
    WriteU32(table, 0, static_cast<std::uint32_t>(rows.size()));
    for (std::size_t k = 0; k < rows.size(); ++k)
        std::memcpy(table.data() + IfTableRowOffset(k), rows[k].Bytes().data(), platform::kIfRowSize);
    return table;
}

std::vector<std::byte> BuildIfTable(std::span<const IfRowValues> rows) {
    std::vector<IfRow> built;
    built.reserve(rows.size());
    for (const auto& values : rows) built.push_back(BuildIfRow(values));
    return BuildIfTable(built);
}

}  // namespace hemu
