// ReplayRecorder: writes a run's replay while it plays. Watch both devices once their start
// scenes are loaded, then call Frame() after each step: it notes every change it sees (game
// states, screens, keys, scares, knocks, the end) as events, and samples the VR player and the
// world every 0.1 s of the Actor device's game time.
#pragma once

#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace platform {
class CameraRig;
class Runtime;
}

namespace cabin::replay {

class ReplayRecorder {
public:
    // Nullptr with `error` set when the file cannot be written. The header gets the format,
    // the version and the time; `header` adds the run's own fields (content, seed, ...).
    static std::unique_ptr<ReplayRecorder> Open(const std::filesystem::path& file, nlohmann::json header,
                                                std::string& error);
    ~ReplayRecorder();

    void WatchActor(platform::Runtime& device);
    void WatchDirector(platform::Runtime& device);
    void Frame();
    // An event the caller knows of (a game's start, an autopilot's choice), stamped like the rest.
    void Note(const std::string& kind, nlohmann::json fields = nlohmann::json::object());

    const std::filesystem::path& file() const { return mFile; }
    size_t samples() const { return mSamples; }
    size_t events() const { return mEvents; }

private:
    struct Device {
        platform::Runtime* runtime = nullptr;
        std::string label;
        std::string state = "None", screen;
        platform::Subscription knocks;
    };
    ReplayRecorder(std::filesystem::path file, std::FILE* out) : mFile(std::move(file)), mOut(out) {}
    void Poll(Device& d);
    void PollActorWorld();
    void PollEnd();
    void Sample();
    void Write(const nlohmann::json& line);
    void Event(const std::string& device, const std::string& kind, nlohmann::json fields);
    platform::Runtime* Clock() const;  // the Actor device's, or the Director's when alone
    double Now() const;
    platform::CameraRig* Rig();

    std::filesystem::path mFile;
    std::FILE* mOut;
    Device mActor, mDirector;
    std::vector<int> mKeyStates;
    std::map<std::string, bool> mDoorsLocked;
    bool mEnded = false;  // the end of the game now in EndGame is written
    size_t mScaresSeen = 0;
    double mNextSample = 0;
    platform::Ref<platform::CameraRig> mRig;
    platform::Vec3 mHead{0, 0, 0};
    size_t mSamples = 0, mEvents = 0;
};

}  // namespace cabin::replay
