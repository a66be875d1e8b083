// cabin scene: opens an environment scene in a headless device and prints it as an outline, so
// a person can inspect a level: its rooms, doors with their lock state, key places with their
// areas, items, volumes, grab reactions, lights and the Director's cameras.
#pragma once

#include <iosfwd>
#include <string>

#include "common/VRPlayerType.h"

namespace cabin::app {

// Prints the outline of the scene as the device of `role` loads it (before its first frame,
// so every key place still shows); false with a message on stderr when the scene does not load.
bool PrintSceneOutline(const std::string& content, const std::string& scene, VRPlayerType role, std::ostream& out);

}  // namespace cabin::app
