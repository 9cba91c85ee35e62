// Writes the seed inputs of the fuzz target whose inputs are performance
// blocks, made by the same builder the unit tests use. Run once; the seeds
// are kept in the tree, beside the interface tables' seeds.
//   make_seeds CORPUS_FOLDER
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "sources/perf_block.h"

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
    using hemu::perf::ProcessorIdle;
    const std::int64_t now = 133000000000000000;  // a FILETIME in 2022
    const std::vector<std::vector<ProcessorIdle>> sets = {
        {{u"0", 1000}, {u"_Total", 1000}},
        {{u"0", 5000000}, {u"1", 7000000}, {u"_Total", 12000000}},
        {{u"0", 1}, {u"1", 2}, {u"2", 3}, {u"3", 4}, {u"_Total", 10}},
    };
    int n = 0;
    for (const auto& set : sets) {
        std::vector<ProcessorIdle> later = set;
        for (auto& p : later) p.idle100ns += 5000000;
        const auto first = hemu::perf::BuildProcessorBlock(set, 1000, 10000000, now);
        const auto second = hemu::perf::BuildProcessorBlock(later, 11000, 10000000, now + 10000000);
        // processors, where the input splits into the two snapshots, then both.
        std::string head;
        head.push_back(static_cast<char>(set.size() - 1));
        head.push_back(static_cast<char>(first.size() & 0xFF));
        head.push_back(static_cast<char>(first.size() >> 8));
        std::vector<std::byte> both = first;
        both.insert(both.end(), second.begin(), second.end());
        Write(root + "/fuzz_perf_block/seed" + std::to_string(++n), head, both);
    }
    return 0;
}
