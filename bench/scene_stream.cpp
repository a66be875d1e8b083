// The scene stream's cost per frame in the full cabin, on each device: both autopilots play the
// lobby from fresh user data to PreScenario with the torch in the VR player's hand (as
// actor_frame does), then the devices step while only the stream's Frame() is timed (µs; targets
// 20 on a quiet cabin, 60 while the player walks with the torch). Counters: the mean and the
// largest message in bytes (targets 200 quiet, 2048 walking) and the snapshot's size.
// Args: device (0 the VR device, 1 the Director's), walking (0 quiet, 1 walking and sweeping).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <unistd.h>

#include "app/DeviceSetup.h"
#include "app/play/ActorAutopilot.h"
#include "app/play/DirectorAutopilot.h"
#include "app/play/actor/ItemGestures.h"
#include "app/play/actor/LocomotionGestures.h"
#include "app/web/SceneStream.h"
#include "common/GameState.h"
#include "common/StateMachine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/net/LocalHub.h"
#include "platform/vr/VrDriver.h"
#include "platform/vr/VrService.h"

namespace {


using cabin::play::actor::ItemGestures;
using cabin::play::actor::LocomotionGestures;
using platform::Vec3;

struct Cabin {
    platform::net::LocalHub hub;
    std::unique_ptr<platform::Runtime> actor, director;
    std::unique_ptr<cabin::play::ActorAutopilot> actorPilot;
    std::unique_ptr<cabin::play::DirectorAutopilot> directorPilot;
    std::unique_ptr<ItemGestures> hands;
    std::unique_ptr<LocomotionGestures> legs;
    bool directorJoined = false;

