// The Director's autopilot: continues through the warning and the how-to-play pages, listens
// for the room name the VR player reads out, types it (in lower case, as people do on a phone)
// and presses join; it tries again if the screen says the join failed. At the console it picks
// a scenario, reads and fires scares and swaps camera feeds (DirectorConsolePilot.cpp).
#pragma once

#include <functional>
#include <map>
#include <string>

#include "app/play/Autopilot.h"

namespace cabin::play {

class DirectorAutopilot : public Autopilot {
public:
    // `listen` returns what the VR player is saying (the room name, or nothing).
    DirectorAutopilot(platform::Runtime& device, std::function<std::string()> listen)
        : Autopilot(device), mListen(std::move(listen)) {}

    // Asked on the end screen: whether to play another game.
    void SetWantsAnotherGame(std::function<bool()> wants) { mWantsAnotherGame = std::move(wants); }

protected:
    void Act() override;

private:
    // The game-loop console and the end screen (DirectorConsolePilot.cpp); false when neither shows.
    bool PlayConsole();

    std::function<std::string()> mListen;
    std::string mTyped;
    double mJoinedAt = -1;

    std::function<bool()> mWantsAnotherGame;
    std::map<std::string, std::string> mDescriptions;  // scare title -> what its popup said
    std::string mHolding, mHoldingTitle;
    double mHoldStart = 0, mLastScare = -100, mLastFeedSwap = -100;
    int mScenariosPicked = 0, mFeedSwaps = 0;
};

}  // namespace cabin::play
