// An Actor and a Director device over the in-process hub, each with the network pieces, its
// role and a key manager, and one small world scene written by the test (the same on both, as
// both load the same environment). The VR device has a scripted headset; a hand (a grabber on
// the right controller) and the player's body are plain objects the test moves.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "common/PlayerType.h"
#include "net/NetDevices.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Transform.h"
#include "platform/vr/VrDriver.h"
#include "platform/vr/VrService.h"
#include "world/keys/KeyObjectManager.h"

namespace cabin_world_test {

// A key lying at (x, 1, 0) under the scene's "Keys" spawner, in `area`, with its outline.
inline std::string KeyJson(const std::string& name, const std::string& area, float x) {
    return R"({"name": ")" + name + R"(", "tag": "VR_OBJECT", "position": [)" + std::to_string(x) + R"(, 1, 0],
      "components": [{"type": "KeyObject", "SpawnLocation": ")" + area + R"("},
        {"type": "Rigidbody", "isKinematic": true, "useGravity": false},
        {"type": "BoxCollider", "size": [0.1, 0.03, 0.05]},
        {"type": "KeyObjectGrabbable", "_Outline": {"ref": "Keys/)" + name + R"(/Outline"}}],
      "children": [{"name": "Outline"}]})";
}

// The VR player's right hand and body, parked far below the world until a test moves them.
inline const char* kPlayerObjects = R"(
  {"name": "Hand", "tag": "VR_HANDS", "layer": 14, "position": [0, -50, 0], "components": [
    {"type": "Rigidbody", "isKinematic": true, "useGravity": false},
    {"type": "SphereCollider", "isTrigger": true, "radius": 0.05},
    {"type": "Grabber", "controller": "RTouch"}]},
  {"name": "Body", "tag": "Player", "position": [0, -60, 0], "components": [
    {"type": "Rigidbody", "isKinematic": true, "useGravity": false},
    {"type": "CapsuleCollider", "radius": 0.2, "height": 1.6, "center": [0, 0.8, 0]}]})";

class CabinPieces : public ::testing::Test {
protected:
    // `worldObjects`: the objects of the world scene, a JSON list's contents.
    void Boot(const std::string& worldObjects) {
        net.content.Write("Scenes/Role.json", R"({"objects": [
          {"name": "Role", "components": [{"type": "PlayerType"}, {"type": "KeyObjectManager"}]}]})");
        net.content.Write("Scenes/World.json", std::string(R"({"objects": [)") + worldObjects + "]}");
        net.content.Write("Scenes/Player.json", std::string(R"({"objects": [)") + kPlayerObjects + "]}");
        actor = &net.Add("actor", 1);
        director = &net.Add("director", 7);  // another seed: each device chooses its own keys
        for (auto* device : {actor, director}) {
            auto s = device->Enter();
            device->rt->GetSceneManager().LoadScene("Role");
            PlayerType::Get()->SetType(device == actor ? VRPlayerType::Actor : VRPlayerType::Director);
        }
        {
            auto s = actor->Enter();
            auto driver = std::make_unique<platform::ScriptedVrDriver>();
            headset = driver.get();
            actor->rt->Service<platform::VrService>().SetDriver(std::move(driver));
        }
        net.Meet(*actor, *director);
        for (auto* device : {actor, director}) {
            auto s = device->Enter();
            ASSERT_NE(device->rt->GetSceneManager().LoadScene("World"), nullptr);
        }
        {
            auto s = actor->Enter();
            actor->rt->GetSceneManager().LoadScene("Player");
        }
        Step(2);
    }

    void Step(int frames = 1) { net.Step(frames); }
    platform::GameObject* On(net_test::Device& device, const std::string& path) {
        auto s = device.Enter();
        return platform::GameObject::Find(path);
    }
    // By path from a root of any loaded scene, inactive objects too.
    platform::GameObject* Any(net_test::Device& device, const std::string& path) {
        auto s = device.Enter();
        auto& scenes = device.rt->GetSceneManager();
        for (int i = 0; i < scenes.sceneCount(); ++i)
            for (platform::GameObject* root : scenes.GetSceneAt(i)->GetRootGameObjects())
                if (platform::GameObject* found = Walk(root, path)) return found;
        return nullptr;
    }
    static platform::GameObject* Walk(platform::GameObject* from, std::string_view path) {
        const size_t slash = path.find('/');
        const std::string_view head = path.substr(0, slash);
        if (from->name() != head) return nullptr;
        if (slash == std::string_view::npos) return from;
        for (auto& child : from->children())
            if (platform::GameObject* found = Walk(child.get(), path.substr(slash + 1))) return found;
        return nullptr;
    }
    template <class T>
    T* Get(net_test::Device& device, const std::string& path) {
        platform::GameObject* go = Any(device, path);
        return go ? go->GetComponent<T>() : nullptr;
    }

    // The VR player's hand or body, moved to a world position; the physics sees it next step.
    void MoveHand(const platform::Vec3& p) { Move("Hand", p); }
    void MoveBody(const platform::Vec3& p) { Move("Body", p); }
    void ParkHand() { MoveHand({0, -50, 0}); }
    void ParkBody() { MoveBody({0, -60, 0}); }
    void Move(const std::string& name, const platform::Vec3& p) {
        {
            auto s = actor->Enter();
            platform::GameObject::Find(name)->transform().SetPosition(p);
        }
        Step(2);
    }
    // One press of the buttons on the headset (down for one frame, then up).
    void Press(uint32_t buttons) {
        headset->Press(buttons);
        Step();
        headset->Release(buttons);
        Step();
    }

    static bool Logged(net_test::Device& d, platform::LogLevel level, const std::string& text) {
        return d.rt->GetLog().Contains(level, text);
    }
    static size_t Count(net_test::Device& d, platform::LogLevel level, const std::string& text) {
        return d.rt->GetLog().Count(level, text);
    }

    net_test::NetDevices net;
    net_test::Device* actor = nullptr;
    net_test::Device* director = nullptr;
    platform::ScriptedVrDriver* headset = nullptr;
};

}  // namespace cabin_world_test
