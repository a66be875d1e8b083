// GameReport: what happened in each game of a play, watched from outside both devices the way a
// referee watches: the scenario picked, each key found and when, the scares that played, the
// doors unlocked, and how and when the game ended. It writes its events to the timeline and, at
// the end, the closing summary. It reads game state; it never changes it. Times are one clock:
// the device's game seconds since start-up, the clock of the timeline and the replay.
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
    std::vector<double> keyTimes;  // game seconds since start-up at which keys 1, 2, 3 were found
    std::vector<std::string> scares;  // the scares that played, the scenario's own graph left out
    int doorsUnlocked = 0;
    std::string result;  // "ActorWon", "ActorLost", or empty while it runs
    double startTime = 0, gameSeconds = 0;  // start in game seconds since start-up; its length
    int64_t startFrame = 0, frames = 0;
    double startWall = 0, wallSeconds = 0;
};

class GameReport {
public:
    GameReport(platform::Runtime& actor, platform::Runtime& director, Timeline& timeline);
    // One device alone (`cabin actor`, `cabin director`): the game as that device sees it. A
    // Director's device knows only the scares it fired.
    GameReport(platform::Runtime& device, Timeline& timeline);
    // Once per frame, after the devices stepped.
    void Frame();

    const std::vector<GameRecord>& Games() const { return mGames; }
    int GamesEnded() const;
    void PrintSummary(std::FILE* out) const;

private:
    void OnDirectorState(int state);
    GameRecord* Current();
    void WatchDoors(GameRecord& game);

    platform::Runtime& mActor;     // where scares play and doors unlock
    platform::Runtime& mDirector;  // whose states and keys mark the games
    Timeline& mTimeline;
    std::vector<GameRecord> mGames;
    size_t mScaresSeen = 0;  // of the VR device's active list, which runs on across games
    const void* mDoorsSeenOn = nullptr;  // the door controller whose doors are in mLocked
    std::map<std::string, bool> mLocked;
    platform::Subscription mStates, mKeys;
};

}  // namespace cabin::play
