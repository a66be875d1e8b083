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
// The VR player's menu when it is open (on the hand or in the world), or nullptr.
platform::GameObject* OpenMenuObject(platform::Runtime& device);
// The loading screen while it is up, or nullptr.
platform::GameObject* LoadingScreenObject(platform::Runtime& device);

}  // namespace cabin::play
