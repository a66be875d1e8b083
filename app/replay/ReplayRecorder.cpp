/*
 * Writes a run to disk while it is played, as lines ParseReplay can read back. Open creates the
 * file with its header, the Watch methods name the devices, and Frame then does the rest: it
 * compares each device's state with what it saw last, writes an event for a change, and adds a
 * sample when one is due. Every line goes through Write and takes its time from one clock, the
 * actor's if it is watched. mHead, the last known head position, is shared by the polls and places
 * the events, so it is refreshed before they are written.
 */
#include "app/replay/ReplayRecorder.h"

#include <chrono>
#include <cmath>
#include <ctime>

#include "app/play/VisibleScreen.h"
#include "app/replay/Replay.h"
#include "common/StateMachine.h"
#include "net/ActorNetworkedData.h"
#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Transform.h"
#include "platform/render/Light.h"
#include "platform/vr/CameraRig.h"
#include "platform/vr/Grabbable.h"
#include "platform/vr/Grabber.h"
#include "triggers/TriggerController.h"
#include "world/doors/DoorObject.h"
#include "world/items/ItemController.h"
#include "world/items/ItemType.h"

namespace cabin::replay {

namespace {

using nlohmann::json;

// With a unit of 0.001 steps is 1000: 3.8004 becomes 3800.4, then 3800, then 3.8.
double Round(double v, double unit) {
    const double steps = std::round(1 / unit);  // dividing keeps 3.8 from printing as 3.8000000000000003
    return std::round(v * steps) / steps;
}

json Position(const platform::Vec3& p) { return json::array({Round(p.x, 0.001), Round(p.y, 0.001), Round(p.z, 0.001)}); }

// Degrees from the z axis towards x: facing +z gives 0, +x gives 90, -x gives -90. Height plays no
// part beyond shortening both components.
float Yaw(const platform::Transform& t) {
    const platform::Vec3 f = t.forward();
    return static_cast<float>(Round(std::atan2(f.x, f.z) * 57.29578, 0.1));
}

// Walks the object trees of all the device's scenes on each call, which is why Rig keeps its
// result and the other searches run at the sample rate, not on each frame.
template <class T>
std::vector<T*> Everywhere(platform::Runtime& device) {
    std::vector<T*> out;
    auto& scenes = device.GetSceneManager();
    for (int i = 0; i < scenes.sceneCount(); ++i)
        for (auto* root : scenes.GetSceneAt(i)->GetRootGameObjects())
            for (auto* c : root->GetComponentsInChildren<T>(true)) out.push_back(c);
    return out;
}

std::string WallClock() {
    const auto t = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    char buffer[32];
    std::tm tm{};
    gmtime_r(&t, &tm);
    std::strftime(buffer, sizeof buffer, "%Y-%m-%dT%H:%M:%SZ", &tm);
    return buffer;
}

}  // namespace

std::unique_ptr<ReplayRecorder> ReplayRecorder::Open(const std::filesystem::path& file, json header, std::string& error) {
    std::error_code ec;
    // An error here is not reported by itself: if the folder is missing, fopen fails next and
    // gives the reason.
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    // Closed on exec, and every line is written out at once: a child process started by the game
    // must not inherit half-written lines and write them again when it exits.
    std::FILE* out = std::fopen(file.c_str(), "we");
    if (!out) {
        error = "cannot write the replay " + file.string() + ": " + std::strerror(errno);
        return nullptr;
    }
    // From here the recorder owns the open file, and its destructor closes it.
    std::unique_ptr<ReplayRecorder> recorder(new ReplayRecorder(file, out));
    json line = {{"t", "header"}, {"format", cFormat}, {"version", cVersion}, {"written", WallClock()},
                 {"sampleInterval", cSampleInterval}};
    // The caller's fields go in last and replace those of the same name. A different t, format or
    // version would make ParseReplay refuse the file.
    for (auto& [key, value] : header.items()) line[key] = value;
    recorder->Write(line);
    return recorder;
}

ReplayRecorder::~ReplayRecorder() {
    if (mOut) std::fclose(mOut);
}

// Only a pointer is kept, so the device must outlive the calls to Frame. The label becomes the
// "device" field of its events.
void ReplayRecorder::WatchActor(platform::Runtime& device) {
    mActor.runtime = &device;
    mActor.label = "actor";
}

void ReplayRecorder::WatchDirector(platform::Runtime& device) {
    mDirector.runtime = &device;
    mDirector.label = "director";
}

// Events of both devices are timed by this one clock, as the reader refuses times that run
// backwards. Null while no device is watched, and Now is then 0.
platform::Runtime* ReplayRecorder::Clock() const { return mActor.runtime ? mActor.runtime : mDirector.runtime; }

double ReplayRecorder::Now() const { return Clock() ? Clock()->time().time : 0.0; }

// dump without indentation escapes line breaks inside strings, so one object stays on one line.
void ReplayRecorder::Write(const json& line) {
    const std::string text = line.dump() + "\n";
    std::fwrite(text.data(), 1, text.size(), mOut);
    std::fflush(mOut);
}

// The place is the VR player's head whichever device reports. A field named like one of the
// standard ones replaces it, so a caller can give its own "at" or "time".
void ReplayRecorder::Event(const std::string& device, const std::string& kind, json fields) {
    json line = {{"t", "event"}, {"time", Round(Now(), 0.001)}, {"device", device}, {"kind", kind},
                 {"at", Position(mHead)}};
    for (auto& [key, value] : fields.items()) line[key] = value;
    Write(line);
    ++mEvents;
}

void ReplayRecorder::Note(const std::string& kind, json fields) { Event("run", kind, std::move(fields)); }

void ReplayRecorder::Poll(Device& d) {
    if (!d.runtime) return;
    platform::Runtime::Scope scope(*d.runtime);
    if (StateMachine* machine = StateMachine::Get()) {
        const std::string state = platform::EnumName(machine->CurrentState());
        if (state != d.state) {
            d.state = state;
            Event(d.label, "state", {{"state", state}});
        }
    }
    // An empty screen is remembered but not written, so the same screen coming back after a gap is
    // a new event.
    const std::string screen = play::VisibleScreen(*d.runtime);
    if (screen != d.screen) {
        d.screen = screen;
        if (!screen.empty()) Event(d.label, "screen", {{"screen", screen}});
    }
    // Tried on each frame until the networked data exists, then left alone while the subscription
    // is active. The callback holds this, so it must not outlive the recorder. With two devices
    // watched each notes the knock, and OverlayOf counts one device's.
    if (!d.knocks.Active())
        if (auto* data = ActorNetworkedData::Get()) {
            const std::string label = d.label;
            d.knocks = data->OnFrontDoorKnocked.Add([this, label] { Event(label, "knock", json::object()); });
        }
}

// The VR device is the authority on keys, scares and the end.
void ReplayRecorder::PollActorWorld() {
    // Needs a watched actor, which Frame checks. The head is read first so that keys and scares
    // found below are placed where the player is now.
    platform::Runtime::Scope scope(*mActor.runtime);
    if (auto* rig = Rig(); rig && rig->centerEyeAnchor()) mHead = rig->centerEyeAnchor()->position();
    if (auto* data = ActorNetworkedData::Get()) {
        // New entries start at 0, and later calls leave the size alone. Every change of state is
        // remembered but only Found is written, so a key that is reset and found again gives a
        // second event.
        mKeyStates.resize(ActorNetworkedData::cNumberOfKeys, 0);
        for (int i = 0; i < ActorNetworkedData::cNumberOfKeys; ++i) {
            const int state = static_cast<int>(data->GetKeyState(i));
            if (state == mKeyStates[i]) continue;
            mKeyStates[i] = state;
            if (data->GetKeyState(i) == ActorNetworkedData::KeyState::Found) Event("actor", "key", {{"index", i}});
        }
    }
    if (auto* triggers = TriggerController::Get()) {
        const auto& active = triggers->ActiveTriggers();
        // With three scares seen and a list now of one, counting restarts at 0 and that one is
        // written as new.
        if (active.size() < mScaresSeen) mScaresSeen = 0;  // shut down: a new list begins
        for (; mScaresSeen < active.size(); ++mScaresSeen) Event("actor", "scare", {{"name", active[mScaresSeen]}});
    }
}

// The rig is found once and again only after its scene went away.
platform::CameraRig* ReplayRecorder::Rig() {
    if (!mRig) {
        auto rigs = Everywhere<platform::CameraRig>(*mActor.runtime);
        // With several rigs the first in scene order is used; with none the result is null and
        // callers fall back on mHead.
        if (!rigs.empty()) mRig = rigs.front();
    }
    return mRig.get();
}

void ReplayRecorder::Sample() {
    // The time is taken before the world is read; a door event found on the way is written ahead
    // of this line.
    json line = {{"t", "sample"}, {"time", Round(Now(), 0.001)}, {"frame", Clock()->time().frameCount}};
    if (!mActor.runtime) {
        // The Director's device knows the VR player only from what it was sent.
        platform::Runtime::Scope scope(*mDirector.runtime);
        // With the Director alone a sample holds the head and nothing of hands, items or doors.
        if (auto* data = ActorNetworkedData::Get()) {
            mHead = data->ActorPosition;  // where the events of the next tenth of a second are placed
            line["head"] = {{"p", Position(data->ActorPosition)}, {"yaw", Round(data->ActorRotation.y, 0.1)}};
        }
        else {
            line["head"] = {{"p", Position(mHead)}, {"yaw", 0}};
        }
        Write(line);
        ++mSamples;
        return;
    }
    platform::Runtime::Scope scope(*mActor.runtime);
    if (auto* rig = Rig(); rig && rig->centerEyeAnchor()) {
        line["head"] = {{"p", Position(rig->centerEyeAnchor()->position())}, {"yaw", Yaw(*rig->centerEyeAnchor())}};
        if (auto* left = rig->leftHandAnchor()) line["left"] = {{"p", Position(left->position())}};
        if (auto* right = rig->rightHandAnchor()) line["right"] = {{"p", Position(right->position())}};
    } else {
        // ParseReplay refuses a sample without a head position, so the last known one stands in,
        // with a yaw of 0.
        line["head"] = {{"p", Position(mHead)}, {"yaw", 0}};
    }
    json held = json::array();
    for (auto* grabber : Everywhere<platform::Grabber>(*mActor.runtime))
        if (auto* item = grabber->grabbedObject()) held.push_back(item->gameObject().name());
    line["held"] = held;
    json belt = json::array();
    if (auto* items = TelvoStudios::ItemSystem::ItemController::Get())
        for (auto* item : items->EquippedItems()) belt.push_back(item->Id());
    line["belt"] = belt;
    json keys = json::array();
    if (auto* data = ActorNetworkedData::Get())
        for (int i = 0; i < ActorNetworkedData::cNumberOfKeys; ++i) keys.push_back(platform::EnumName(data->GetKeyState(i)));
    line["keys"] = keys;
    json lights = json::object();
    // Only lights that are on are listed, by their path, so one missing from the sample was off.
    for (auto* light : Everywhere<platform::Light>(*mActor.runtime))
        if (light->isActiveAndEnabled()) lights[light->gameObject().Path()] = Round(light->intensity, 0.001);
    line["lights"] = lights;
    // Doors are read with the samples: a door's change is placed to a tenth of a second.
    json doors = json::array();
    for (auto* door : Everywhere<DoorObject>(*mActor.runtime)) {
        const bool locked = door->IsLocked();
        // emplace leaves a known door's entry as it was, so it->second is still the previous
        // state. A door seen for the first time is stored without an event; one that goes from
        // locked to unlocked gives an event with locked false, which the map marks.
        auto [it, added] = mDoorsLocked.emplace(door->DoorId(), locked);
        if (!added && it->second != locked) Event("actor", "door", {{"door", door->DoorId()}, {"locked", locked}});
        it->second = locked;
        doors.push_back({{"id", door->DoorId()}, {"open", door->IsOpen}, {"locked", locked}});
    }
    line["doors"] = doors;
    json scares = json::array();
    if (auto* triggers = TriggerController::Get())
        for (const auto& id : triggers->ActiveTriggers()) scares.push_back(id);
    line["scares"] = scares;
    Write(line);
    ++mSamples;
}

// One end a game: the result stays set after the restart, so a second win in a row is the
// same value again; what marks an end is the device entering EndGame.
void ReplayRecorder::PollEnd() {
    // Needs a clock, which Frame makes sure of.
    platform::Runtime::Scope scope(*Clock());
    StateMachine* machine = StateMachine::Get();
    ActorNetworkedData* data = ActorNetworkedData::Get();
    if (!machine || machine->CurrentState() != GameState::EndGame) {
        // Leaving EndGame arms the recorder for the next game's end.
        mEnded = false;
        return;
    }
    // While the result is not yet set mEnded stays false, so a result that arrives some frames
    // after the state is still written, and once.
    if (mEnded || !data || data->EndState() == ActorNetworkedData::GameEndState::NotInitialized) return;
    mEnded = true;
    Event(Clock() == mActor.runtime ? "actor" : "director", "end", {{"result", platform::EnumName(data->EndState())}});
}

// The actor's world comes first because it refreshes mHead, which the end, state and screen events
// after it use as their place.
void ReplayRecorder::Frame() {
    if (!Clock()) return;
    if (mActor.runtime) PollActorWorld();
    PollEnd();
    Poll(mActor);
    Poll(mDirector);
    if (Now() + 1e-9 >= mNextSample) {
        Sample();
        // The next sample is due on the next multiple of the interval, not an interval from now,
        // so late frames do not add up: at 0.234 it is 0.3. The small addition guards against 0.3
        // / 0.1 coming out just under 3, which would make 0.3 due twice. A jump from 0.3 to 0.75
        // gives one sample, then one at 0.8.
        mNextSample = (std::floor(Now() / cSampleInterval + 1e-6) + 1) * cSampleInterval;
    }
}

}  // namespace cabin::replay
