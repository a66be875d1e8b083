// The user data a pair keeps after their first visit: played once, by the autopilots of
// `cabin play` on the game's content, and kept on disk for every test process of this build
// that needs a VR player (or a Director) who has played before. Nothing is stored by hand:
// whatever the game wrote while they played is what the next run finds.
#pragma once

#include <filesystem>
#include <string>

namespace testing_support {

// Copies the user data of `device` ("actor" or "director") after the pair's first visit into
// `to`; the visit is played on first use (other processes wait for it). False, with the test
// failed, when it cannot be played.
bool CopyKeptUserData(const std::string& device, const std::filesystem::path& to);

}  // namespace testing_support
