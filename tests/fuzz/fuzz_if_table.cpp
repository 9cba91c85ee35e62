// The interface table: any bytes a GetIfTable could return parse safely into
// whole rows, and the chooser lines of those rows are made safely.
#include <cstdlib>
#include <vector>

#include "platform/fake/fake_if_source.h"
#include "sources/if_table.h"
#include "tests/fuzz/fuzz_input.h"

namespace {

// abort() ends the run as a crash the fuzzer records with its input, and unlike assert it stays
// active when NDEBUG is defined.
void Check(bool condition) {
    if (!condition) std::abort();
}

class List : public hemu::ChooserList {
public:
    void Clear() override {
        lines.clear();
        selected = -1;
    }
    void AddItem(const std::string& line) override { lines.push_back(line); }
    void SetListIndex(std::int16_t position) override { selected = position; }
    std::vector<std::string> lines;
    std::int16_t selected = -1;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::byte> table(reinterpret_cast<const std::byte*>(data),
                                       reinterpret_cast<const std::byte*>(data) + size);
    const std::vector<hemu::IfRow> rows = hemu::ParseIfTable(table);
    // The rows returned may not need more bytes than came in. Inputs under 4 bytes are held to 4
    // instead, which leaves room for the size of a table without rows.
    Check(hemu::IfTableSize(rows.size()) <= (size < 4 ? 4 : size));

    hemu::fake::FakeIfSource source;
    source.rawTable = table;
    std::vector<hemu::IfRow> interfaces;
    List list;
    const std::int16_t selected = hemu::LoadInterfaceList(source, interfaces, list);
    Check(list.lines.size() == interfaces.size());
    // The cast keeps the comparison signed: against an unsigned size, -1 would turn into a huge
    // number and fail. With no interfaces, only -1 passes.
    Check(selected >= -1 && selected < static_cast<std::int64_t>(interfaces.size()));
    for (const hemu::IfRow& row : interfaces) {
        const hemu::IfEntryReading reading = hemu::ReadIfEntry(source, row.Index());
        // Rows may hold any index, so no particular reading is expected; the call only has to
        // return.
        static_cast<void>(reading);
    }
    return 0;
}
