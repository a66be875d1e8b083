// "Did you mean": the registered name closest to a misspelt one, for content error messages.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Edit distance (insertions, deletions, substitutions, and swaps of neighbours), ignoring case.
size_t EditDistance(std::string_view a, std::string_view b);

// " (did you mean 'X'?)" for the closest candidate when it is close enough to be a slip of the
// keyboard; empty otherwise.
std::string DidYouMean(std::string_view word, const std::vector<std::string>& candidates);

}  // namespace platform
