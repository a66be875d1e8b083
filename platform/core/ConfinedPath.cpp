/*
 * Two kinds of confinement test: a purely textual one for relative names, which never touches the
 * disk, and one that follows links on the real file system.
 */
#include "platform/core/ConfinedPath.h"

namespace platform {

namespace fs = std::filesystem;

bool IsConfinedRelative(std::string_view relative) {
    const fs::path path(relative);
    // Also catches Windows forms such as "C:x", which have a root name yet aren't absolute.
    if (path.has_root_path()) return false;
    // Compares whole parts: "a..b" passes, while "a/../b" is refused although it would stay
    // inside.
    for (const fs::path& part : path)
        if (part == "..") return false;
    return true;
}

std::optional<fs::path> ConfinedPath(const fs::path& folder, std::string_view relative) {
    if (!IsConfinedRelative(relative)) return std::nullopt;
    // Appending an empty path would add a trailing separator.
    return relative.empty() ? folder : folder / fs::path(relative);
}

bool ResolvesInside(const fs::path& folder, const fs::path& file) {
    std::error_code ec;
    // The weak form accepts paths whose last parts don't exist yet.
    const fs::path realFolder = fs::weakly_canonical(folder, ec);
    if (ec) return false;
    const fs::path real = fs::weakly_canonical(file, ec);
    if (ec) return false;
    auto r = realFolder.begin();
    auto f = real.begin();
    // Going part by part keeps "/database" from counting as inside "/data"; the folder itself does
    // count.
    for (; r != realFolder.end(); ++r, ++f)
        if (f == real.end() || *r != *f) return false;
    return true;
}

}  // namespace platform
