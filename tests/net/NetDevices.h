// Two (or more) devices over one in-process hub, each with the network pieces of the role
// scene: NetworkController, lobby controller, replicated actor state, object parent and a state
// machine without state objects.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "common/StateMachine.h"
#include "net/ActorNetworkedData.h"
#include "net/NetworkController.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Transform.h"
#include "platform/net/LocalHub.h"
#include "platform/net/LocalRoomClient.h"
#include "platform/net/NetService.h"
#include "support/TempContent.h"

namespace net_test {

// Order matters here, because a word belongs to a region by its position: the tests expect "Euro"
// (index 3) for eu and "West" (index 11) for usw, both in upper case. The text is pasted into the
// scene as a JSON array.
inline const char* kWords = R"(["Ape", "Bear", "Crow", "Euro", "Ibis", "Jay", "Rook", "Ruff", "Swan", "Kite", "Usa", "West"])";

// The flag is the only part that varies. Components refer to each other by object path, such as
// "Flow/A", so renaming an object means changing its refs too.
inline std::string NetScene(bool useDefaultRoomId) {
    return std::string(R"({"objects": [
      {"name": "Network", "components": [
        {"type": "NetworkController", "_RoomID": "FIXED1", "_RoomSize": 2, "_UseDefaultRoomId": )") +
           (useDefaultRoomId ? "true" : "false") + R"(,
         "_LobbyController": {"ref": "Network"}, "_NetworkedPlayerObj": {"asset": "Prefabs/Network/NetworkedPlayer"},
         "_RoomNames": )" + kWords + R"(},
        {"type": "QuickStartLobbyController"},
        {"type": "ActorNetworkedData", "_NetworkController": {"ref": "Network"}}]},
      {"name": "NetworkObjects", "components": [{"type": "NetworkObjectParent"}]},
      {"name": "Flow", "components": [{"type": "StateMachine", "_ActorStatesParent": {"ref": "Flow/A"},
                                       "_DirectorStatesParent": {"ref": "Flow/D"}}],
       "children": [{"name": "A"}, {"name": "D"}]}]})";
}

// Only rt is owned here. The other pointers lead to objects living inside that runtime and are
// valid no longer than it is.
struct Device {
    std::unique_ptr<platform::Runtime> rt;
    platform::net::LocalRoomClient* client = nullptr;
    NetworkController* net = nullptr;
    ActorNetworkedData* data = nullptr;
    StateMachine* machine = nullptr;
    std::vector<NetworkController::DisconnectReason> reasons;
    bool connected = false, joined = false, joinFailed = false;

    // The runtime is current for as long as the returned scope lives, so the result has to be kept
    // in a variable. Singletons such as StateMachine::Get() are looked up inside it.
    platform::Runtime::Scope Enter() { return platform::Runtime::Scope(*rt); }
    void Connect(const std::string& region) {
        auto s = Enter();
        net->ConnectToServer([this] { connected = true; }, region);
    }
    // The return value only tells how the request was taken; the outcome arrives in later frames
    // through the flags. They are not cleared here, so a second attempt needs them reset by hand.
    bool Join(const std::string& name) {
        auto s = Enter();
        return net->JoinRoom(name, [this] { joined = true; }, [this] { joinFailed = true; });
    }
};

class NetDevices {
public:
    explicit NetDevices(bool useDefaultRoomId = false) : mUseDefault(useDefaultRoomId) {
        content.Write("Prefabs/Network/NetworkedPlayer.json", R"({"name": "NetworkedPlayer", "components": [{"type": "NetworkedObject"}]})");
        content.Write("Scenes/Net.json", NetScene(useDefaultRoomId));
    }
    // The reference stays valid when more devices are added, because the vector holds pointers and
    // the Device itself does not move. Give devices different seeds when their random draws should
    // differ.
    Device& Add(const std::string& name, uint64_t seed = 1) {
        auto d = std::make_unique<Device>();
        d->rt = std::make_unique<platform::Runtime>(
            platform::RuntimeOptions{.name = name, .contentRoot = content.root(), .seed = seed, .echoLog = false});
        auto scope = d->Enter();
        auto client = std::make_unique<platform::net::LocalRoomClient>(hub, name);
        // Taken before the client is moved into the service, after which the local pointer is
        // empty.
        d->client = client.get();
        d->rt->Service<platform::net::NetService>().SetClient(std::move(client));
        platform::Scene* scene = d->rt->GetSceneManager().LoadScene("Net");
        d->net = scene->Find("Network")->GetComponent<NetworkController>();
        d->data = ActorNetworkedData::Get();
        d->machine = StateMachine::Get();
        d->machine->InitialiseGameStates(VRPlayerType::Actor);
        // The handler outlives the local d, which is moved into the vector below, so it captures
        // the plain address instead.
        Device* raw = d.get();
        d->net->SetOnDisconnectEvent([raw](NetworkController::DisconnectReason r) { raw->reasons.push_back(r); });
        devices.push_back(std::move(d));
        return *raw;
    }
    // Devices run in the order they were added, one frame each, so a message and its answer can
    // need more than one round.
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i)
            for (auto& d : devices) d->rt->Step();
    }
    // Actor connected to `region` and in a room; Director joined it. Returns the room name.
    std::string Meet(Device& actor, Device& director, const std::string& region = "eu") {
        std::string name;
        auto scope = actor.Enter();
        // Subscribed before CreateRoom, since the name is announced during that call and would
        // otherwise be missed.
        platform::Subscription s = NetworkController::OnCreateRoom().Add([&](const std::string& n) { name = n; });
        actor.Connect(region);
        Step(2);
        {
            auto again = actor.Enter();
            actor.net->CreateRoom();
        }
        Step(2);
        director.Connect(region);
        Step(2);
        director.Join(name);
        Step(3);
        return name;
    }

    // content and hub come before devices so that they are destroyed after them; each client was
    // built on a reference to the hub.
    testing_support::TempContent content;
    platform::net::LocalHub hub;
    std::vector<std::unique_ptr<Device>> devices;

private:
    bool mUseDefault;
};

}  // namespace net_test
