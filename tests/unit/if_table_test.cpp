/*
 * Checks the path of an interface table from raw bytes to parsed rows and the lines of a chooser
 * list. Tables are built in memory, some with a row count or a length that does not fit the bytes
 * behind it, and go either straight to ParseIfTable or through a fake source to LoadInterfaceList.
 * The list tests share a source, a row vector and a list through their fixture, and those that
 * loop over cases reset all the state a case depends on before loading. The remaining tests cover
 * byte access, the cutting of descriptions, and the reading of one row by its index, including
 * what a failed reading leaves behind.
 */
#include "sources/if_table.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "platform/fake/fake_if_source.h"
#include "sources/if_row_builder.h"

namespace hemu {
namespace {

using fake::FakeIfSource;

// The chooser's drop-down list as data.
class FakeList : public ChooserList {
public:
    // Sets the index to -1 itself, so a load that selects nothing ends at -1 without any call to
    // SetListIndex.
    void Clear() override {
        lines.clear();
        listIndex = -1;
        calls.push_back("clear");
    }
    void AddItem(const std::string& line) override {
        lines.push_back(line);
        calls.push_back("add " + line);
    }
    void SetListIndex(std::int16_t position) override {
        listIndex = position;
        calls.push_back("select " + std::to_string(position));
    }
    // Starts with a leftover line, and with index 0 below, so that a load which forgets to clear
    // the list, or leaves the selection alone, shows up in the comparisons.
    std::vector<std::string> lines{"stale line"};
    std::int16_t listIndex = 0;
    // Keeps the order of the calls as text, which the end state alone cannot show: clearing has to
    // come before the first added line.
    std::vector<std::string> calls;
};

IfRowValues Row(std::uint32_t index, std::uint32_t type, std::string descr, std::uint32_t in = 0,
                std::uint32_t out = 0) {
    IfRowValues v;
    v.index = index;
    v.type = type;
    v.descr = std::move(descr);
    v.inOctets = in;
    v.outOctets = out;
    return v;
}

// Makes a table whose stated count and real length are chosen apart. The rows carry indexes 1, 2,
// ... and the names "if1", "if2", ..., so a parsed row tells which place it came from.
// TableWithCount(3, 2, 859) claims three rows but holds two, followed by 859 bytes, one short of a
// third row of 860.
std::vector<std::byte> TableWithCount(std::uint32_t claimed, std::size_t wholeRows,
                                      std::size_t extraBytes = 0) {
    std::vector<IfRowValues> rows;
    for (std::size_t k = 0; k < wholeRows; ++k)
        rows.push_back(Row(static_cast<std::uint32_t>(k + 1), kIfTypeEthernet, "if" + std::to_string(k + 1)));
    auto table = BuildIfTable(std::span<const IfRowValues>(rows));
    // The filler is not zero, so a part of a row taken for a whole one would show up with an odd
    // index instead of passing for an empty row.
    table.resize(table.size() + extraBytes, std::byte{0x5A});
    // Must come after the build, which writes a count of its own in the first four bytes.
    WriteU32(table, 0, claimed);
    return table;
}

std::vector<std::uint32_t> Indexes(const std::vector<IfRow>& rows) {
    std::vector<std::uint32_t> out;
    for (const auto& r : rows) out.push_back(r.Index());
    return out;
}

// ---------------------------------------------------------------- records

TEST(IfRow, FieldsSitAtTheirPublishedOffsetsLittleEndian) {
    // Every byte of the four numbers is different: 0x04030201 has to lie in memory as 01 02 03 04.
    // A swapped byte order, or two fields exchanged, therefore cannot give the expected bytes by
    // chance.
    IfRowValues v = Row(0x04030201u, 0x14131211u, "eth0", 0x24232221u, 0x34333231u);
    const IfRow row = BuildIfRow(v);
    const auto& b = row.Bytes();
    const struct {
        std::size_t offset;
        std::uint8_t first;
    } fields[] = {{512, 0x01}, {516, 0x11}, {552, 0x21}, {576, 0x31}};
    // Compares the raw bytes first, and the accessors further down. If builder and accessors
    // shared the same wrong offset, a check through the accessors alone would still pass.
    for (const auto& f : fields) {
        SCOPED_TRACE(f.offset);
        for (std::size_t i = 0; i < 4; ++i)
            EXPECT_EQ(std::to_integer<int>(b[f.offset + i]), f.first + static_cast<int>(i));
    }
    EXPECT_EQ(std::to_integer<int>(b[600]), 4);  // dwDescrLen
    EXPECT_EQ(std::to_integer<char>(b[604]), 'e');
    EXPECT_EQ(std::to_integer<char>(b[607]), '0');
    EXPECT_EQ(row.Index(), 0x04030201u);
    EXPECT_EQ(row.Type(), 0x14131211u);
    EXPECT_EQ(row.InOctets(), 0x24232221u);
    EXPECT_EQ(row.OutOctets(), 0x34333231u);
    EXPECT_EQ(row.DescrLen(), 4u);
}

TEST(IfRow, FieldsTheProgramDoesNotReadTravelThroughTheTableUntouched) {
    platform::IfRowBytes raw;
    // Since 7 is odd, the pattern takes all 256 byte values before it repeats, so a copy shifted
    // by a few bytes differs from the original. It also fills the fields that have no accessor
    // here.
    for (std::size_t i = 0; i < raw.size(); ++i) raw[i] = static_cast<std::byte>((i * 7 + 3) & 0xFF);
    const std::vector<IfRow> original{IfRow(raw), IfRow(raw)};
    const auto rows = ParseIfTable(BuildIfTable(std::span<const IfRow>(original)));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].Bytes(), raw);
    EXPECT_EQ(rows[1].Bytes(), raw);
}

