// PlaySession: both devices in one process with their autopilots, as `cabin play` runs them.
// Make it, then Step() until Done() (or give up); the timeline goes to the given stream.
#pragma once

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "app/DeviceSetup.h"
#include "app/play/ActorAutopilot.h"
#include "app/play/DirectorAutopilot.h"
#include "app/play/GameReport.h"
#include "app/play/Timeline.h"
#include "app/replay/ReplayRecorder.h"
#include "platform/net/LocalHub.h"

namespace cabin::play {

struct PlaySettings {
    std::filesystem::path content = "content";
    std::filesystem::path userData;  // the devices' folders go below it
    std::string server;              // HOST:PORT of a room server; empty: an embedded hub
    uint64_t seed = 1;
    bool realtime = false;
    bool verbose = false;  // info lines too
    bool quiet = false;    // errors only (warnings and errors otherwise)
    std::string timeServer;  // HOST[:PORT]; empty: the content's
    std::filesystem::path record;  // the replay file; empty: none
    int games = 1;                 // scenarios to play, with restarts between them
    bool lose = false;             // the VR player gets caught instead of escaping
    bool actorAutopilot = true;    // off: a person plays the VR device (from a page)
    bool actorElsewhere = false;   // the autopilot's hands go to a page's headset (ActorAutopilot::Headset)
};

class PlaySession {
public:
    PlaySession(const PlaySettings& settings, std::FILE* timelineOut);
    ~PlaySession();
    // False (with `error` set) when a start scene did not load.
    bool Start(std::string& error);
    void Step();
    // Every game asked for has ended.
    bool Done() const;
    // Every ended game ended the way asked (escaped, or caught with `lose`).
    bool EndedAsAsked() const;
    // Both devices are in that state (PreScenario: the lobby is behind them).
    bool BothIn(GameState state) const;
    // Content errors either device met after start-up (a broken prefab or sub-scene).
    int ContentErrors() const;
    std::string ActorState() const;
    std::string DirectorState() const;

    platform::Runtime& actor() { return *mActor; }
    // The VR player's autopilot; nullptr before Start() and when a person plays the VR device.
    ActorAutopilot* actorPilot() { return mActorPilot.get(); }
    platform::Runtime& director() { return *mDirector; }
    // The replay being written, or nullptr.
    const replay::ReplayRecorder* recorder() const { return mRecorder.get(); }
    // Each game's scenario, keys, scares and end; nullptr before Start().
    const GameReport* report() const { return mReport.get(); }
    // Off: the Director's autopilot stands aside (a person plays the Director from a page).
    void SetDirectorAutopilot(bool on) { mDirectorPilotOn = on; }
    void NoteDirector(const std::string& line) { mTimeline.Note(*mDirector, line); }
    void NoteActor(const std::string& line) { mTimeline.Note(*mActor, line); }

private:
    PlaySettings mSettings;
    platform::net::LocalHub mHub;  // outlives the devices connected to it
    app::DeviceConfig mActorConfig, mDirectorConfig;
    std::unique_ptr<platform::Runtime> mActor, mDirector;
    Timeline mTimeline;
    std::unique_ptr<ActorAutopilot> mActorPilot;
    std::unique_ptr<DirectorAutopilot> mDirectorPilot;
    std::unique_ptr<replay::ReplayRecorder> mRecorder;
    std::unique_ptr<GameReport> mReport;
    bool mDirectorPilotOn = true;
};

}  // namespace cabin::play
