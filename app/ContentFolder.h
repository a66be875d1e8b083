// Where a device's files live: the content folder (found the same way by every subcommand) and
// the user-data folder of a role. Also the content check that `play`, `run` and `ui` make before
// they start a device.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace cabin::app {

// The content folder: `given` (from --content) if not empty, else $CABIN_CONTENT, else
// ./content, else ../share/cabin/content beside the executable (an installed cabin), else the
// source tree's (a build tree). False, with one line in `error` naming where it looked, when
// none of them is a folder.
bool FindContentFolder(const std::string& given, std::filesystem::path& folder, std::string& error);

// $XDG_DATA_HOME/cabin/<role> (~/.local/share/cabin/<role> when unset).
std::filesystem::path DefaultUserData(const std::string& role);

// Checks every content file; on problems prints them to stderr with a summary and returns false.
bool ContentIsSound(const std::filesystem::path& folder);

// For --help texts and errors: the scenes of the folder, "A, B, C".
std::string SceneList(const std::filesystem::path& folder);

// When `scene` is an environment (an environment record names it), the scenes a device of
// `role` ("actor" or "director") needs to stand in it: its play set (named in the Start scene),
// then the environment. Otherwise just `scene`. The game's managers (keys, scares, the room)
// stay out: a lone device walks the cabin, a game needs `cabin play`.
std::vector<std::string> ScenesOfRun(const std::filesystem::path& folder, const std::string& scene, const std::string& role);

}  // namespace cabin::app
