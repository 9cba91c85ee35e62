// The Windows interface table: any bytes a GetIfTable could return parse
// safely into whole rows, whose names are their descriptions cut as the
// chooser shows them; and the two calls that fetch the table take any
// answers safely.
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/win32/win32_if_table.h"
#include "tests/fuzz/fuzz_input.h"

using hemu::fuzz::Check;

namespace {

// A double-byte code page: a byte from 0x80 up starts a two-byte character.
std::string DoubleByte(std::span<const std::byte> bytes) {
    std::string text;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (std::to_integer<unsigned>(bytes[i]) >= 0x80 && i + 1 < bytes.size()) {
            text += "\xE5\x85\xA8";
            ++i;
        } else {
            text.push_back(std::to_integer<char>(bytes[i]));
        }
    }
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace hemu::win32;
    const std::span<const std::byte> table(reinterpret_cast<const std::byte*>(data), size);
    const auto rows = ParseIfTable(table, DoubleByte);
    Check(IfTableSize(rows.size()) <= (size < kTableHeaderSize ? kTableHeaderSize : size));
    for (const auto& row : rows) Check(row.name.find('\0') == std::string::npos);

    // Each row's name is the start of its whole converted description.
    for (std::size_t k = 0; k < rows.size(); ++k) {
        const auto descr = table.subspan(IfTableRowOffset(k) + ifrow::kDescr, ifrow::kDescrSize);
        Check(DoubleByte(descr).starts_with(rows[k].name));
    }

    // The same bytes as the answers of the two calls: the first four as the
    // size the query reports, the rest as the table the read writes.
    hemu::fuzz::Input in(data, size);
    const auto raw = in.Take<std::uint32_t>();
    const std::string_view rest = in.Rest();
    // Sizes near the rest's, where the calls' outcomes differ; with the top
    // bit set, any size, for the refusal of absurd ones (which allocates
    // nothing, where a size just under the limit would allocate 28 MB).
    const std::uint32_t reported =
        (raw & 0x80000000u) != 0 ? raw : raw % static_cast<std::uint32_t>(rest.size() + 2 * ifrow::kSize);
    int calls = 0;
    const auto read = ReadIfTable([&](std::span<std::byte> buffer, std::uint32_t& room) -> std::uint32_t {
        if (++calls == 1) {
            room = reported;
            return kInsufficientBuffer;
        }
        Check(buffer.size() == reported && room == reported);
        if (rest.size() > room) {
            room = static_cast<std::uint32_t>(rest.size());
            return kInsufficientBuffer;
        }
        for (std::size_t i = 0; i < rest.size(); ++i) buffer[i] = static_cast<std::byte>(rest[i]);
        room = static_cast<std::uint32_t>(rest.size());
        return kNoError;
    });
    Check(calls <= 2);
    if (read) Check(read->size() == rest.size() && reported <= kLargestIfTable);
    return 0;
}
