// The Director's autopilot: continues through the warning and the how-to-play pages, listens
// for the room name the VR player reads out, types it (in lower case, as people do on a phone)
// and presses join; it tries again if the screen says the join failed.
#pragma once

#include <functional>
#include <string>

#include "app/play/Autopilot.h"

namespace cabin::play {

class DirectorAutopilot : public Autopilot {
public:
    // `listen` returns what the VR player is saying (the room name, or nothing).
    DirectorAutopilot(platform::Runtime& device, std::function<std::string()> listen)
        : Autopilot(device), mListen(std::move(listen)) {}

protected:
    void Act() override;

private:
    std::function<std::string()> mListen;
    std::string mTyped;
    double mJoinedAt = -1;
};

}  // namespace cabin::play
