// Writes the seed inputs of the fuzz target whose inputs are binary records
// (interface tables), made by the same builder the unit tests use. Run once; the seeds are kept in the tree.
//   make_seeds CORPUS_FOLDER
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "sources/if_row_builder.h"

namespace {

void Write(const std::string& path, const std::string& head, const std::vector<std::byte>& body) {
    std::ofstream out(path, std::ios::binary);
    out << head;
    out.write(reinterpret_cast<const char*>(body.data()), static_cast<std::streamsize>(body.size()));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_seeds CORPUS_FOLDER\n");
        return 2;
    }
    const std::string root = argv[1];
    const std::vector<std::vector<hemu::IfRowValues>> tables = {
        {},
        {{1, 24, "lo", std::nullopt, 100, 200}},
        {{1, 6, "eth0", std::nullopt, 5, 6}, {2, 24, "lo", std::nullopt, 0, 0}, {7, 71, "wlan0", 3, 1, 2}},
    };
    int n = 0;
    for (const auto& rows : tables) Write(root + "/fuzz_if_table/seed" + std::to_string(++n), "", hemu::BuildIfTable(rows));
    return 0;
}
