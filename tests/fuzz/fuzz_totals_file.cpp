// The traffic totals file: any text is either whole totals, which come back
// the same through the program's own form, or a problem and no totals.
#include <cstdlib>
#include <string_view>

#include "history/totals_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const hemu::TotalsFileParse parse = hemu::ParseTotalsFile(text);
    if (!parse.problem.empty()) {
        if (!parse.ledger.ByInterface().empty()) std::abort();
        return 0;
    }
    const hemu::TotalsFileParse again = hemu::ParseTotalsFile(hemu::FormatTotalsFile(parse.ledger));
    if (!again.problem.empty() || !(again.ledger == parse.ledger)) std::abort();
    return 0;
}
