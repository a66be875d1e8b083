// An Actor and a Director device in one room of an in-process hub, each with the trigger
// managers of the role scenes (controller, timers, object table) beside the network pieces.
// Tests write trigger records and small scenes of trigger objects, fire triggers, step frames
// of 1/8 s (exact in binary, so times add up without drift) and read the changed scene state.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/PlayerType.h"
#include "common/StateMachine.h"
#include "net/ActorNetworkedData.h"
#include "net/NetworkController.h"
#include "net/NetworkedObject.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/net/LocalHub.h"
#include "platform/net/LocalRoomClient.h"
#include "platform/net/NetService.h"
#include "support/TempContent.h"
#include "triggers/TriggerController.h"
#include "triggers/TriggerObject.h"
#include "triggers/TriggerObjectReferenceManager.h"
#include "triggers/TriggerTimerController.h"

namespace triggers_test {

constexpr float kFrame = 0.125f;

inline std::string ManagersScene() {
    return std::string(R"({"objects": [
      {"name": "Role", "components": [{"type": "PlayerType"}]},
      {"name": "Audio", "components": [{"type": "TelvoAudioController"}]},
      {"name": "Network", "components": [
        {"type": "NetworkController", "_RoomID": "FIXED1", "_RoomSize": 2, "_UseDefaultRoomId": false,
         "_LobbyController": {"ref": "Network"}, "_NetworkedPlayerObj": {"asset": "Prefabs/Network/NetworkedPlayer"},
         "_RoomNames": ["Ape", "Bear", "Crow", "Euro", "Ibis", "Jay", "Rook", "Ruff", "Swan", "Kite", "Usa", "West"]},
        {"type": "QuickStartLobbyController"},
        {"type": "ActorNetworkedData", "_NetworkController": {"ref": "Network"}}]},
      {"name": "NetworkObjects", "components": [{"type": "NetworkObjectParent"}]},
      {"name": "Flow", "components": [{"type": "StateMachine", "_ActorStatesParent": {"ref": "Flow/A"},
                                       "_DirectorStatesParent": {"ref": "Flow/D"}}],
       "children": [{"name": "A"}, {"name": "D"}]},
      {"name": "Triggers", "components": [
        {"type": "TriggerController", "_TimerController": {"ref": "Triggers"},
         "_ObjectReferenceManager": {"ref": "Triggers"}, "_NetworkController": {"ref": "Network"}},
        {"type": "TriggerTimerController"},
        {"type": "TriggerObjectReferenceManager"}]}]})");
}

struct TriggerDevice {
    VRPlayerType role = VRPlayerType::Actor;
    std::unique_ptr<platform::Runtime> rt;
    NetworkController* net = nullptr;
    TriggerController* controller = nullptr;

    platform::Runtime::Scope Enter() { return platform::Runtime::Scope(*rt); }
    platform::Logger& log() { return rt->GetLog(); }
    bool Logged(platform::LogLevel level, const std::string& text) { return rt->GetLog().Contains(level, text); }
    size_t CountLogged(platform::LogLevel level, const std::string& text) {
        size_t n = 0;
        for (const auto& e : rt->GetLog().Entries())
            if (e.level == level && e.text == text) ++n;
        return n;
    }
    // The object at `path` (from a root of any loaded scene), or nullptr.
    platform::GameObject* Find(const std::string& path) {
        auto scope = Enter();
        auto& scenes = rt->GetSceneManager();
        for (int i = 0; i < scenes.sceneCount(); ++i)
            if (platform::GameObject* go = scenes.GetSceneAt(i)->Find(path)) return go;
        return nullptr;
    }
    template <class T>
    T* Get(const std::string& path) {
        platform::GameObject* go = Find(path);
        return go ? go->GetComponent<T>() : nullptr;
    }
};

class TriggerDevices : public ::testing::Test {
protected:
    TriggerDevices() {
        content.Write("Prefabs/Network/NetworkedPlayer.json",
                      R"({"name": "NetworkedPlayer", "components": [{"type": "NetworkedObject"}]})");
        content.Write("Scenes/Managers.json", ManagersScene());
        content.Write("Data/Audio/Static.json", R"({"type": "AudioData", "_Id": "Static", "_Volume": 0.8, "_AudioClip": "static"})");
    }

