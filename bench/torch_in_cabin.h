// The full cabin with both autopilots, played over the embedded room service from fresh user
// data to PreScenario (when the VR player gets that far), then the torch in the VR player's right
// hand and arm swinging on: the starting point of the benchmarks that time one device's frame.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "app/DeviceSetup.h"
#include "app/play/ActorAutopilot.h"
#include "app/play/DirectorAutopilot.h"
#include "app/play/actor/ItemGestures.h"
#include "app/play/actor/LocomotionGestures.h"
#include "common/GameState.h"
#include "common/StateMachine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/net/LocalHub.h"
#include "platform/vr/VrDriver.h"
#include "platform/vr/VrService.h"

namespace cabin::bench {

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
inline std::string Prepare(Cabin& c, const std::filesystem::path& folder) {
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

}  // namespace cabin::bench
