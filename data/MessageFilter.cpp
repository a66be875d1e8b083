/*
 * Names a filter as joined flag names, or as a plain number when FlagNames yields nothing.
 */
#include "data/MessageFilter.h"

#include "platform/core/FlagNames.h"

std::string MessageFilterName(MessageFilter filter) {
    const auto bits = static_cast<int32_t>(filter);
    if (bits == 0) return "None";
    return platform::FlagNames(filter, ", ").value_or(std::to_string(bits));
}