    // Writes a scene of trigger objects; Start() loads it on both devices.
    void Objects(const std::string& objectsJson) {
        content.Write("Scenes/Objects.json", R"({"objects": )" + objectsJson + "}");
        mHasObjects = true;
    }
    // A trigger record with its graph; `fields` are further record fields (",\"Cooldown\": 3").
    void Trigger(const std::string& id, const std::string& graph, const std::string& fields = "") {
        content.Write("Data/Trigger/" + id + ".json", R"({"type": "TriggerData", "Id": ")" + id + R"(", "Name": ")" +
                                                          id + R"( name", "Graph": )" + graph + fields + "}");
    }

    // Makes both devices, puts them in one room and lets the controllers load the trigger table.
    void Start() {
        MakeDevice(actor, VRPlayerType::Actor, "actor");
        MakeDevice(director, VRPlayerType::Director, "director");
        std::string room;
        {
            auto s = actor.Enter();
            platform::Subscription sub = NetworkController::OnCreateRoom().Add([&](const std::string& n) { room = n; });
            actor.net->ConnectToServer([] {}, "eu");
            Step(2);
            auto again = actor.Enter();
            actor.net->CreateRoom();
            Step(2);
        }
        {
            auto s = director.Enter();
            director.net->ConnectToServer([] {}, "eu");
        }
        Step(2);
        bool joined = false;
        {
            auto s = director.Enter();
            director.net->JoinRoom(room, [&joined] { joined = true; }, [] {});
        }
        Step(3);
        ASSERT_TRUE(joined) << "the devices did not meet";
        actor.log().Clear();
        director.log().Clear();
    }

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            actor.rt->Step();
            director.rt->Step();
        }
    }
    // Steps until `done` holds, at most `maxFrames`; the number of frames stepped, or -1.
    template <class F>
    int StepUntil(F done, int maxFrames) {
        for (int i = 1; i <= maxFrames; ++i) {
            Step();
            if (done()) return i;
        }
        return -1;
    }

    void Play(TriggerDevice& device, const std::string& id) {
        auto s = device.Enter();
        device.controller->PlayTrigger(id);
    }
    // The Director's button: the trigger id to all players, the sender included.
    void FireFromDirector(const std::string& id, bool toAll = true) {
        auto s = director.Enter();
        director.net->NetworkedObject()->SyncTrigger(id, toAll);
    }

    testing_support::TempContent content;
    platform::net::LocalHub hub;
    TriggerDevice actor, director;

private:
    void MakeDevice(TriggerDevice& d, VRPlayerType role, const std::string& name) {
        d.role = role;
        d.rt = std::make_unique<platform::Runtime>(platform::RuntimeOptions{
            .name = name, .contentRoot = content.root(), .frameTime = kFrame, .seed = 7, .echoLog = false});
        auto scope = d.Enter();
        auto client = std::make_unique<platform::net::LocalRoomClient>(hub, name);
        d.rt->Service<platform::net::NetService>().SetClient(std::move(client));
        platform::Scene* scene = d.rt->GetSceneManager().LoadScene("Managers");
        ASSERT_NE(scene, nullptr) << d.rt->GetLog().Entries().back().text;
        scene->Find("Role")->GetComponent<PlayerType>()->SetType(role);
        d.net = scene->Find("Network")->GetComponent<NetworkController>();
        d.controller = scene->Find("Triggers")->GetComponent<TriggerController>();
        StateMachine::Get()->InitialiseGameStates(role);
        if (mHasObjects) {
            ASSERT_NE(d.rt->GetSceneManager().LoadScene("Objects"), nullptr) << d.rt->GetLog().Entries().back().text;
        }
        d.rt->Step();  // the controller loads the trigger table on its first frame
    }

    bool mHasObjects = false;
};

}  // namespace triggers_test
