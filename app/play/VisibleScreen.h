// The id's name of the screen a device shows, or the empty text when none is on view.
#pragma once

#include <string>

namespace platform {
class Runtime;
}

namespace cabin::play {

std::string VisibleScreen(platform::Runtime& device);

}  // namespace cabin::play