TEST(IfRow, LongDescriptionIsCutToTheFieldAndLeavesTheRestOfTheRowAlone) {
    // The description starts at 604 and has 256 bytes, so it ends at 859, the last byte of the
    // row. Of the 300 characters 44 are dropped, and the length field has to state the 256 that
    // were stored.
    IfRowValues v = Row(7, kIfTypeEthernet, std::string(300, 'x'));
    const IfRow row = BuildIfRow(v);
    EXPECT_EQ(row.DescrLen(), 256u);
    EXPECT_EQ(row.Index(), 7u);  // nothing spilled backwards or past the end
    EXPECT_EQ(std::to_integer<char>(row.Bytes()[859]), 'x');
}

TEST(ByteAccess, RefusesReadsAndWritesThatLeaveTheBuffer) {
    std::vector<std::byte> buf(10, std::byte{0});
    // Offset 6 is the last one that fits: four bytes from there end exactly at the buffer's size
    // of 10.
    EXPECT_TRUE(WriteU32(buf, 6, 0xDEADBEEFu));
    EXPECT_EQ(ReadU32(buf, 6), 0xDEADBEEFu);
    for (std::size_t offset :
         {std::size_t{7}, std::size_t{10}, std::size_t{11}, std::numeric_limits<std::size_t>::max() - 1}) {
        // Offset 7 misses by one byte, while 10 and 11 start at and behind the end. The largest
        // offset guards the arithmetic: adding 4 to the maximum minus 1 wraps round to 2, which a
        // plain "offset + 4 <= size" would accept.
        SCOPED_TRACE(offset);
        EXPECT_FALSE(ReadU32(buf, offset).has_value());
        EXPECT_FALSE(WriteU32(buf, offset, 1));
    }
}

// ---------------------------------------------------------------- table bytes

