/*
 * Tests CPULoad against a scripted FakeCpuSource, together with the perf helpers that build
 * processor blocks and convert time stamps. A typical case queues answers or sets result codes on
 * the fake, calls CollectCPUData once or twice, then checks GetCPUUsage, the Error raised, or the
 * calls and buffer sizes the fake recorded. For the NT family the blocks come from
 * BuildProcessorBlock or, so that the walk is not judged by that builder alone, from the hand-laid
 * RichBlock, whose recorded offsets let the malformed-block table spoil one field at a time. The
 * Windows 9x tests script a start, open, read, close and stop sequence instead. The meter works on
 * the fake it was given, so a test may change the fake between calls, and the fake must outlive
 * the meter.
 */
#include "sources/cpu_load.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "common/error.h"
#include "platform/fake/fake_cpu_source.h"
#include "sources/perf_block.h"

namespace hemu {
namespace {

using fake::FakeCpuSource;
using perf::ProcessorIdle;
using platform::PlatformFamily;

constexpr std::int64_t kSecond = 10'000'000;           // FILETIME units
constexpr std::int64_t kT0 = 133'604'082'000'000'000;  // 2024-05-17 08:30:00 UTC
constexpr std::size_t kMiB = 1024 * 1024;

// ------------------------------------------------------------ byte helpers

std::uint64_t Get(const std::vector<std::byte>& b, std::size_t at, std::size_t width) {
    // Assembles the value from the lowest byte up, so the result does not depend on the host's
    // byte order: the bytes 00 05 51 21 give 0x21510500. The at() call throws on an offset past
    // the end, which makes a wrong offset a test failure instead of a stray read.
    std::uint64_t v = 0;
    for (std::size_t i = 0; i < width; ++i) v |= static_cast<std::uint64_t>(b.at(at + i)) << (8 * i);
    return v;
}
std::uint16_t Get16(const std::vector<std::byte>& b, std::size_t at) {
    return static_cast<std::uint16_t>(Get(b, at, 2));
}
std::uint32_t Get32(const std::vector<std::byte>& b, std::size_t at) {
    return static_cast<std::uint32_t>(Get(b, at, 4));
}
std::int64_t Get64(const std::vector<std::byte>& b, std::size_t at) {
    return static_cast<std::int64_t>(Get(b, at, 8));
}
void Put(std::vector<std::byte>& b, std::size_t at, std::uint64_t v, std::size_t width) {
    // Writes over bytes that already exist and never grows the vector, so a caller who appends has
    // to resize first, as Writer::N does.
    for (std::size_t i = 0; i < width; ++i) b.at(at + i) = static_cast<std::byte>((v >> (8 * i)) & 0xFF);
}
void Put16(std::vector<std::byte>& b, std::size_t at, std::uint16_t v) { Put(b, at, v, 2); }
void Put32(std::vector<std::byte>& b, std::size_t at, std::uint32_t v) { Put(b, at, v, 4); }

// Appends little-endian fields, so that tests can lay a block out by hand
// without going through the builder under test.
struct Writer {
    // Offsets recorded while writing are indexes into this vector, so they stay valid when it
    // grows, where pointers would not.
    std::vector<std::byte> bytes;
    std::size_t Pos() const { return bytes.size(); }
    void N(std::uint64_t v, std::size_t width) {
        // The size grows first because Put only overwrites. With 20 bytes present and width 4, the
        // vector becomes 24 long and the value lands at offset 20.
        bytes.resize(bytes.size() + width);
        Put(bytes, bytes.size() - width, v, width);
    }
    void U16(std::uint16_t v) { N(v, 2); }
    void U32(std::uint32_t v) { N(v, 4); }
    void I64(std::int64_t v) { N(static_cast<std::uint64_t>(v), 8); }
    // Adds a terminating zero after the characters, and the length fields in these blocks count
    // it: "HOST" takes 10 bytes, not 8.
    void Text(const std::u16string& s) {
        for (char16_t c : s) U16(static_cast<std::uint16_t>(c));
        U16(0);
    }
    // Rounds the size up to a multiple of 8 with zero bytes: 98 becomes 104, and 104 stays 104.
    // Alignment is counted from the start of the whole block, which suits the objects too because
    // they themselves begin at multiples of 8.
    void Align8() { bytes.resize((bytes.size() + 7) & ~std::size_t{7}); }
};

std::vector<std::byte> Block(const std::vector<ProcessorIdle>& instances, std::int64_t time) {
    // The two arguments before the time stamp are the performance counter and its frequency. They
    // are fixed here because the usage tests vary just the 100-nanosecond time and the idle
    // values.
    return perf::BuildProcessorBlock(instances, 0, kSecond, time);
}

// Offsets of the first instance of a builder block with one counter.
constexpr std::size_t kFirstInstance =
    perf::layout::kBlockSize + perf::layout::kObjectSize + perf::layout::kCounterDefinitionSize;

// A block as a real system might send it, laid out by hand: a system name in
// the header, a foreign object (which also has a counter with index 6) before
// the processor object, two counter definitions of which the second is the
// processor-time counter, and instances "0", "_Total", "1" whose counter
// blocks hold another counter before the idle time.
struct HandBlock {
    std::vector<std::byte> bytes;
    // The offsets below are filled in by RichBlock while it writes, so a test can spoil a field by
    // its role and need not repeat the arithmetic.
    std::size_t foreignObject = 0;
    std::size_t processorObject = 0;
    std::size_t userTimeDefinition = 0;
    std::size_t idleDefinition = 0;
    // Both vectors follow the order in the block, not processor numbers: index 0 is "0", 1 is
    // "_Total" and 2 is "1".
    std::vector<std::size_t> instances;
    std::vector<std::size_t> counterBlocks;
};

// Lays out 544 bytes: the header with its name takes 104, the foreign object 120 and the processor
// object 320. The last splits into 144 bytes of definitions and instances of 56, 64 and 56 bytes,
// each including its counter block. Changing any part moves the offsets that the truncation rows
// and TheUnspoiledBlockReadsWell state as plain numbers.
HandBlock RichBlock(std::int64_t idle0, std::int64_t idle1, std::int64_t time) {
    HandBlock h;
    Writer w;
    // value() throws if the time has no calendar form, so the time passed in must lie within the
    // range FileTimeToSystemTime accepts.
    const perf::SystemTime t = perf::FileTimeToSystemTime(time).value();
    // The range covers the literal's terminating zero as well. Writing it would make the signature
    // 10 bytes long and shift every later field, so it is skipped.
    for (char16_t c : u"PERF") {
        if (c != 0) w.U16(c);
    }
    w.U32(1);    // LittleEndian
    w.U32(1);    // Version
    w.U32(1);    // Revision
    w.U32(0);    // TotalByteLength, patched below
    // 88 fixed bytes plus 10 for the name make 98, padded to 104. The first object starts here, so
    // a reader that assumed a bare 88-byte header would land in the name.
    w.U32(104);  // HeaderLength: fixed part and system name
    w.U32(2);    // NumObjectTypes
    w.U32(238);  // DefaultObject
    for (std::uint16_t f :
         {t.year, t.month, t.dayOfWeek, t.day, t.hour, t.minute, t.second, t.milliseconds}) {
        w.U16(f);
    }
    w.U32(0);          // alignment
    w.I64(123456789);  // PerfTime
    w.I64(kSecond);    // PerfFreq
    w.I64(time);       // PerfTime100nSec
    w.U32(10);         // SystemNameLength
    w.U32(88);         // SystemNameOffset
    w.Text(u"HOST");
    w.Align8();

    h.foreignObject = w.Pos();
    // 104 bytes of definitions and a 16-byte counter block. The walk has to add this length to
    // reach the processor object at 104 + 120 = 224.
    w.U32(120);  // TotalByteLength
    w.U32(104);  // DefinitionLength
    w.U32(64);   // HeaderLength
    w.U32(2);    // ObjectNameTitleIndex: "System"
    for (int i = 0; i < 4; ++i) w.U32(0);
    w.U32(1);           // NumCounters
    w.U32(0);           // DefaultCounter
    w.U32(0xFFFFFFFF);  // NumInstances: PERF_NO_INSTANCES
    w.U32(0);
    w.I64(0);
    w.I64(0);
    w.U32(40);  // ByteLength
    w.U32(6);   // a counter 6 of another object, which must not be taken
    for (int i = 0; i < 7; ++i) w.U32(0);
    w.U32(8);  // CounterOffset
    w.U32(16);
    w.U32(0);
    // A value no processor row uses. It belongs to the foreign object's counter 6, which shares
    // its index with the wanted counter, so the index alone cannot identify the idle time.
    w.I64(999);

    h.processorObject = w.Pos();
    w.U32(0);    // TotalByteLength, patched below
    w.U32(144);  // DefinitionLength: header and two definitions
    w.U32(64);   // HeaderLength
    w.U32(238);
    for (int i = 0; i < 4; ++i) w.U32(0);
    w.U32(2);  // NumCounters
    w.U32(0);
    w.U32(3);  // NumInstances
    w.U32(0);
    w.I64(0);
    w.I64(0);
    // The wanted counter comes second and its value sits at offset 16, behind another one at 8. A
    // walk that took the first definition, or assumed the builder's offset of 8, would read the
    // user value instead.
    const std::pair<std::uint32_t, std::uint32_t> definitions[] = {{142, 8}, {6, 16}};  // index, offset
    for (auto [index, offset] : definitions) {
        (index == 6 ? h.idleDefinition : h.userTimeDefinition) = w.Pos();
        w.U32(40);
        w.U32(index);
        // Seven zero fields bring the definition to 36 bytes, so the offset written next is its
        // last field and the total is the 40 bytes declared above.
        for (int i = 0; i < 7; ++i) w.U32(0);
        w.U32(offset);
    }
    const struct {
        const char16_t* name;
        std::int64_t user;
        std::int64_t idle;
    } rows[] = {{u"0", 77, idle0}, {u"_Total", 88, 5555}, {u"1", 99, idle1}};
    for (const auto& r : rows) {
        const std::u16string name = r.name;
        h.instances.push_back(w.Pos());
        const std::uint32_t nameLength = static_cast<std::uint32_t>((name.size() + 1) * 2);
        // The instance length covers 24 bytes of fields and the name, rounded up to 8: "0" gives
        // 28, so 32, and "_Total" gives 38, so 40. The counter block follows at exactly that
        // distance, which is why Align8 below must agree with this sum.
        w.U32(static_cast<std::uint32_t>((24 + nameLength + 7) & ~7u));
        w.U32(0);
        w.U32(0);
        w.U32(0xFFFFFFFF);
        w.U32(24);
        w.U32(nameLength);
        w.Text(name);
        w.Align8();
        h.counterBlocks.push_back(w.Pos());
        // The counter block's length: 4 bytes for this field, 4 of padding, then two 8-byte values
        // at offsets 8 and 16, matching the offsets in the definitions.
        w.U32(24);
        w.U32(0);
        w.I64(r.user);
        w.I64(r.idle);
    }
    // Both lengths are known only now that the last instance is written: 544 - 224 = 320 for the
    // object and 544 for the block. The patches must come before the bytes are moved out of the
    // writer.
    Put32(w.bytes, h.processorObject, static_cast<std::uint32_t>(w.Pos() - h.processorObject));
    Put32(w.bytes, 20, static_cast<std::uint32_t>(w.Pos()));
    h.bytes = std::move(w.bytes);
    return h;
}

// Returns a copy of the Error the action raised, or nothing if it finished. Exceptions of other
// types pass through and fail the test, so a stray std::out_of_range cannot count as the expected
// error.
std::optional<Error> Caught(const std::function<void()>& action) {
    try {
        action();
    } catch (const Error& e) {
        return e;
    }
    return std::nullopt;
}

std::uint32_t ErrorNumber(const std::function<void()>& action) {
    const std::optional<Error> e = Caught(action);
    // Zero stands for "no error", so a test can compare a single number both when it expects a
    // failure and when it expects success.
    return e ? e->Number() : 0;
}

// The low 16 bits, 0x1F46, are 8006 in decimal, the short form used for this error further down.
constexpr std::uint32_t kUnreadable = 0x80041F46;
constexpr std::uint32_t kOutOfBounds = 0x80041F43;

// ------------------------------------------------------------ the block writer

TEST(PerfBlock, WritesThePublishedLayout) {
    // The performance counter, its frequency and the time stamp are three different values, so
    // swapping any two of them in the header would show.
    const std::vector<std::byte> b =
        perf::BuildProcessorBlock({{u"0", 1111}, {u"_Total", 2222}}, 987654321, 3579545,
                                  125963012967890000);  // 2000-02-29 12:34:56.789

    const char16_t perf[] = u"PERF";
    for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(Get16(b, 2 * i), perf[i]);
    EXPECT_EQ(Get32(b, 8), 1u);  // LittleEndian
    EXPECT_EQ(Get32(b, 20), b.size());
    EXPECT_EQ(Get32(b, 24), 88u);                                          // HeaderLength
    EXPECT_EQ(Get32(b, 28), 1u);                                           // NumObjectTypes
    const std::uint16_t systemTime[] = {2000, 2, 2, 29, 12, 34, 56, 789};  // Tuesday
    for (std::size_t i = 0; i < 8; ++i) EXPECT_EQ(Get16(b, 36 + 2 * i), systemTime[i]) << "field " << i;
    EXPECT_EQ(Get64(b, 56), 987654321);
    EXPECT_EQ(Get64(b, 64), 3579545);
    EXPECT_EQ(Get64(b, 72), 125963012967890000);

    // The object begins at 88 and runs to the end of the block: 296 - 88 = 208 bytes, made up of
    // 104 of definitions, 48 for "0" and 56 for "_Total".
    EXPECT_EQ(Get32(b, 88 + 0), b.size() - 88);  // object TotalByteLength
    EXPECT_EQ(Get32(b, 88 + 4), 104u);           // DefinitionLength
    EXPECT_EQ(Get32(b, 88 + 8), 64u);            // HeaderLength
    EXPECT_EQ(Get32(b, 88 + 12), 238u);
    EXPECT_EQ(Get32(b, 88 + 32), 1u);  // NumCounters
    EXPECT_EQ(Get32(b, 88 + 40), 2u);  // NumInstances

    EXPECT_EQ(Get32(b, 152 + 0), 40u);           // ByteLength
    EXPECT_EQ(Get32(b, 152 + 4), 6u);            // CounterNameTitleIndex
    EXPECT_EQ(Get32(b, 152 + 28), 0x21510500u);  // PERF_100NSEC_TIMER_INV
    EXPECT_EQ(Get32(b, 152 + 32), 8u);           // CounterSize
    EXPECT_EQ(Get32(b, 152 + 36), 8u);           // CounterOffset

    // "0": 24-byte header, 4-byte name, padded to 32; counter block of 16.
    ASSERT_EQ(kFirstInstance, 192u);
    EXPECT_EQ(Get32(b, 192 + 0), 32u);
    EXPECT_EQ(Get32(b, 192 + 16), 24u);  // NameOffset
    EXPECT_EQ(Get32(b, 192 + 20), 4u);   // NameLength
    EXPECT_EQ(Get16(b, 192 + 24), u'0');
    EXPECT_EQ(Get16(b, 192 + 26), 0);
    // The counter block begins where the padded instance ends, 192 + 32 = 224. Its 16 bytes put
    // the next instance at 240.
    EXPECT_EQ(Get32(b, 224), 16u);
    EXPECT_EQ(Get64(b, 224 + 8), 1111);
    // "_Total": 24 + 14 bytes, padded to 40.
    EXPECT_EQ(Get32(b, 240 + 0), 40u);
    EXPECT_EQ(Get32(b, 240 + 20), 14u);
    EXPECT_EQ(Get16(b, 240 + 24 + 2 * 5), u'l');
    // "_Total" begins at 240 and is 40 long, so its counter block is at 280, and 280 + 16 gives
    // the full size of 296.
    EXPECT_EQ(Get64(b, 280 + 8), 2222);
    EXPECT_EQ(b.size(), 296u);
}

TEST(PerfBlock, RefusesATimeStampOutsideTheSystemTimeRange) {
    EXPECT_THROW(Block({}, -1), std::invalid_argument);
    EXPECT_THROW(Block({}, std::numeric_limits<std::int64_t>::max()), std::invalid_argument);
}

TEST(FileTime, ConvertsKnownDatesBothWays) {
    // The first and last rows sit at the ends of the range: time 0, and the last whole millisecond
    // of the year 30827. The third field of each time is the day of the week, counted from Sunday
    // as 0.
    const struct {
        perf::SystemTime time;
        std::int64_t fileTime;
    } cases[] = {
        {{1601, 1, 1, 1, 0, 0, 0, 0}, 0},  // a Monday
        {{1970, 1, 4, 1, 0, 0, 0, 0}, 116444736000000000},
        {{2000, 2, 2, 29, 12, 34, 56, 789}, 125963012967890000},
        {{2024, 5, 5, 17, 8, 30, 0, 0}, kT0},
        {{30827, 12, 5, 31, 23, 59, 59, 999}, 9223149887999990000},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(perf::SystemTimeToFileTime(c.time), c.fileTime) << c.fileTime;
        EXPECT_EQ(perf::FileTimeToSystemTime(c.fileTime), c.time) << c.fileTime;
    }
    // The day of the week is an output only, and sub-millisecond parts drop.
    EXPECT_EQ(perf::SystemTimeToFileTime({1970, 1, 0, 1, 0, 0, 0, 0}), 116444736000000000);
    // One millisecond is 10'000 units, so 9999 more units still fall within the same millisecond
    // and give the same calendar time.
    EXPECT_EQ(perf::FileTimeToSystemTime(kT0 + 9999), perf::FileTimeToSystemTime(kT0));
}

TEST(FileTime, RefusesWhatDoesNotExist) {
    // Each row breaks one rule: the year on either side of the range, month 0 and 13, day 0, 29
    // February in 1900 (not a leap year), 31 April, hour 24, minute 60, second 60 and millisecond
    // 1000. The day of the week is 0 throughout, since it is not looked at on input.
    const perf::SystemTime invalid[] = {
        {1600, 12, 0, 31, 0, 0, 0, 0}, {30828, 1, 0, 1, 0, 0, 0, 0},   {2000, 0, 0, 1, 0, 0, 0, 0},
        {2000, 13, 0, 1, 0, 0, 0, 0},  {2000, 1, 0, 0, 0, 0, 0, 0},    {1900, 2, 0, 29, 0, 0, 0, 0},
        {2001, 4, 0, 31, 0, 0, 0, 0},  {2000, 1, 0, 1, 24, 0, 0, 0},   {2000, 1, 0, 1, 0, 60, 0, 0},
        {2000, 1, 0, 1, 0, 0, 60, 0},  {2000, 1, 0, 1, 0, 0, 0, 1000},
    };
    for (const perf::SystemTime& t : invalid) {
        EXPECT_EQ(perf::SystemTimeToFileTime(t), std::nullopt) << t.year << "-" << t.month << "-" << t.day;
    }
    EXPECT_EQ(perf::FileTimeToSystemTime(-1), std::nullopt);
    EXPECT_EQ(perf::FileTimeToSystemTime(9223149888000000000), std::nullopt);  // 30828-01-01
}

// ------------------------------------------------------------ errors

struct ErrorCase {
    const char* name;
    // Prepares the fake and runs before act. It has to be separate because the family is asked for
    // when the meter is constructed, which happens inside act.
    std::function<void(FakeCpuSource&)> script;
    std::function<void(FakeCpuSource&)> act;
    std::uint32_t number;
    // The same number as a signed 32-bit value: 0x80041F46 is -2147213498. Stating both forms
    // catches a change in either reading.
    std::int32_t decimal;
    const char* source;
    const char* description;
};

TEST(CpuLoadErrors, EachCarriesItsNumberSourceAndDescription) {
    // Builds a script that queues one good single-processor block after the given change to its
    // bytes. The change is captured by value because the returned function is called later, from
    // the table loop.
    auto nt = [](std::function<void(std::vector<std::byte>&)> spoil) {
        return [spoil](FakeCpuSource& f) {
            std::vector<std::byte> b = Block({{u"0", 0}}, kT0);
            spoil(b);
            f.perfAnswers.push_back({b});
        };
    };
    // Sets the family first and then applies the row's own setting, so a row states just what goes
    // wrong.
    auto win9x = [](std::function<void(FakeCpuSource&)> more) {
        return [more](FakeCpuSource& f) {
            f.family = PlatformFamily::Windows9x;
            more(f);
        };
    };
    // The meter is a temporary that lives for this one call. A row that fails here also destroys a
    // meter whose snapshot did not succeed.
    auto collect = [](FakeCpuSource& f) { CPULoad(f).CollectCPUData(); };
    // No snapshot is taken beforehand, so on NT the meter first collects the queued block itself
    // and learns the count of 1. That is what makes processor 2 out of bounds.
    auto usage = [](std::int32_t p) {
        return [p](FakeCpuSource& f) {
            CPULoad m(f);
            m.GetCPUUsage(p);
        };
    };
    // The patched offsets follow the builder's layout: 88 + 12 is the object's title index, 152 +
    // 4 the counter's index and 6 the last signature character. The source strings differ in
    // spelling from row to row and are compared exactly.
    const ErrorCase cases[] = {
        {"version unknown", [](FakeCpuSource& f) { f.family.reset(); },
         [](FakeCpuSource& f) { CPULoad m(f); }, 0x80041F41, -2147213503, "CPULoad.Initialize",
         "Can't get the Windows version"},
        {"statistic cannot start", win9x([](FakeCpuSource& f) { f.startResult = 5; }), collect, 0x80041F42,
         -2147213502, "CPULoad.CollectCPRData()", "Unable to start performance monitoring"},
        {"NT processor 0", nt([](auto&) {}), usage(0), 0x80041F43, -2147213501, "CPULoad.GetCPUUsage()",
         "CPU index out of bounds"},
        {"NT processor count + 1", nt([](auto&) {}), usage(2), 0x80041F43, -2147213501,
         "CPULoad.GetCPUUsage()", "CPU index out of bounds"},
        {"NT lowest processor number", nt([](auto&) {}), usage(std::numeric_limits<std::int32_t>::min()),
         0x80041F43, -2147213501, "CPULoad.GetCPUUsage()", "CPU index out of bounds"},
        {"95/98 processor 0", win9x([](FakeCpuSource&) {}), usage(0), 0x80041F43, -2147213501,
         "CPULoad.GetCPUUsage()", "CPU index out of bounds"},
        {"no processor object", nt([](auto& b) { Put32(b, 88 + 12, 2); }), collect, 0x80041F44, -2147213500,
         "CPULoad.CollectData", "Unable to locate the 'Processor' performance object"},
        {"no processor-time counter", nt([](auto& b) { Put32(b, 152 + 4, 7); }), collect, 0x80041F45,
         -2147213499, "CPULoad.CollectData", "Unable to locate the '% of CPU usage' performance counter"},
        {"NT bad signature", nt([](auto& b) { Put16(b, 6, u'G'); }), collect, 0x80041F46, -2147213498,
         "CPULoad.CollectCPUData()", "Unable to read performance data"},
        {"95/98 statistic cannot be read", win9x([](FakeCpuSource& f) { f.openResult = 2; }), collect,
         0x80041F46, -2147213498, "CPULoad.CollectCPUData()", "Unable to read performance data"},
    };
    for (const ErrorCase& c : cases) {
        SCOPED_TRACE(c.name);
        FakeCpuSource fake;
        c.script(fake);
        // The lambda covers construction as well as the calls, so the error raised by the
        // constructor is caught the same way as the later ones.
        const std::optional<Error> e = Caught([&] { c.act(fake); });
        ASSERT_TRUE(e.has_value());
        EXPECT_EQ(e->Number(), c.number);
        EXPECT_EQ(static_cast<std::int32_t>(e->Number()), c.decimal);
        EXPECT_EQ(e->Source(), c.source);
        EXPECT_EQ(e->Description(), c.description);
        EXPECT_STREQ(e->what(), c.description);
    }
}

TEST(CpuLoadErrors, TheProcessorCountIsLearnedOnlyOnceTheObjectIsFound) {
    // The two failures lie on either side of the count. Without the processor object the platform
    // is not asked; with the object found but its counter missing, the count has already been
    // fetched and is kept although the snapshot fails.
    FakeCpuSource fake;
    fake.processorCount = 1;
    std::vector<std::byte> noObject = Block({{u"0", 0}}, kT0);
    Put32(noObject, 88 + 12, 2);
    std::vector<std::byte> noCounter = Block({{u"0", 0}}, kT0);
    Put32(noCounter, 152 + 4, 7);
    fake.perfAnswers = {{noObject}, {noCounter}};
    CPULoad meter(fake);

    EXPECT_EQ(ErrorNumber([&] { meter.CollectCPUData(); }), 0x80041F44u);
    EXPECT_EQ(std::count(fake.calls.begin(), fake.calls.end(), "ProcessorCount"), 0);
    EXPECT_EQ(ErrorNumber([&] { meter.CollectCPUData(); }), 0x80041F45u);
    EXPECT_EQ(std::count(fake.calls.begin(), fake.calls.end(), "ProcessorCount"), 1);
    // Known now, so no snapshot is taken to learn it; still no interval.
    const std::size_t queries = fake.querySizes.size();
    EXPECT_EQ(meter.GetCPUUsage(1), 0);
    EXPECT_EQ(fake.querySizes.size(), queries);
}

// ------------------------------------------------------------ NT: usage

class NtMeter : public ::testing::Test {
protected:
    // Queues the answer before collecting, because CollectCPUData asks the fake for data at once.
    void Snapshot(const std::vector<ProcessorIdle>& instances, std::int64_t time) {
        fake.perfAnswers.push_back({Block(instances, time)});
        meter.CollectCPUData();
    }
    // Must be declared before the meter: members are built in this order and destroyed in reverse,
    // and the meter uses the fake during both.
    FakeCpuSource fake;
    CPULoad meter{fake};
};

TEST_F(NtMeter, FirstSnapshotReadsZero) {
    fake.processorCount = 2;
    // About three years idle since a boot long ago: the raw formula against
    // time 0 would read 100.
    Snapshot({{u"0", 1'000'000'000 * kSecond / 10}, {u"1", 0}}, kT0);
    EXPECT_EQ(meter.GetCPUUsage(1), 0);
    EXPECT_EQ(meter.GetCPUUsage(2), 0);
    // Processor 1 gains a quarter of a second of idle time over one second, so 100 - 25 = 75.
    // Processor 2 is idle for the whole second and reads 0.
    Snapshot({{u"0", 1'000'000'000 * kSecond / 10 + kSecond / 4}, {u"1", kSecond}}, kT0 + kSecond);
    EXPECT_EQ(meter.GetCPUUsage(1), 75);
    EXPECT_EQ(meter.GetCPUUsage(2), 0);
}

TEST_F(NtMeter, UsageOnAFreshMeterTakesTheFirstSnapshotItself) {
    fake.perfAnswers.push_back({Block({{u"0", 5}}, kT0)});
    EXPECT_EQ(meter.GetCPUUsage(1), 0);
    // One query shows that the usage call collected a snapshot on its own. The count then comes
    // from the fake's default of one processor.
    EXPECT_EQ(fake.querySizes.size(), 1u);
    EXPECT_EQ(meter.GetCPUCount(), 1);
}

TEST_F(NtMeter, SnapshotsWithTheSameTimeReadZero) {
    Snapshot({{u"0", 0}}, kT0);
    Snapshot({{u"0", kSecond / 2}}, kT0 + kSecond);
    Snapshot({{u"0", kSecond / 2}}, kT0 + kSecond);  // counter unchanged: would be 100 by the formula
    EXPECT_EQ(meter.GetCPUUsage(1), 0);
}

// The expected figure is 100 minus the idle share in percent, held within 0 to 100 and rounded
// with ties going to the even number. For "a quarter busy", 0.75 s idle in 1 s gives 100 - 75 =
// 25. With the clock set back, 0.5 s over -1 s gives 100 + 50, cut to 100.
TEST(NtUsage, FollowsTheIdleShareOfTheInterval) {
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
    // In the last row the counter covers a quarter second up to the 64-bit edge and half a second
    // beyond it, so the wrapped difference is three quarters and the reading 25. A difference
    // taken without wrapping would be hugely negative and read 100.
    const struct {
        const char* name;
        std::int64_t idleBefore, idleAfter, elapsed;
        std::int32_t expected;
    } cases[] = {
        {"all busy", 1000, 1000, kSecond, 100},
        {"all idle", 1000, 1000 + kSecond, kSecond, 0},
        {"a quarter busy", 0, kSecond * 3 / 4, kSecond, 25},
        {"idle counter went backwards", kSecond, kSecond - 1, kSecond, 100},
        {"more idle than elapsed", 0, 2 * kSecond, kSecond, 0},
        {"clock set back, counter advanced", 0, kSecond / 2, -kSecond, 100},
        {"12.5 rounds to even 12", 0, kSecond * 7 / 8, kSecond, 12},
        {"37.5 rounds to even 38", 0, kSecond * 5 / 8, kSecond, 38},
        {"62.5 rounds to even 62", 0, kSecond * 3 / 8, kSecond, 62},
        {"87.5 rounds to even 88", 0, kSecond / 8, kSecond, 88},
        {"just over a half rounds up", 0, kSecond * 7 / 8 - 1, kSecond, 13},
        {"counter wraps at the 64-bit edge", kMax, kMin, kSecond, 100},
        {"counter wraps by three quarters of the interval", kMax - kSecond / 4 + 1, kMin + kSecond / 2,
         kSecond, 25},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeCpuSource fake;
        // The elapsed time may be negative, which puts the second stamp before the first. The
        // answers keep this order, whatever their stamps say.
        fake.perfAnswers = {{Block({{u"0", c.idleBefore}}, kT0)},
                            {Block({{u"0", c.idleAfter}}, kT0 + c.elapsed)}};
        CPULoad meter(fake);
        meter.CollectCPUData();
        meter.CollectCPUData();
        EXPECT_EQ(meter.GetCPUUsage(1), c.expected);
    }
}

TEST(NtWalk, TakesTheRightCounterOfTheRightObjectAndStepsOverTotal) {
    FakeCpuSource fake;
    fake.processorCount = 2;
    // Processor 1 idles a quarter of the second and processor 2 three quarters, so swapped
    // processors would show as 25 and 75.
    fake.perfAnswers = {{RichBlock(0, 0, kT0).bytes},
                        {RichBlock(kSecond / 4, kSecond * 3 / 4, kT0 + kSecond).bytes}};
    CPULoad meter(fake);
    meter.CollectCPUData();
    meter.CollectCPUData();
    EXPECT_EQ(meter.GetCPUUsage(1), 75);
    EXPECT_EQ(meter.GetCPUUsage(2), 25);
}

TEST(NtWalk, NameIsNameLengthLessTheTerminator) {
    // The stored name is "12", but NameLength 4 makes it "1", processor 2.
    std::vector<std::byte> before = Block({{u"0", 0}, {u"12", 0}}, kT0);
    std::vector<std::byte> after = Block({{u"0", 0}, {u"12", kSecond / 2}}, kT0 + kSecond);
    for (auto* b : {&before, &after}) {
        // The second instance starts 48 bytes after the first (32 for the instance, 16 for its
        // counter block), and its name length is at offset 20. Six bytes are "12" with its
        // terminator; the check guards the offset before it is patched.
        ASSERT_EQ(Get32(*b, kFirstInstance + 48 + 20), 6u);
        Put32(*b, kFirstInstance + 48 + 20, 4);
    }
    FakeCpuSource fake;
    fake.processorCount = 2;
    fake.perfAnswers = {{before}, {after}};
    CPULoad meter(fake);
    meter.CollectCPUData();
    meter.CollectCPUData();
    // Half a second idle reads 50. If the whole stored name were used, "12" would be processor 13,
    // beyond the count, and processor 2 would read 100 as never seen.
    EXPECT_EQ(meter.GetCPUUsage(2), 50);
}

TEST(NtWalk, OnlyPlainDecimalNamesAreProcessors) {
    // A second instance that counts as processor 2 reads 50; one that does
    // not leaves processor 2 unseen, which reads 100.
    const struct {
        std::u16string name;
        std::int32_t expected;
    } cases[] = {
        {u"1", 50},
        {u"01", 50},
        {u"+1", 100},
        {u" 1", 100},
        {u"1 ", 100},
        {u"1a", 100},
        {u"", 100},
        {u"-1", 100},
        {u"_Total", 100},
        {u"\u0661", 100},  // ARABIC-INDIC DIGIT ONE
        {u"2", 100},       // beyond the count: passed over
        {u"99999999999999999999", 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name.begin(), c.name.end()));
        FakeCpuSource fake;
        fake.processorCount = 2;
        fake.perfAnswers = {{Block({{u"0", 0}, {c.name, 0}}, kT0)},
                            {Block({{u"0", 0}, {c.name, kSecond / 2}}, kT0 + kSecond)}};
        CPULoad meter(fake);
        meter.CollectCPUData();
        meter.CollectCPUData();
        // Processor 1 never gains idle time, so this holds in each row and shows that a rejected
        // name does not disturb its neighbour.
        EXPECT_EQ(meter.GetCPUUsage(1), 100);
        EXPECT_EQ(meter.GetCPUUsage(2), c.expected);
    }
}

TEST(NtWalk, MoreInstancesThanProcessorsArePassedOver) {
    FakeCpuSource fake;
    fake.processorCount = 1;
    // The name beyond the count comes first, so a walk that stopped there, and did not just pass
    // over it, would miss "0" and read 100 where 75 is expected.
    fake.perfAnswers = {{Block({{u"3", 0}, {u"0", 0}, {u"1", 0}}, kT0)},
                        {Block({{u"3", 0}, {u"0", kSecond / 4}, {u"1", 0}}, kT0 + kSecond)}};
    CPULoad meter(fake);
    meter.CollectCPUData();
    meter.CollectCPUData();
    EXPECT_EQ(meter.GetCPUUsage(1), 75);
    EXPECT_EQ(ErrorNumber([&] { meter.GetCPUUsage(2); }), kOutOfBounds);
}

TEST(NtWalk, NoInstancesLeaveTheCountersAlone) {
    for (std::uint32_t count : {0u, 0xFFFFFFFFu}) {  // none, and PERF_NO_INSTANCES
        FakeCpuSource fake;
        std::vector<std::byte> empty = Block({}, kT0 + kSecond);
        // Overwrites the instance count at object offset 40. Both values have to mean "no
        // instances"; taken as a plain count, the second would send the walk far past the data and
        // make the block unreadable.
        Put32(empty, 88 + 40, count);
        // The first idle value is exactly one second so that the two outcomes differ: an untouched
        // pair (0, 1 s) reads 0 over the interval, while a pair that had moved on to (1 s, 1 s)
        // would read 100.
        fake.perfAnswers = {{Block({{u"0", kSecond}}, kT0)}, {empty}};
        CPULoad meter(fake);
        meter.CollectCPUData();
        meter.CollectCPUData();
        // No instance, so nothing moved on: the pair is still (0, first
        // value), a second's idle over the second between the snapshots.
        EXPECT_EQ(meter.GetCPUUsage(1), 0);
    }
}

TEST(NtWalk, ProcessorCountComesFromThePlatformOnce) {
    FakeCpuSource fake;
    fake.processorCount = 4;
    fake.perfAnswers = {{Block({{u"0", 0}}, kT0)}, {Block({{u"0", 0}}, kT0 + kSecond)}};
    CPULoad meter(fake);
    EXPECT_EQ(meter.GetCPUCount(), 4);
    meter.CollectCPUData();
    meter.CollectCPUData();
    EXPECT_EQ(std::count(fake.calls.begin(), fake.calls.end(), "ProcessorCount"), 1);
    EXPECT_EQ(meter.GetCPUUsage(4), 100);  // never seen: no idle time over a one-second interval
}

// ------------------------------------------------------------ NT: buffer growth

TEST(NtGrowth, ABlockOf9000BytesGrowsTheBufferOnceForAll) {
    FakeCpuSource fake;
    std::vector<std::byte> big = Block({{u"0", 0}}, kT0);
    big.resize(9000);  // trailing data the walk never reaches
    fake.perfAnswers = {{big}, {Block({{u"0", 0}}, kT0 + kSecond)}};
    CPULoad meter(fake);
    meter.CollectCPUData();
    // The buffer grows in steps of 4096: 9000 bytes do not fit in 4096 or 8192 but do in 12288.
    // The next snapshot starts from the size reached, so it needs one query and the total is 4.
    EXPECT_EQ(fake.querySizes, (std::vector<std::size_t>{4096, 8192, 12288}));
    meter.CollectCPUData();
    EXPECT_EQ(fake.querySizes.back(), 12288u);
    EXPECT_EQ(fake.querySizes.size(), 4u);
}

TEST(NtGrowth, GrowthSurvivesAFailedSnapshot) {
    FakeCpuSource fake;
    std::vector<std::byte> big = Block({{u"0", 0}}, kT0);
    big.resize(9000);
    // Spoils the signature, which can be examined only after the data has been fetched. The
    // snapshot therefore fails after the buffer has grown, and the larger size must still be in
    // use for the next one.
    Put16(big, 0, u'p');
    fake.perfAnswers = {{big}, {Block({{u"0", 0}}, kT0)}};
    CPULoad meter(fake);
    EXPECT_EQ(ErrorNumber([&] { meter.CollectCPUData(); }), kUnreadable);
    meter.CollectCPUData();
    EXPECT_EQ(fake.querySizes, (std::vector<std::size_t>{4096, 8192, 12288, 12288}));
}

TEST(NtGrowth, StopsAtTheCap) {
    FakeCpuSource fake;
    // The fake keeps asking for a larger buffer, so without a cap the growth would not end.
    fake.alwaysMoreData = true;
    CPULoad meter(fake);
    EXPECT_EQ(ErrorNumber([&] { meter.CollectCPUData(); }), kUnreadable);
    // Growing by 4096 bytes from 4096 up to 16 MiB takes 4096 queries, the last one at the cap
    // itself.
    ASSERT_EQ(fake.querySizes.size(), 16 * kMiB / 4096);
    EXPECT_EQ(fake.querySizes.front(), 4096u);
    EXPECT_EQ(fake.querySizes.back(), 16 * kMiB);
    // The next snapshot starts at the cap and gives up after one more try.
    EXPECT_EQ(ErrorNumber([&] { meter.CollectCPUData(); }), kUnreadable);
    EXPECT_EQ(fake.querySizes.size(), 16 * kMiB / 4096 + 1);
    EXPECT_EQ(fake.querySizes.back(), 16 * kMiB);
}

TEST(NtGrowth, ABlockOfExactlyTheCapStillFits) {
    for (const std::size_t size : {16 * kMiB, 16 * kMiB + 1}) {
        FakeCpuSource fake;
        std::vector<std::byte> huge = Block({{u"0", 0}}, kT0);
        huge.resize(size);
        fake.perfAnswers = {{huge}};
        CPULoad meter(fake);
        // A block of 16 MiB is read and one byte more is refused, which fixes the cap as
        // inclusive.
        EXPECT_EQ(ErrorNumber([&] { meter.CollectCPUData(); }), size == 16 * kMiB ? 0 : kUnreadable) << size;
    }
}

TEST(NtGrowth, AFailedQueryIsUnreadableWhateverItLeftInTheBuffer) {
    for (const std::int32_t result : {2, 5, 1460}) {
        FakeCpuSource fake;
        // The block itself is good, so nothing but the result code can make the snapshot fail. A
        // meter that ignored the code would succeed here.
        fake.perfAnswers = {{Block({{u"0", 0}}, kT0), result}};
        CPULoad meter(fake);
        EXPECT_EQ(ErrorNumber([&] { meter.CollectCPUData(); }), kUnreadable) << result;
    }
}

// ------------------------------------------------------------ NT: malformed blocks

// A good snapshot, then the spoiled one, then a good one a second later: the
// spoiled block must raise 8006 and leave the first snapshot in force, so the
// last reading covers the good pair alone (p1 75 %, p2 25 %).
struct Spoiled {
    const char* name;
    std::function<void(HandBlock&)> spoil;
    // The number of bytes the query claims to have returned. The truncation rows set it while the
    // bytes stay whole, so a walk that looked past the reported length would find good data and
    // wrongly succeed.
    std::optional<std::uint32_t> bytesReturned = std::nullopt;
};

// Lets GoogleTest print a row by its name rather than as raw bytes. It is found through the
// namespace of Spoiled, so it has to stay beside the type.
void PrintTo(const Spoiled& s, std::ostream* os) { *os << s.name; }

class NtMalformed : public ::testing::TestWithParam<Spoiled> {};

TEST_P(NtMalformed, IsUnreadableAndChangesNothing) {
    // The idle values and the time are chosen to show if they leak. Idle time dropping from 100 s
    // to 0.25 s would read 100 for processor 1, and taking over just the time would halve the
    // interval and read 50 instead of 75.
    HandBlock bad = RichBlock(100 * kSecond, 100 * kSecond, kT0 + kSecond / 2);
    GetParam().spoil(bad);
    FakeCpuSource fake;
    fake.processorCount = 2;
    fake.perfAnswers = {{RichBlock(0, 0, kT0).bytes},
                        {bad.bytes, 0, GetParam().bytesReturned},
                        {RichBlock(kSecond / 4, kSecond * 3 / 4, kT0 + kSecond).bytes}};
    CPULoad meter(fake);
    meter.CollectCPUData();
    const std::optional<Error> e = Caught([&] { meter.CollectCPUData(); });
    ASSERT_TRUE(e.has_value());
    EXPECT_EQ(e->Number(), kUnreadable);
    meter.CollectCPUData();
    EXPECT_EQ(meter.GetCPUUsage(1), 75);
    EXPECT_EQ(meter.GetCPUUsage(2), 25);
    // One query for each snapshot: the small blocks fit at once, and a malformed block is reported
    // without asking again.
    EXPECT_EQ(fake.querySizes.size(), 3u);
}

// Returns a spoiler that overwrites one 32-bit field. The place is given as a function of the
// block because the table is written before any block exists; it is worked out when the test runs.
auto Set32(std::function<std::size_t(const HandBlock&)> where, std::uint32_t value) {
    return [where, value](HandBlock& h) { Put32(h.bytes, where(h), value); };
}
// For rows that spoil nothing but the reported length.
const auto kNothing = [](HandBlock&) {};
const auto kForeign = [](const HandBlock& h) { return h.foreignObject; };
const auto kProcessor = [](const HandBlock& h) { return h.processorObject; };
// Takes an index in block order and a field offset within the instance: 0 is its length, 16 the
// name offset and 20 the name length.
auto Instance(std::size_t k, std::size_t field) {
    return [k, field](const HandBlock& h) { return h.instances[k] + field; };
}
auto CounterBlock(std::size_t k) {
    return [k](const HandBlock& h) { return h.counterBlocks[k]; };
}
// A fixed offset, for header fields that lie at the same place in any block.
auto At(std::size_t offset) {
    return [offset](const HandBlock&) { return offset; };
}
// Adds a field offset to a place found by another function. On the processor object, 4 is the
// definition length, 8 the header length, 32 the counter count and 40 the instance count.
auto Plus(std::function<std::size_t(const HandBlock&)> base, std::size_t field) {
    return [base, field](const HandBlock& h) { return base(h) + field; };
}

INSTANTIATE_TEST_SUITE_P(
    Blocks, NtMalformed,
    ::testing::Values(
        // Truncated.
        Spoiled{"nothing returned", kNothing, 0u}, Spoiled{"cut inside the signature", kNothing, 6u},
        Spoiled{"cut inside the header", kNothing, 60u},
        Spoiled{"cut inside the last counter block", kNothing, 540u},
        Spoiled{"wrong signature", [](HandBlock& h) { Put16(h.bytes, 4, u'X'); }},
        // Header.
        Spoiled{"first object inside the header", Set32(At(24), 40)},
        Spoiled{"first object past the end", Set32(At(24), 0xFFFFFFF0)},
        Spoiled{"more objects than the data holds", Set32(At(28), 1000)},
        // Objects.
        Spoiled{"foreign object of length 0 (loops)", Set32(kForeign, 0)},
        Spoiled{"foreign object shorter than its header", Set32(kForeign, 32)},
        Spoiled{"foreign object of negative length", Set32(kForeign, 0xFFFFFF88)},
        Spoiled{"processor object past the end", Set32(kProcessor, 400)},
        Spoiled{"processor object shorter than its instances", Set32(kProcessor, 144 + 56)},
        Spoiled{"counter definitions inside the object header", Set32(Plus(kProcessor, 8), 32)},
        Spoiled{"instances before the counter definitions", Set32(Plus(kProcessor, 4), 40)},
        Spoiled{"instances past the object", Set32(Plus(kProcessor, 4), 4000)},
        // Counter definitions.
        Spoiled{"more counters than the definitions hold", Set32(Plus(kProcessor, 32), 3)},
        Spoiled{"counter definition of length 0 (loops)",
                [](HandBlock& h) { Put32(h.bytes, h.userTimeDefinition, 0); }},
        Spoiled{"counter definition shorter than its fields",
                [](HandBlock& h) { Put32(h.bytes, h.userTimeDefinition, 20); }},
        Spoiled{"counter definition past the definitions",
                [](HandBlock& h) { Put32(h.bytes, h.userTimeDefinition, 0xFFFFFFF8); }},
        // Instances.
        Spoiled{"more instances than the data holds", Set32(Plus(kProcessor, 40), 4)},
        Spoiled{"instance count near the 32-bit limit", Set32(Plus(kProcessor, 40), 0x7FFFFFFF)},
        Spoiled{"instance of length 0 (overlaps its counter block)", Set32(Instance(1, 0), 0)},
        Spoiled{"instance shorter than its fields", Set32(Instance(1, 0), 16)},
        Spoiled{"instance past the object", Set32(Instance(2, 0), 0xFFFFFFF8)},
        Spoiled{"name inside the instance's fields", Set32(Instance(0, 16), 8)},
        Spoiled{"name past its instance", Set32(Instance(0, 16), 30)},
        Spoiled{"name length 0", Set32(Instance(0, 20), 0)},
        Spoiled{"name length odd", Set32(Instance(0, 20), 3)},
        Spoiled{"name length wraps around", Set32(Instance(0, 20), 0xFFFFFFFE)},
        // Counter blocks.
        Spoiled{"counter block of length 0 (loops)", Set32(CounterBlock(1), 0)},
        Spoiled{"counter block of negative length", Set32(CounterBlock(0), 0xFFFFFFF8)},
        Spoiled{"counter block past the object", Set32(CounterBlock(2), 32)},
        Spoiled{"value past its counter block", Set32(CounterBlock(1), 20)},
        Spoiled{"CounterOffset + 8 past the counter block",
                [](HandBlock& h) { Put32(h.bytes, h.idleDefinition + 36, 24); }},
        Spoiled{"CounterOffset wraps around",
                [](HandBlock& h) { Put32(h.bytes, h.idleDefinition + 36, 0xFFFFFFFC); }},
        Spoiled{"CounterOffset on the counter block's length",
                [](HandBlock& h) { Put32(h.bytes, h.idleDefinition + 36, 0); }},
        // Time stamp.
        Spoiled{"month 13", [](HandBlock& h) { Put16(h.bytes, 36 + 2, 13); }},
        Spoiled{"hour 24", [](HandBlock& h) { Put16(h.bytes, 36 + 8, 24); }}),
    [](const ::testing::TestParamInfo<Spoiled>& param) {
        // GoogleTest accepts only letters, digits and underscores here, so "month 13" becomes
        // "month_13". The names must also be unique, so two rows may not differ in punctuation
        // alone. The cast is needed because isalnum is undefined for negative char values.
        std::string name;
        for (const char* p = param.param.name; *p != '\0'; ++p) {
            name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
        }
        return name;
    });

TEST(NtMalformedBase, TheUnspoiledBlockReadsWell) {
    // The table above means something only if its base block is sound.
    HandBlock h = RichBlock(0, 0, kT0);
    // The table depends on these figures: the cut at 540 bytes falls inside the last counter block
    // only while the block is 544 long, and the length 400 overruns only because 224 + 400 exceeds
    // 544.
    ASSERT_EQ(h.bytes.size(), 544u);
    ASSERT_EQ(h.processorObject, 224u);
    FakeCpuSource fake;
    fake.processorCount = 2;
    fake.perfAnswers = {{h.bytes, 0, 544u}};
    CPULoad meter(fake);
    EXPECT_NO_THROW(meter.CollectCPUData());
}

// ------------------------------------------------------------ 95/98 family

class Win9xMeter : public ::testing::Test {
protected:
    Win9xMeter() {
        // The family must be set before a meter is constructed, so the meter is not a member here;
        // each test makes its own. That also lets the destruction tests end its life early.
        fake.family = PlatformFamily::Windows9x;
        // The start, read and stop values all differ, so a reading taken from the wrong one would
        // not come out as 42.
        fake.startValue = 11;
        fake.statValue = 42;
        fake.stopValue = 13;
    }
    std::vector<std::string> CallsAfterConstruction() const {
        // Drops the first recorded call, the family query made by the constructor. A meter must
        // have been constructed before this is called, since the range is invalid on an empty
        // list.
        return {fake.calls.begin() + 1, fake.calls.end()};
    }
    FakeCpuSource fake;
};

TEST_F(Win9xMeter, StartsOnceAndReadsOnEverySnapshot) {
    CPULoad meter(fake);
    meter.CollectCPUData();
    EXPECT_EQ(CallsAfterConstruction(),
              (std::vector<std::string>{"StartStatistic", "OpenStatistic", "ReadStatistic"}));
    EXPECT_EQ(meter.GetCPUUsage(1), 42);
    fake.statValue = 43;
    EXPECT_EQ(meter.GetCPUUsage(1), 42);  // only a snapshot refreshes it
    meter.CollectCPUData();
    EXPECT_EQ(meter.GetCPUUsage(1), 43);
    // The second snapshot adds just a read; the statistic stays started and open between
    // snapshots.
    EXPECT_EQ(CallsAfterConstruction(), (std::vector<std::string>{"StartStatistic", "OpenStatistic",
                                                                  "ReadStatistic", "ReadStatistic"}));
}

TEST_F(Win9xMeter, UsageStartsTheStatisticWhenNeeded) {
    CPULoad meter(fake);
    EXPECT_EQ(meter.GetCPUUsage(1), 42);
    EXPECT_EQ(CallsAfterConstruction(),
              (std::vector<std::string>{"StartStatistic", "OpenStatistic", "ReadStatistic"}));
}

TEST_F(Win9xMeter, EveryProcessorNumberButZeroGivesTheMachinesFigure) {
    CPULoad meter(fake);
    meter.CollectCPUData();
    for (std::int32_t p :
         {1, 2, -1, 64, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()}) {
        EXPECT_EQ(meter.GetCPUUsage(p), 42) << p;
    }
    // Zero is refused although the figure does not depend on the processor number, and even
    // negative numbers are accepted.
    EXPECT_EQ(ErrorNumber([&] { meter.GetCPUUsage(0); }), kOutOfBounds);
}

TEST_F(Win9xMeter, TheFigureIsClamped) {
    const struct {
        std::uint32_t value;
        std::int32_t expected;
    } cases[] = {{0, 0}, {100, 100}, {101, 100}, {0x7FFFFFFF, 100}, {0xFFFFFFFF, 0}, {0x80000000, 0}};
    for (const auto& c : cases) {
        FakeCpuSource f;
        f.family = PlatformFamily::Windows9x;
        f.statValue = c.value;
        CPULoad meter(f);
        EXPECT_EQ(meter.GetCPUUsage(1), c.expected) << c.value;
    }
}

TEST_F(Win9xMeter, AFailedReadKeepsTheLastFigure) {
    CPULoad meter(fake);
    meter.CollectCPUData();
    fake.readFails = true;
    // A new value is set as well, so that 42 can only be the figure kept from the first snapshot.
    // The failed read raises no error.
    fake.statValue = 99;
    meter.CollectCPUData();
    EXPECT_EQ(meter.GetCPUUsage(1), 42);
}

TEST_F(Win9xMeter, AFailedStartIsTriedAgainOnTheNextSnapshot) {
    const struct {
        const char* name;
        // A pointer to the fake's result field, so that one loop can make either step fail and
        // later put it right.
        int FakeCpuSource::*result;
        std::uint32_t number;
    } cases[] = {
        {"StartStat cannot be opened", &FakeCpuSource::startResult, 0x80041F42},
        {"StatData cannot be opened", &FakeCpuSource::openResult, kUnreadable},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeCpuSource f;
        f.family = PlatformFamily::Windows9x;
        f.statValue = 42;
        f.*c.result = 5;
        {
            CPULoad meter(f);
            EXPECT_EQ(ErrorNumber([&] { meter.CollectCPUData(); }), c.number);
            EXPECT_EQ(ErrorNumber([&] { meter.CollectCPUData(); }), c.number);
            // Two snapshots make two starts, also when it was the open that failed: each new
            // attempt begins again with StartStatistic.
            EXPECT_EQ(std::count(f.calls.begin(), f.calls.end(), "StartStatistic"), 2);
            f.*c.result = 0;
            // Clearing the result is enough to recover. The usage call makes the third attempt
            // itself and reads the figure.
            EXPECT_EQ(meter.GetCPUUsage(1), 42);
            EXPECT_EQ(std::count(f.calls.begin(), f.calls.end(), "StartStatistic"), 3);
        }
        // Checked after the inner scope, because the stop comes from the meter's destructor.
        // Earlier failures do not prevent it once a start has succeeded.
        EXPECT_EQ(f.calls.back(), "StopStatistic");
    }
}

TEST_F(Win9xMeter, DestructionStopsAStartedStatistic) {
    {
        CPULoad meter(fake);
        meter.CollectCPUData();
        ASSERT_TRUE(fake.statisticOpen);
    }
    EXPECT_FALSE(fake.statisticOpen);
    // The order matters: the open statistic is closed before it is stopped.
    EXPECT_EQ(CallsAfterConstruction(),
              (std::vector<std::string>{"StartStatistic", "OpenStatistic", "ReadStatistic", "CloseStatistic",
                                        "StopStatistic"}));
}

TEST_F(Win9xMeter, DestructionWithoutAStartStopsNothing) {
    { CPULoad meter(fake); }
    {
        // A meter whose open failed does not count as started, even though StartStatistic was
        // called, so its destruction neither closes nor stops anything.
        fake.openResult = 2;
        CPULoad meter(fake);
        EXPECT_EQ(ErrorNumber([&] { meter.CollectCPUData(); }), kUnreadable);
    }
    EXPECT_EQ(std::count(fake.calls.begin(), fake.calls.end(), "StopStatistic"), 0);
    EXPECT_EQ(std::count(fake.calls.begin(), fake.calls.end(), "CloseStatistic"), 0);
}

TEST_F(Win9xMeter, AFailedStopIsSilent) {
    fake.stopResult = 5;
    auto meter = std::make_unique<CPULoad>(fake);
    meter->CollectCPUData();
    // An error escaping a destructor would end the program, so the failing result has to be
    // swallowed. The next check shows that the stop was still attempted.
    EXPECT_NO_THROW(meter.reset());
    EXPECT_EQ(fake.calls.back(), "StopStatistic");
}

TEST(NtFamily, DestructionTouchesNoStatistic) {
    FakeCpuSource fake;
    fake.perfAnswers = {{Block({{u"0", 0}}, kT0)}};
    {
        CPULoad meter(fake);
        meter.CollectCPUData();
    }
    // The exact list fixes the order too: the count is asked for after the data has been fetched,
    // and destruction adds no call.
    EXPECT_EQ(fake.calls, (std::vector<std::string>{"Family", "QueryPerformanceData", "ProcessorCount"}));
}

TEST(Win9xFamily, ProcessorCountComesFromThePlatform) {
    FakeCpuSource fake;
    fake.family = PlatformFamily::Windows9x;
    fake.processorCount = 2;
    CPULoad meter(fake);
    EXPECT_EQ(meter.GetCPUCount(), 2);
    // Asked twice on purpose: the second answer has to come from the stored count, which the
    // single recorded call confirms.
    EXPECT_EQ(meter.GetCPUCount(), 2);
    EXPECT_EQ(std::count(fake.calls.begin(), fake.calls.end(), "ProcessorCount"), 1);
}

}  // namespace
}  // namespace hemu
