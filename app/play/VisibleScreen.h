// The id's name of the screen a device shows, or the empty text when none is on view.
#pragma once

#include <string>

namespace platform {
class GameObject;
class Runtime;
}

namespace cabin::play {

std::string VisibleScreen(platform::Runtime& device);
// The object of that screen (its texts and buttons are below it), or nullptr.
platform::GameObject* VisibleScreenObject(platform::Runtime& device);

}  // namespace cabin::play