TEST(ParseIfTable, LoadsOnlyTheWholeRowsTheCountAndTheBytesBothAllow) {
    const struct {
        const char* what;
        std::vector<std::byte> table;
        // The expected number is the smaller of the stated count and the whole rows of 860 bytes
        // behind the first four bytes. The count is taken as signed: 0xFFFFFFFF is -1 and gives no
        // rows, while 0x7FFFFFFF is merely too large and gives the two that are there.
        std::size_t rows;
    } cases[] = {
        {"count matches", TableWithCount(3, 3), 3},
        {"count larger than the rows returned", TableWithCount(7, 3), 3},
        {"last row cut short", TableWithCount(3, 2, 859), 2},
        {"count smaller than the rows", TableWithCount(1, 3), 1},
        {"zero count", TableWithCount(0, 2), 0},
        {"negative count", TableWithCount(0xFFFFFFFFu, 2), 0},
        {"huge positive count", TableWithCount(0x7FFFFFFFu, 2), 2},
        {"count only", TableWithCount(1, 0), 0},
        {"shorter than the count", std::vector<std::byte>(3, std::byte{1}), 0},
        {"empty", {}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto rows = ParseIfTable(c.table);
        ASSERT_EQ(rows.size(), c.rows);
        // Row k comes from 4 + 860 * k: the builder numbered them 1, 2, ...
        for (std::size_t k = 0; k < rows.size(); ++k) EXPECT_EQ(rows[k].Index(), k + 1);
    }
}

// ---------------------------------------------------------------- LoadInterfaceList

class LoadInterfaceListTest : public ::testing::Test {
protected:
    // Loads into the fixture's own rows and list, so a second call in the same test starts from
    // what the first one left.
    std::int16_t Load() { return LoadInterfaceList(source, interfaces, list); }
    // Replaces the source's rows by one row for each type, numbered from 1. The row at position k
    // thus has index k + 1, which keeps a mix-up of position and index visible.
    void Deliver(std::vector<std::uint32_t> types) {
        source.rows.clear();
        for (std::size_t k = 0; k < types.size(); ++k)
            source.rows.push_back(
                Row(static_cast<std::uint32_t>(k + 1), types[k], "if" + std::to_string(k + 1)));
    }
    FakeIfSource source;
    std::vector<IfRow> interfaces;
    FakeList list;
};

TEST_F(LoadInterfaceListTest, PreselectsTheFirstEthernetRowAndListsEveryRow) {
    const struct {
        std::vector<std::uint32_t> types;
        std::int16_t selected;
    } cases[] = {
        {{24, 6, 6}, 1},     // loopback first: the first Ethernet row, not line 0
        {{24, 71, 23}, -1},  // no Ethernet: listed, nothing selected
        {{6}, 0},           {{131}, -1}, {{1, 71, 24, 23, 6}, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.types));
        interfaces.clear();
        // A new FakeList brings back the stale line and index 0, so each case proves again that
        // the load clears and selects.
        list = FakeList{};
        Deliver(c.types);
        // The returned position and the list's selection have to agree. For the types 24, 6, 6
        // both are 1, the first row of type 6.
        EXPECT_EQ(Load(), c.selected);
        EXPECT_EQ(list.listIndex, c.selected);
        ASSERT_EQ(interfaces.size(), c.types.size());
        ASSERT_EQ(list.lines.size(), c.types.size());
        for (std::size_t k = 0; k < c.types.size(); ++k) {
            EXPECT_EQ(interfaces[k].Type(), c.types[k]);
            EXPECT_EQ(list.lines[k], "if" + std::to_string(k + 1));  // line k is row k
        }
        EXPECT_EQ(list.calls.front(), "clear");
    }
}

TEST_F(LoadInterfaceListTest, AsksForTheSizeWithOneByteThenReadsWithThatSize) {
    Deliver({24, 6, 6});
    Load();
    const auto needed = static_cast<std::uint32_t>(IfTableSize(3));
    ASSERT_EQ(source.tableCalls.size(), 2u);
    EXPECT_EQ(source.tableCalls[0].bufferBytes, 1u);
    // The first call goes in with size 0 although the buffer has one byte, so it has to fail and
    // report the size needed. That size must then reach the second call both as the buffer's
    // length and as the size passed in.
    EXPECT_EQ(source.tableCalls[0].sizeIn, 0u);
    EXPECT_EQ(source.tableCalls[0].result, platform::kErrorInsufficientBuffer);
    EXPECT_EQ(source.tableCalls[0].sizeOut, needed);
    EXPECT_EQ(source.tableCalls[1].bufferBytes, needed);
    EXPECT_EQ(source.tableCalls[1].sizeIn, needed);
    EXPECT_EQ(source.tableCalls[1].result, platform::kNoError);
}

TEST_F(LoadInterfaceListTest, OversizedRowCountLoadsOnlyTheRowsReturned) {
    // The count claims nine rows and the bytes hold two. Both are Ethernet rows, so the selection
    // is position 0.
    source.rawTable = TableWithCount(9, 2);
    EXPECT_EQ(Load(), 0);
    EXPECT_EQ(Indexes(interfaces), (std::vector<std::uint32_t>{1, 2}));
    EXPECT_EQ(list.lines, (std::vector<std::string>{"if1", "if2"}));
}

TEST_F(LoadInterfaceListTest, ATableThatShrankBetweenTheCallsLoadsOnlyWhatWasWritten) {
    Deliver({24, 6, 6});
    // The second call writes one row into the larger buffer under a count that
    // still claims three: the zero-filled rest must not pass for rows.
    source.afterGetIfTable = [](FakeIfSource& s) {
        // Runs after the size query, so the buffer is already sized for three rows when this
        // one-row table is written to it. Removing the hook in the next line limits the change to
        // that one moment.
        s.rawTable = TableWithCount(3, 1);
        s.afterGetIfTable = nullptr;
    };
    Load();
    // The size reported by the second call, not the length of the buffer, limits the rows. With
    // the buffer's length, two rows of index 0 would follow row 1.
    EXPECT_EQ(Indexes(interfaces), (std::vector<std::uint32_t>{1}));
    EXPECT_EQ(list.lines.size(), 1u);
}

