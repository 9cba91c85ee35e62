// The rules of the Windows interface table, on its bytes: where the fields
// sit, which rows a returned table holds, the two calls that fetch it, and a
// row's description as the chooser shows it.
#include "platform/win32/win32_if_table.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace hemu::win32 {
namespace {

using platform::IfKind;

struct RowValues {
    std::uint32_t index = 0;
    std::uint32_t type = kIfTypeEthernet;
    std::string descr;  // raw bDescr bytes, at most 256
    std::optional<std::uint32_t> descrLen{};  // unset: the bytes given
    std::uint32_t operStatus = kIfOperOperational;
};

void PutDword(std::vector<std::byte>& bytes, std::size_t offset, std::uint32_t value) {
    for (std::size_t i = 0; i < 4; ++i) bytes[offset + i] = static_cast<std::byte>((value >> (8 * i)) & 0xFFu);
}

// A table as GetIfTable writes it, with `claimed` as its count (the rows
// given, when unset) and `extra` bytes after the rows.
std::vector<std::byte> Table(const std::vector<RowValues>& rows, std::optional<std::uint32_t> claimed = {},
                             std::size_t extra = 0) {
    std::vector<std::byte> table(IfTableSize(rows.size()) + extra, std::byte{0});
    PutDword(table, 0, claimed.value_or(static_cast<std::uint32_t>(rows.size())));
    for (std::size_t k = 0; k < rows.size(); ++k) {
        const std::size_t row = IfTableRowOffset(k);
        const RowValues& v = rows[k];
        PutDword(table, row + ifrow::kIndex, v.index);
        PutDword(table, row + ifrow::kType, v.type);
        PutDword(table, row + ifrow::kOperStatus, v.operStatus);
        const std::size_t n = std::min(v.descr.size(), ifrow::kDescrSize);
        PutDword(table, row + ifrow::kDescrLen, v.descrLen.value_or(static_cast<std::uint32_t>(n)));
        for (std::size_t i = 0; i < n; ++i) table[row + ifrow::kDescr + i] = static_cast<std::byte>(v.descr[i]);
    }
    return table;
}

// A single-byte code page in which every byte stands for itself.
std::string Latin(std::span<const std::byte> bytes) {
    std::string text;
    for (std::byte b : bytes) text.push_back(std::to_integer<char>(b));
    return text;
}

// A double-byte code page: a byte from 0x80 up starts a two-byte character.
std::string DoubleByte(std::span<const std::byte> bytes) {
    std::string text;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (std::to_integer<unsigned>(bytes[i]) >= 0x80 && i + 1 < bytes.size()) {
            text += "\xE5\x85\xA8";  // one CJK character, three UTF-8 bytes
            ++i;
        } else {
            text.push_back(std::to_integer<char>(bytes[i]));
        }
    }
    return text;
}

std::vector<RowValues> Numbered(std::size_t n) {
    std::vector<RowValues> rows;
    for (std::size_t k = 0; k < n; ++k)
        rows.push_back({static_cast<std::uint32_t>(k + 1), kIfTypeEthernet, "if" + std::to_string(k + 1)});
    return rows;
}

// ---------------------------------------------------------------- rows

TEST(Win32IfTable, FieldsAreReadLittleEndianFromTheirOffsets) {
    std::vector<std::byte> table = Table({{}});
    PutDword(table, IfTableRowOffset(0) + ifrow::kIndex, 0x04030201u);
    const auto rows = ParseIfTable(table, Latin);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].index, 0x04030201u);
}

TEST(Win32IfTable, TypesAndStatusesBecomeKindsAndUp) {
    const struct {
        std::uint32_t type;
        IfKind kind;
    } kinds[] = {{6, IfKind::Ethernet}, {71, IfKind::Wireless}, {24, IfKind::Loopback}, {23, IfKind::Ppp},
                 {131, IfKind::Tunnel}, {1, IfKind::Other},    {0, IfKind::Other},     {0xFFFFFFFFu, IfKind::Other}};
    for (const auto& c : kinds) EXPECT_EQ(KindOfIfType(c.type), c.kind) << c.type;
    // Non-operational, unreachable, disconnected, connecting, connected, operational.
    const bool up[] = {false, false, false, false, true, true, false};
    for (std::uint32_t status = 0; status < std::size(up); ++status)
        EXPECT_EQ(IsUpOperStatus(status), up[status]) << status;

    const auto rows = ParseIfTable(Table({{1, 24, "lo", {}, 5}, {7, 71, "wlan0", {}, 2}}), Latin);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], (platform::IfInfo{1, "lo", IfKind::Loopback, true}));
    EXPECT_EQ(rows[1], (platform::IfInfo{7, "wlan0", IfKind::Wireless, false}));
}

