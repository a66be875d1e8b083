#include "data/MessageFilter.h"

std::string MessageFilterName(MessageFilter filter) {
    const auto bits = static_cast<int32_t>(filter);
    if (bits == 0) return "None";
    std::string name;
    int32_t covered = 0;
    for (const auto& [flag, text] : platform::EnumNameTable<MessageFilter>::values) {
        const auto f = static_cast<int32_t>(flag);
        if (f == 0 || (f & covered) == f || (bits & f) != f) continue;
        if (!name.empty()) name += ", ";
        name += text;
        covered |= f;
    }
    if (covered != bits) return std::to_string(bits);
    return name;
}
