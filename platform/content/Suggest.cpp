/*
 * Scores each candidate name against a misspelt word with a table of prefix distances, then offers
 * the nearest one if it is near enough.
 */
#include "platform/content/Suggest.h"

#include <algorithm>
#include <cctype>

namespace platform {

size_t EditDistance(std::string_view a, std::string_view b) {
    auto same = [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    };
    std::vector<std::vector<size_t>> d(a.size() + 1, std::vector<size_t>(b.size() + 1));
    for (size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
    for (size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
    for (size_t i = 1; i <= a.size(); ++i)
        for (size_t j = 1; j <= b.size(); ++j) {
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + (same(a[i - 1], b[j - 1]) ? 0 : 1)});
            // A swap costs one step: "Ligth" against "Light" scores 1 here, where substitutions
            // alone would give 2.
            if (i > 1 && j > 1 && same(a[i - 1], b[j - 2]) && same(a[i - 2], b[j - 1]))
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
        }
    return d[a.size()][b.size()];
}

std::string DidYouMean(std::string_view word, const std::vector<std::string>& candidates) {
    // The table grows with the product of both lengths, so very long words are not compared.
    if (word.size() > 200) return {};
    const std::string* best = nullptr;
    size_t bestDistance = 0;
    for (const auto& c : candidates) {
        const size_t d = EditDistance(word, c);
        // Strict comparison: on a tie the earlier candidate stays.
        if (!best || d < bestDistance) {
            best = &c;
            bestDistance = d;
        }
    }
    // A slip is a few letters, and fewer than half the word.
    const size_t allowed = std::max<size_t>(1, std::min<size_t>(3, word.size() / 3));
    // Five letters allow 5 / 3 = 1 edit, nine or more allow 3.
    if (!best || bestDistance > allowed) return {};
    return " (did you mean '" + *best + "'?)";
}

}  // namespace platform
