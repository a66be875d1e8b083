// GameReport: what happened in each game of a play, watched from outside both devices the way a
// referee watches: the scenario picked, each key found and when, the scares that played, the
// doors unlocked, and how and when the game ended. It writes its events to the timeline and, at
// the end, the closing summary. It reads game state; it never changes it.
#pragma once

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "platform/core/Event.h"

namespace platform {
class Runtime;
}

namespace cabin::play {

class Timeline;

struct GameRecord {
    std::string scenario;
    std::vector<double> keyTimes;  // game seconds at which keys 1, 2, 3 were found
    std::vector<std::string> scares;
    int doorsUnlocked = 0;
    std::string result;  // "ActorWon", "ActorLost", or empty while it runs
    double startTime = 0, gameSeconds = 0;
    int64_t startFrame = 0, frames = 0;
    double startWall = 0, wallSeconds = 0;
};

class GameReport {
public:
    GameReport(platform::Runtime& actor, platform::Runtime& director, Timeline& timeline);
    // Once per frame, after the devices stepped.
    void Frame();

    const std::vector<GameRecord>& Games() const { return mGames; }
    int GamesEnded() const;
    void PrintSummary(std::FILE* out) const;

private:
    void OnDirectorState(int state);
    GameRecord* Current();
    void WatchDoors(GameRecord& game);

    platform::Runtime& mActor;
    platform::Runtime& mDirector;
    Timeline& mTimeline;
    std::vector<GameRecord> mGames;
    size_t mScaresSeen = 0;
    const void* mDoorsSeenOn = nullptr;  // the door controller whose doors are in mLocked
    std::map<std::string, bool> mLocked;
    platform::Subscription mStates, mKeys;
};

}  // namespace cabin::play
