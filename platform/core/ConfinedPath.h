// Paths that content or a caller names inside a folder (the resource store, user data): they
// must stay inside it. Absolute paths and any ".." part are refused, so no spelling reaches out.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace platform {

// True for a relative path with no ".." part; an empty path names the folder itself.
bool IsConfinedRelative(std::string_view relative);
// folder / relative, or nothing when the relative path is not confined.
std::optional<std::filesystem::path> ConfinedPath(const std::filesystem::path& folder, std::string_view relative);

// True when file, once every link is followed, lies inside folder: a link out of it is refused like "..".
bool ResolvesInside(const std::filesystem::path& folder, const std::filesystem::path& file);

}  // namespace platform
