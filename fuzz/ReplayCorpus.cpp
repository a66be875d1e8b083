// The fuzz targets without a fuzzing engine, for the test suite: every input of a target's
// corpus (the seeds and every crash once found), then a bounded number of inputs mutated from
// them with a fixed seed, so a run is the same on every machine and ends by itself.
//   cabin_fuzz TARGET [--runs N] [--seed S] FILE_OR_FOLDER...
//   cabin_fuzz --list
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <unistd.h>
#include <string>
#include <vector>

#include "fuzz/FuzzTargets.h"

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

namespace {

// A file that cannot be opened gives an empty input, which is still run.
Bytes ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// Byte flips, interesting values, cuts, repeats and splices: enough to walk off the seeds' paths.
Bytes Mutate(const std::vector<Bytes>& corpus, std::mt19937& random) {
    // Works on a copy, so the corpus stays as loaded. The corpus must not be empty, or the modulo
    // divides by zero; main returns before this when it has no inputs.
    Bytes b = corpus[random() % corpus.size()];
    const int edits = 1 + static_cast<int>(random() % 4);
    // Edge values of a byte, and the punctuation that gives JSON and XML their structure.
    static const uint8_t cInteresting[] = {0, 1, 0x7f, 0x80, 0xff, '"', '{', '}', '[', ']', ',', ':', '<', '>', '\\', '\n'};
    for (int e = 0; e < edits; ++e) {
        // Drawn anew for each edit because the size changes. For an empty input it is 0, where
        // only the inserting cases have work to do.
        const size_t at = b.empty() ? 0 : random() % b.size();
        switch (random() % 6) {
            // Flips one bit: 0x41 with bit 5 flipped becomes 0x61.
            case 0: if (!b.empty()) b[at] ^= static_cast<uint8_t>(1u << (random() % 8)); break;
            case 1: if (!b.empty()) b[at] = cInteresting[random() % std::size(cInteresting)]; break;
            // Cuts 1 to 16 bytes, stopping at the end: with 10 bytes, at 8 and a draw of 4, the
            // end 13 is clipped to 10 and two bytes go.
            case 2: if (!b.empty()) b.erase(b.begin() + at, b.begin() + std::min(b.size(), at + 1 + random() % 16)); break;
            case 3: b.insert(b.begin() + at, cInteresting[random() % std::size(cInteresting)]); break;
            // Inserts a piece of up to 64 bytes 1 to 8 times. The size is tested before the
            // growth, so one edit can pass 65536 by at most 511 bytes.
            case 4: if (!b.empty() && b.size() < (1u << 16)) {
                const size_t from = random() % b.size(), length = std::min<size_t>(b.size() - from, 1 + random() % 64);
                // Copied out first, since inserting into b would invalidate iterators into it.
                Bytes piece(b.begin() + from, b.begin() + from + length);
                for (int r = static_cast<int>(random() % 8); r >= 0; --r) b.insert(b.begin() + at, piece.begin(), piece.end());
            } break;
            default: {
                const Bytes& other = corpus[random() % corpus.size()];
                if (!other.empty()) {
                    const size_t from = random() % other.size();
                    // Keeps the first at bytes and appends another input's tail: at 3 with from 5
                    // of 12 bytes gives 3 + 7 = 10 bytes.
                    b.resize(at);
                    b.insert(b.end(), other.begin() + from, other.end());
                }
            }
        }
    }
    return b;
}

int Usage() {
    std::fprintf(stderr, "usage: cabin_fuzz TARGET [--runs N] [--seed S] FILE_OR_FOLDER...\n       cabin_fuzz --list\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    size_t count = 0;
    const auto* targets = cabin::fuzz::Targets(count);
    // Tested before the argument count, because a listing needs no input paths.
    if (argc >= 2 && std::strcmp(argv[1], "--list") == 0) {
        for (size_t i = 0; i < count; ++i)
            std::printf("%-10s %s\n", std::string(targets[i].name).c_str(), std::string(targets[i].what).c_str());
        return 0;
    }
    if (argc < 3) return Usage();
    const auto* target = cabin::fuzz::FindTarget(argv[1]);
    if (!target) {
        std::fprintf(stderr, "cabin_fuzz: no target '%s' (cabin_fuzz --list names them)\n", argv[1]);
        return 2;
    }
    long runs = 0;
    unsigned seed = 1;
    std::vector<fs::path> inputs;
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        // An option takes the next argument as its value. As the last argument it has none, falls
        // through to the path tests and is reported as no file or folder.
        if (arg == "--runs" && i + 1 < argc) runs = std::strtol(argv[++i], nullptr, 10);
        else if (arg == "--seed" && i + 1 < argc) seed = static_cast<unsigned>(std::strtoul(argv[++i], nullptr, 10));
        else if (fs::is_directory(arg))
            for (const auto& entry : fs::directory_iterator(arg)) {
                // Folders are read one level deep; subfolders are skipped.
                if (entry.is_regular_file()) inputs.push_back(entry.path());
            }
        else if (fs::is_regular_file(arg)) inputs.push_back(arg);
        else {
            std::fprintf(stderr, "cabin_fuzz: %s is no file or folder\n", arg.c_str());
            return 2;
        }
    }
    // Folder iteration has no fixed order. Sorting fixes the corpus indices that Mutate draws,
    // which a repeatable run depends on.
    std::sort(inputs.begin(), inputs.end());
    if (inputs.empty()) {
        std::fprintf(stderr, "cabin_fuzz: no inputs for %s\n", argv[1]);
        return 2;
    }
    std::vector<Bytes> corpus;
    for (const auto& file : inputs) {
        corpus.push_back(ReadFile(file));
        // Printed before the run, so after a crash the last line names the input that caused it.
        std::fprintf(stderr, "cabin_fuzz %s: %s\n", argv[1], file.c_str());
        target->run(corpus.back().data(), corpus.back().size());
    }
    // One generator serves all mutations, so an input depends on those before it: to see the 500th
    // again, use the same seed and corpus with at least 500 runs.
    std::mt19937 random(seed);
    for (long i = 0; i < runs; ++i) {
        const Bytes input = Mutate(corpus, random);
        target->run(input.data(), input.size());
    }
    // The folder name must match the one Scratch builds in FuzzTargets.cpp. Targets that wrote no
    // file leave nothing to remove.
    std::error_code ec;
    fs::remove_all(fs::temp_directory_path() / ("cabin-fuzz-" + std::to_string(::getpid())), ec);
    std::fprintf(stderr, "cabin_fuzz %s: %zu inputs and %ld mutations, no fault\n", argv[1], corpus.size(), runs);
    return 0;
}