TEST(Win32IfTable, OnlyTheWholeRowsTheCountAndTheBytesBothAllow) {
    const struct {
        const char* what;
        std::vector<std::byte> table;
        std::size_t rows;
    } cases[] = {
        {"count matches", Table(Numbered(3)), 3},
        {"count larger than the rows returned", Table(Numbered(3), 7), 3},
        {"last row cut short", Table(Numbered(2), 3, ifrow::kSize - 1), 2},
        {"count smaller than the rows", Table(Numbered(3), 1), 1},
        {"zero count", Table(Numbered(2), 0), 0},
        {"negative count", Table(Numbered(2), 0xFFFFFFFFu), 0},
        {"huge positive count", Table(Numbered(2), 0x7FFFFFFFu), 2},
        {"count only", Table({}, 1), 0},
        {"shorter than the count", std::vector<std::byte>(3, std::byte{1}), 0},
        {"empty", {}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto rows = ParseIfTable(c.table, Latin);
        ASSERT_EQ(rows.size(), c.rows);
        // Row k comes from 4 + 860 * k: the rows were numbered 1, 2, ...
        for (std::size_t k = 0; k < rows.size(); ++k) EXPECT_EQ(rows[k].index, k + 1);
    }
}

// ---------------------------------------------------------------- descriptions

TEST(Win32IfTable, ADescriptionIsCutByCharactersAfterConversionAndShowsNoZeroCharacter) {
    const struct {
        const char* what;
        std::string descr;
        std::uint32_t descrLen;
        std::string line;
    } cases[] = {
        {"length as is", "Intel(R) PRO/1000", 17, "Intel(R) PRO/1000"},
        {"length counts the terminating zero", "eth0", 5, "eth0"},
        {"length shorter than the text", "eth0", 2, "et"},
        {"length zero", "eth0", 0, ""},
        {"length past the field", "eth0", 1000, "eth0"},
        {"double-byte text, byte length runs into the zeros", "\x82\xA0\x82\xA2", 4, "\xE5\x85\xA8\xE5\x85\xA8"},
        {"double-byte cut inside",
         "\x82\xA0"
         "ab",
         2,
         "\xE5\x85\xA8"
         "a"},
        {"field full, no terminator", std::string(256, 'n'), 256, std::string(256, 'n')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::byte> descr(ifrow::kDescrSize, std::byte{0});
        for (std::size_t i = 0; i < c.descr.size(); ++i) descr[i] = static_cast<std::byte>(c.descr[i]);
        EXPECT_EQ(DescriptionText(descr, c.descrLen, DoubleByte), c.line);
        // The same through a whole table.
        const auto rows = ParseIfTable(Table({{1, kIfTypeEthernet, c.descr, c.descrLen}}), DoubleByte);
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].name, c.line);
    }
}

TEST(Win32IfTable, TheConversionGetsAllTheFieldsBytes) {
    std::vector<std::size_t> sizes;
    const auto rows = ParseIfTable(Table({{1, kIfTypeEthernet, "eth0"}}), [&](std::span<const std::byte> bytes) {
        sizes.push_back(bytes.size());
        return Latin(bytes);
    });
    EXPECT_EQ(sizes, (std::vector<std::size_t>{ifrow::kDescrSize}));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].name, "eth0");
}

// ---------------------------------------------------------------- the two calls

