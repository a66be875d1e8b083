// One VR device over a small content folder: a rig scene like the role scene's (body, camera
// rig, hands with grabbers, movement systems) plus whatever a test writes, a scripted headset,
// and helpers to read the log and to move the head and hands.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Transform.h"
#include "platform/vr/VrDriver.h"
#include "platform/vr/VrService.h"
#include "support/TempContent.h"

namespace world_test {

// The VR body: tag Player, capsule, kinematic body, head follower, controller with three
// movement systems A, B, C; the camera rig under it with the inventory, a hidden belt 0.7 m
// below and 0.2 m ahead of the eye (torch slot 0.2 m right, map slot 0.2 m left) and grabbing
// hands.
inline std::string RigObject(const std::string& extraComponents = "") {
    return R"({"name": "VRBody", "tag": "Player", "components": [
        {"type": "ActorController", "movementControllers": [{"ref": "VRBody/Moves/A"}, {"ref": "VRBody/Moves/B"},
                                                            {"ref": "VRBody/Moves/C"}]},
        {"type": "Rigidbody", "isKinematic": true, "useGravity": false},
        {"type": "CapsuleCollider", "radius": 0.2, "height": 1.6, "center": [0, 0.8, 0]},
        {"type": "HeadPositionUpdater"})" + extraComponents + R"(],
      "children": [
        {"name": "Moves", "children": [{"name": "A", "active": false}, {"name": "B", "active": false},
                                       {"name": "C", "active": false}]},
        {"name": "VRRig", "components": [{"type": "CameraRig"}, {"type": "ActorPositionManager"}, {"type": "ItemController"}],
         "children": [
          {"name": "Belt", "active": false, "components": [{"type": "ToolbeltPositioner", "_HeadOffset": [0, -0.7, 0.2]}],
           "children": [
            {"name": "TorchSlot", "position": [0.2, 0, 0], "components": [{"type": "EquipReticle", "_ItemType": "torch"}]},
            {"name": "MapSlot", "position": [-0.2, 0, 0], "components": [{"type": "EquipReticle", "_ItemType": "map"}]}]},
          {"name": "TrackingSpace", "children": [
            {"name": "CenterEyeAnchor", "components": [{"type": "BodyPartTracker", "bodyPart": "Head"}]},
            {"name": "LeftHandAnchor", "components": [{"type": "BodyPartTracker", "bodyPart": "LeftHand"}],
             "children": [{"name": "Hand", "tag": "VR_HANDS", "layer": 14, "components": [
               {"type": "SphereCollider", "isTrigger": true, "radius": 0.07}, {"type": "Grabber", "controller": "LTouch"}]}]},
            {"name": "RightHandAnchor", "components": [{"type": "BodyPartTracker", "bodyPart": "RightHand"}],
             "children": [{"name": "Hand", "tag": "VR_HANDS", "layer": 14, "components": [
               {"type": "SphereCollider", "isTrigger": true, "radius": 0.07}, {"type": "Grabber", "controller": "RTouch"}]}]}
          ]}]}]})";
}

class VrDevice : public ::testing::Test {
protected:
    // Makes the device; scenes are loaded with Load().
    void Boot(const std::string& name = "vr") {
        scope.reset();
        rt.reset();
        rt = std::make_unique<platform::Runtime>(
            platform::RuntimeOptions{.name = name, .contentRoot = content.root(), .echoLog = false});
        scope = std::make_unique<platform::Runtime::Scope>(*rt);
        auto owned = std::make_unique<platform::ScriptedVrDriver>();
        headset = owned.get();
        rt->Service<platform::VrService>().SetDriver(std::move(owned));
    }
    platform::Scene* Load(const std::string& scene, const std::string& json) {
        content.Write("Scenes/" + scene + ".json", json);
        return rt->GetSceneManager().LoadScene(scene);
    }
    platform::GameObject* Find(const std::string& path) { return platform::GameObject::Find(path); }
    bool Logged(platform::LogLevel level, const std::string& text) { return rt->GetLog().Contains(level, text); }
    size_t Count(platform::LogLevel level, const std::string& text) { return rt->GetLog().Count(level, text); }
    // Presses the buttons for one frame, then lets go for one.
    void Click(uint32_t buttons) {
        headset->Press(buttons);
        rt->Step();
        headset->Release(buttons);
        rt->Step();
    }

    testing_support::TempContent content;
    std::unique_ptr<platform::Runtime> rt;
    std::unique_ptr<platform::Runtime::Scope> scope;
    platform::ScriptedVrDriver* headset = nullptr;
};

}  // namespace world_test
