// The user data a pair keeps after their first visit: played once, by the autopilots of
// `cabin play` on the game's content, and kept on disk for every test process of this build
// that needs a VR player (or a Director) who has played before. Nothing is stored by hand:
// whatever the game wrote while they played is what the next run finds.
#pragma once

#include <filesystem>

namespace testing_support {

// The folder holding "actor" and "director", the two devices' user data after their first
// visit; played on first use (other processes wait for it), fails the test when it cannot be.
std::filesystem::path ReturningPair();

}  // namespace testing_support