// GetIfTable on a table that a test may change between the calls.
class ScriptedTable {
public:
    struct Made {
        std::size_t bufferBytes;
        std::uint32_t sizeIn;
        std::uint32_t sizeOut;
        std::uint32_t result;
    };
    std::uint32_t operator()(std::span<std::byte> buffer, std::uint32_t& size) {
        const std::uint32_t sizeIn = size;
        std::uint32_t result = kNoError;
        if (!forced.empty()) {
            result = forced.front();
            forced.erase(forced.begin());
        } else {
            const auto needed = static_cast<std::uint32_t>(table.size());
            if (sizeIn < needed || buffer.size() < table.size()) {
                result = kInsufficientBuffer;
            } else if (!table.empty()) {
                std::copy(table.begin(), table.end(), buffer.begin());
            }
            size = needed;
        }
        calls.push_back({buffer.size(), sizeIn, size, result});
        if (afterCall) {
            afterCall(*this);
            afterCall = nullptr;
        }
        return result;
    }
    GetIfTableCall AsCall() {
        return [this](std::span<std::byte> buffer, std::uint32_t& size) { return (*this)(buffer, size); };
    }

    std::vector<std::byte> table;
    // Results given instead, front first; such a call writes nothing.
    std::vector<std::uint32_t> forced;
    std::function<void(ScriptedTable&)> afterCall;
    std::vector<Made> calls;
};

TEST(Win32IfTableCalls, AsksForTheSizeWithOneByteThenReadsWithThatSize) {
    ScriptedTable source;
    source.table = Table(Numbered(3));
    const auto bytes = ReadIfTable(source.AsCall());
    ASSERT_TRUE(bytes.has_value());
    EXPECT_EQ(*bytes, source.table);
    const auto needed = static_cast<std::uint32_t>(IfTableSize(3));
    ASSERT_EQ(source.calls.size(), 2u);
    EXPECT_EQ(source.calls[0].bufferBytes, 1u);
    EXPECT_EQ(source.calls[0].sizeIn, 0u);
    EXPECT_EQ(source.calls[0].result, kInsufficientBuffer);
    EXPECT_EQ(source.calls[0].sizeOut, needed);
    EXPECT_EQ(source.calls[1].bufferBytes, needed);
    EXPECT_EQ(source.calls[1].sizeIn, needed);
    EXPECT_EQ(source.calls[1].result, kNoError);
}

TEST(Win32IfTableCalls, NothingLoadsWhenEitherCallFailsOrTheTableGrewInBetween) {
    const struct {
        const char* what;
        std::vector<std::uint32_t> forced;
        bool grows;
        std::size_t calls;
    } cases[] = {
        {"size query succeeds", {kNoError}, false, 1},
        {"size query reports no size", {87}, false, 1},
        {"second call fails", {}, false, 2},
        {"table grew between the calls", {}, true, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedTable source;
        source.table = Table(Numbered(2));
        source.forced = c.forced;
        if (c.calls == 2 && !c.grows) source.afterCall = [](ScriptedTable& s) { s.forced = {31}; };
        if (c.grows) source.afterCall = [](ScriptedTable& s) { s.table = Table(Numbered(3)); };
        EXPECT_FALSE(ReadIfTable(source.AsCall()).has_value());
        EXPECT_EQ(source.calls.size(), c.calls) << "never a third attempt";
    }
}

TEST(Win32IfTableCalls, ATableThatShrankBetweenTheCallsGivesOnlyWhatWasWritten) {
    ScriptedTable source;
    source.table = Table(Numbered(3));
    // The second call writes one row into the larger buffer under a count that
    // still claims three: the zero-filled rest must not pass for rows.
    source.afterCall = [](ScriptedTable& s) { s.table = Table(Numbered(1), 3); };
    const auto bytes = ReadIfTable(source.AsCall());
    ASSERT_TRUE(bytes.has_value());
    EXPECT_EQ(bytes->size(), IfTableSize(1));
    EXPECT_EQ(ParseIfTable(*bytes, Latin).size(), 1u);
}

TEST(Win32IfTableCalls, RefusesASizeBeyondTheRowsAChooserCanHold) {
    for (std::uint32_t reported : {kLargestIfTable + 1, std::numeric_limits<std::uint32_t>::max()}) {
        SCOPED_TRACE(reported);
        int calls = 0;
        const auto bytes = ReadIfTable([&](std::span<std::byte>, std::uint32_t& size) {
            ++calls;
            size = reported;
            return kInsufficientBuffer;
        });
        EXPECT_FALSE(bytes.has_value());
        EXPECT_EQ(calls, 1) << "no allocation, no second call";
    }
}

}  // namespace
}  // namespace hemu::win32
