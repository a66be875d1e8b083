// The VR player's autopilot: wears the headset (a VR driver that stands still with input
// focus), presses continue on the warning, declines the replay question like a returning
// player, and reads the room name off the paper once it is visible.
#pragma once

#include <string>

#include "app/play/Autopilot.h"

namespace cabin::play {

class ActorAutopilot : public Autopilot {
public:
    // Puts the headset on the device (its VR driver).
    explicit ActorAutopilot(platform::Runtime& device);
    // What the VR player reads out to the Director: the name on the paper, when visible.
    const std::string& SpokenRoomName() const { return mSpoken; }

protected:
    void Act() override;

private:
    std::string mSpoken;
};

}  // namespace cabin::play