// Every way of loading nothing keeps the rows of before and still refills the
// list from them.
TEST_F(LoadInterfaceListTest, WhenNothingLoadsThePreviousRowsStayAndAreListedAgain) {
    struct Case {
        const char* what;
        // Changes the source after the common rows have been delivered, so that each case states
        // just its own deviation.
        void (*script)(FakeIfSource&);
        // Expected number of GetIfTable calls: 1 where the size query already ends the attempt, 2
        // where the failure or the lack of rows appears in the reading itself.
        std::size_t calls;
    };
    const Case cases[] = {
        {"size query succeeds", [](FakeIfSource& s) { s.forcedTableResults = {platform::kNoError}; }, 1},
        {"size query reports no size", [](FakeIfSource& s) { s.forcedTableResults = {87}; }, 1},
        {"second call fails",
         [](FakeIfSource& s) {
             s.afterGetIfTable = [](FakeIfSource& t) {
                 t.forcedTableResults = {31};
                 t.afterGetIfTable = nullptr;
             };
         },
         2},
        {"table grew between the calls",
         [](FakeIfSource& s) {
             // The buffer was sized for two rows and the table now needs three, so the second call
             // fails for lack of room. The load gives up there and does not chase a table that
             // keeps growing.
             s.afterGetIfTable = [](FakeIfSource& t) {
                 t.rows.push_back(Row(99, kIfTypeEthernet, "new"));
                 t.afterGetIfTable = nullptr;
             };
         },
         2},
        {"table holds no rows", [](FakeIfSource& s) { s.rows.clear(); }, 2},
        {"count only, row cut short", [](FakeIfSource& s) { s.rawTable = TableWithCount(1, 0, 500); }, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        source = FakeIfSource{};
        // Neither delivered type is Ethernet, so loading these rows by mistake would return -1.
        // The expected 1 can come from "old eth" alone.
        Deliver({24, 71});
        interfaces = {BuildIfRow(Row(5, kIfTypeLoopback, "old lo")),
                      BuildIfRow(Row(6, kIfTypeEthernet, "old eth"))};
        list = FakeList{};
        c.script(source);
        EXPECT_EQ(Load(), 1);
        EXPECT_EQ(source.tableCalls.size(), c.calls);  // never a third attempt
        EXPECT_EQ(Indexes(interfaces), (std::vector<std::uint32_t>{5, 6}));
        EXPECT_EQ(list.lines, (std::vector<std::string>{"old lo", "old eth"}));
    }
}

TEST_F(LoadInterfaceListTest, ZeroRowsAtStartUpGiveAnEmptyListWithNothingSelected) {
    Deliver({});
    EXPECT_EQ(Load(), -1);
    EXPECT_TRUE(interfaces.empty());
    EXPECT_TRUE(list.lines.empty());
    EXPECT_EQ(list.listIndex, -1);
    // The single call shows that nothing was added and that no selection was made; the -1 above
    // comes from clearing the list.
    EXPECT_EQ(list.calls, (std::vector<std::string>{"clear"}));
}

// A source that answers the size query with an absurd size.
class HugeSizeSource : public platform::IfSource {
public:
    // Ignores the buffer and answers each call alike, so just the reported size decides whether
    // the reader goes on. The counter shows whether it came back for a second call.
    std::uint32_t GetIfTable(std::span<std::byte>, std::uint32_t& size) override {
        ++calls;
        size = reported;
        return platform::kErrorInsufficientBuffer;
    }
    std::uint32_t GetIfEntry(platform::IfRowBytes&) override { return platform::kErrorNotFound; }
    std::uint32_t reported = 0;
    int calls = 0;
};

TEST(ReadIfTable, RefusesASizeBeyondTheRowsAChooserCanHold) {
    // The first value is the smallest size that has to be refused, the second the largest that 32
    // bits can state.
    for (std::uint32_t reported : {kMaxIfTableSize + 1, std::numeric_limits<std::uint32_t>::max()}) {
        SCOPED_TRACE(reported);
        HugeSizeSource source;
        source.reported = reported;
        EXPECT_FALSE(ReadIfTable(source).has_value());
        EXPECT_EQ(source.calls, 1);  // no allocation, no second call
    }
}

// ---------------------------------------------------------------- chooser lines

// A double-byte code page: a byte from 0x80 up starts a two-byte character.
class DoubleByteSource : public FakeIfSource {
public:
    std::string AnsiToText(std::span<const std::byte> bytes) const override {
        std::string text;
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            // A lead byte at the very end has no partner and is passed on as it is, so the
            // conversion does not read past the bytes.
            if (std::to_integer<unsigned>(bytes[i]) >= 0x80 && i + 1 < bytes.size()) {
                text += "\xE5\x85\xA8";  // one CJK character, three UTF-8 bytes
                ++i;
            } else {
                text.push_back(std::to_integer<char>(bytes[i]));
            }
        }
        return text;
    }
};

