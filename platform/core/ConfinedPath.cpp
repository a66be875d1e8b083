/*
 * Checks a relative path by its text alone, then joins it to the folder.
 */
#include "platform/core/ConfinedPath.h"

namespace platform {

namespace fs = std::filesystem;

bool IsConfinedRelative(std::string_view relative) {
    const fs::path path(relative);
    if (path.has_root_path()) return false;
    // Compares whole parts, so "a..b" passes while "a/../b" is refused even though it stays
    // inside.
    for (const fs::path& part : path)
        if (part == "..") return false;
    return true;
}

std::optional<fs::path> ConfinedPath(const fs::path& folder, std::string_view relative) {
    if (!IsConfinedRelative(relative)) return std::nullopt;
    return relative.empty() ? folder : folder / fs::path(relative);
}

}  // namespace platform
