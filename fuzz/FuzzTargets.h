// The fuzz targets: each takes one input, feeds it to one reader of outside data, and must
// return without crashing, hanging or leaking, whatever the bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace cabin::fuzz {

using Target = void (*)(const uint8_t* data, size_t size);

struct NamedTarget {
    std::string_view name;
    Target run;
    std::string_view what;
};

// Every target; the corpus of each lives in fuzz/corpus/<name>/.
const NamedTarget* Targets(size_t& count);
const NamedTarget* FindTarget(std::string_view name);

// Targets in files of their own.
void RoomServerMessages(const uint8_t* data, size_t size);
void DirectorPageMessage(const uint8_t* data, size_t size);
void VrPageMessage(const uint8_t* data, size_t size);

}  // namespace cabin::fuzz