TEST(ChooserLine, CutsByCharactersAfterConversionAndShowsNoZeroCharacter) {
    // The length counts characters of the converted text, not bytes of the field. In the case cut
    // inside, the four bytes 82 A0 61 62 become three characters and a length of 2 keeps the first
    // two; cutting the bytes first would lose the "a". With four bytes of double-byte text and a
    // length of 4, the cut takes in two zero characters, and these are left out of the line.
    const struct {
        const char* what;
        // Some literals are written in two pieces because a hex escape takes in all hex digits
        // that follow it: "\xA0ab" would be read as one escape.
        std::string descr;
        std::uint32_t descrLen;
        std::string line;
    } cases[] = {
        {"length as is", "Intel(R) PRO/1000", 17, "Intel(R) PRO/1000"},
        {"length counts the terminating zero", "eth0", 5, "eth0"},
        {"length shorter than the text", "eth0", 2, "et"},
        {"length zero", "eth0", 0, ""},
        {"length past the field", "eth0", 1000, "eth0"},
        {"double-byte text, byte length runs into the zeros", "\x82\xA0\x82\xA2", 4,
         "\xE5\x85\xA8\xE5\x85\xA8"},
        {"double-byte cut inside",
         "\x82\xA0"
         "ab",
         2,
         "\xE5\x85\xA8"
         "a"},
        {"field full, no terminator", std::string(256, 'n'), 256, std::string(256, 'n')},
    };
    const DoubleByteSource source;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        IfRowValues v = Row(1, kIfTypeEthernet, c.descr);
        // Sets the length field apart from the text, so that the two can disagree, as with "eth0"
        // and a length of 1000.
        v.descrLen = c.descrLen;
        EXPECT_EQ(ChooserLine(BuildIfRow(v), source), c.line);
    }
}

// ---------------------------------------------------------------- GetIfEntry

TEST(ReadIfEntry, FillsTheCountersOfTheRowAskedFor) {
    FakeIfSource source;
    source.rows = {Row(1, kIfTypeLoopback, "lo", 11, 12), Row(4, kIfTypeEthernet, "eth0", 41, 42)};
    // Index 4 belongs to the second row, so taking it for a position would miss the row.
    const auto reading = ReadIfEntry(source, 4);
    EXPECT_TRUE(reading.Ok());
    EXPECT_EQ(reading.row.InOctets(), 41u);
    EXPECT_EQ(reading.row.OutOctets(), 42u);
    EXPECT_EQ(source.entryCalls, (std::vector<std::uint32_t>{4}));
}

TEST(ReadIfEntry, AVanishedIndexFailsAndBothCountersReadZero) {
    // Runs with the row left alone and with the row overwritten by the failing call. The reading
    // has to come out the same, so its zeros cannot depend on what the platform did to the buffer.
    for (bool scribble : {false, true}) {
        SCOPED_TRACE(scribble ? "platform scribbles on failure" : "row left untouched");
        FakeIfSource source;
        source.rows = {Row(1, kIfTypeLoopback, "lo", 11, 12), Row(4, kIfTypeEthernet, "eth0", 41, 42)};
        source.scribbleOnFailure = scribble;
        std::vector<IfRow> interfaces;
        FakeList list;
        ASSERT_EQ(LoadInterfaceList(source, interfaces, list), 1);
        source.rows.pop_back();  // eth0 unplugged after start-up

        // The index comes from the row loaded before the unplugging, as in a running program whose
        // list is older than the table.
        const auto reading = ReadIfEntry(source, interfaces[1].Index());
        EXPECT_FALSE(reading.Ok());
        EXPECT_EQ(reading.result, platform::kErrorNotFound);
        // The failed reading still names the interface it was for; just the counters are zero.
        EXPECT_EQ(reading.row.Index(), 4u);
        EXPECT_EQ(reading.row.InOctets(), 0u);
        EXPECT_EQ(reading.row.OutOctets(), 0u);
    }
}

}  // namespace
}  // namespace hemu
