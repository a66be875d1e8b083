// The fuzz targets under libFuzzer (clang): the target is named by CABIN_FUZZ_TARGET.
#include <cstdio>
#include <cstdlib>

#include "fuzz/FuzzTargets.h"

namespace {
const cabin::fuzz::NamedTarget* gTarget = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const char* name = std::getenv("CABIN_FUZZ_TARGET");
    gTarget = name ? cabin::fuzz::FindTarget(name) : nullptr;
    if (!gTarget) {
        std::fprintf(stderr, "set CABIN_FUZZ_TARGET to one of the targets (scripts/fuzz.sh --list)\n");
        std::exit(2);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    gTarget->run(data, size);
    return 0;
}