    void Step() {
        actor->Step();
        director->Step();
        actorPilot->Tick();
        directorPilot->Tick();
        if (hands) hands->Frame();
        if (legs) legs->Frame();
    }
    GameState StateOf(platform::Runtime& device) {
        platform::Runtime::Scope scope(device);
        StateMachine* machine = StateMachine::Get();
        return machine ? machine->CurrentState() : GameState::None;
    }
    platform::GameObject* Find(const char* path) {
        platform::Runtime::Scope scope(*actor);
        return platform::GameObject::Find(path);
    }
    Vec3 Where(const char* path) {
        platform::Runtime::Scope scope(*actor);
        return platform::GameObject::Find(path)->transform().position();
    }
    bool Until(const std::function<bool()>& done, int frames) {
        for (int i = 0; i < frames; ++i) {
            Step();
            if (done()) return true;
        }
        return false;
    }
};

// Both devices to PreScenario, the torch in the right hand. Empty on success.
std::string Prepare(Cabin& c, const std::filesystem::path& folder) {
    const auto content = std::filesystem::path(CABIN_SOURCE_DIR) / "content";
    cabin::app::DeviceConfig a{VRPlayerType::Actor, content, folder / "actor", 1, "actor", false, false, &c.hub, {}};
    cabin::app::DeviceConfig d{VRPlayerType::Director, content, folder / "director", 2, "director", false, false, &c.hub, {}};
    c.actor = cabin::app::MakeDevice(a);
    c.director = cabin::app::MakeDevice(d);
    if (!cabin::app::StartDevice(*c.actor, a, "Start") || !cabin::app::StartDevice(*c.director, d, "Start"))
        return "the start scene did not load";
    c.actorPilot = std::make_unique<cabin::play::ActorAutopilot>(*c.actor);
    auto* pilot = c.actorPilot.get();
    c.directorPilot = std::make_unique<cabin::play::DirectorAutopilot>(*c.director, [pilot] { return pilot->SpokenRoomName(); });
    // The Director joins once the VR player can read out the room's name; a first-time VR player
    // is still in the tutorial then, in the cabin all the same.
    const auto met = [&] { return c.StateOf(*c.actor) == GameState::PreScenario && c.StateOf(*c.director) == GameState::PreScenario; };
    const auto inCabin = [&] { return c.Find("VRBody/VRRig/ToolBelt/TorchSlot/Torch") || c.Find("PlayerKit/Torch"); };
    if (!c.Until([&] { return met() || (inCabin() && c.actor->time().time > 60); }, 20000)) return "the cabin never loaded";
    c.directorJoined = met();
    // A moment for the VR player to let go of the map they just took.
    c.Until([] { return false; }, 270);
    platform::ScriptedVrDriver* driver = nullptr;
    {
        platform::Runtime::Scope scope(*c.actor);
        driver = dynamic_cast<platform::ScriptedVrDriver*>(c.actor->Service<platform::VrService>().driver());
    }
    if (!driver) return "the VR device has no scripted headset";
    c.hands = std::make_unique<ItemGestures>(*c.actor, *driver);
    // The torch lies on the belt (a skipped tutorial) or where it was left in the cabin.
    const char* torch = c.Find("VRBody/VRRig/ToolBelt/TorchSlot/Torch") ? "VRBody/VRRig/ToolBelt/TorchSlot/Torch" : "PlayerKit/Torch";
    if (!c.Find(torch)) return "the torch is nowhere to be seen";
    if (!c.hands->InReach(c.Where(torch))) {
        c.hands->StepTowards(c.Where(torch));
        c.Until([&] { return !c.hands->Busy(); }, 2000);
    }
    if (!c.hands->Grab(ItemGestures::Hand::Right, c.Where(torch))) return "the torch is out of reach";
    // Lit in the hand: off the belt it lies at the scene's root, off the crate where it was.
    if (!c.Until([&] { return !c.hands->Busy() && (c.Find("Torch/Beam") || c.Find("PlayerKit/Torch/Beam")); }, 600))
        return "the torch was not taken";
    // Walking by arm swings again: the tutorial ended on teleporting.
    c.legs = std::make_unique<LocomotionGestures>(*c.actor, *driver);
    if (!c.Find("VRBody/Movement/ArmSwing")) {
        c.legs->SwitchMovement();
        if (!c.Until([&] { return !c.legs->Busy() && c.Find("VRBody/Movement/ArmSwing"); }, 300))
            return "the switch button did not bring back arm swinging";
    }
    return {};
}

void SceneStreamFrame(benchmark::State& state) {
    const bool director = state.range(0) == 1, walking = state.range(1) == 1;
    const auto folder = std::filesystem::temp_directory_path() / ("cabin-bench-stream-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    {
        Cabin c;
        if (std::string error = Prepare(c, folder); !error.empty()) {
            state.SkipWithError(error.c_str());
        } else {
            platform::Runtime& device = director ? *c.director : *c.actor;
            cabin::web::SceneStream stream;
            const size_t snapshot = stream.Snapshot(device).size();
            const Vec3 centre = c.Where("VRBody");
            const Vec3 spots[] = {{2, 1, 2}, {-2, 0.5f, 3}, {0, 1.5f, -2}, {3, 0.2f, -1}};
            int frame = 0, walks = 0;
            size_t bytes = 0, largest = 0, sent = 0;
            for (auto _ : state) {
                if (walking) {
                    if (!c.legs->Busy() && frame % 180 == 0) c.legs->Walk(walks++ % 2 ? 180.0f : 0.0f, 1.0);
                    if (!c.legs->Busy() && !c.hands->Busy()) c.hands->PointAt(ItemGestures::Hand::Right, centre + spots[(frame / 45) % 4]);
                }
                c.actor->Step();
                c.director->Step();
                if (walking) {
                    if (c.legs->Busy()) c.legs->Frame();
                    else c.hands->Frame();
                }
                const auto start = std::chrono::steady_clock::now();
                const std::string message = stream.Frame(device);
                const auto end = std::chrono::steady_clock::now();
                state.SetIterationTime(std::chrono::duration<double>(end - start).count());
                bytes += message.size();
                largest = std::max(largest, message.size());
                sent += message.empty() ? 0 : 1;
                ++frame;
            }
            state.counters["mean_bytes"] = frame ? double(bytes) / frame : 0;
            state.counters["max_bytes"] = double(largest);
            state.counters["sent_share"] = frame ? double(sent) / frame : 0;
            state.counters["snapshot_bytes"] = double(snapshot);
            state.counters["tracked"] = double(stream.tracked());
        }
        c.actorPilot.reset();
        c.directorPilot.reset();
        c.hands.reset();
        c.legs.reset();
        c.actor.reset();
        c.director.reset();
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(SceneStreamFrame)
    ->ArgNames({"director", "walking"})
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({1, 0})
    ->Args({1, 1})
    ->UseManualTime()
    ->Iterations(2000)
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
