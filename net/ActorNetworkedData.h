// ActorNetworkedData: both devices' shared picture of the VR player (position, body parts,
// items, keys, load state, how the scenario ended), fed by remote calls, and the one place game
// code sends its VR-side events through. Sends do nothing until the local networked object
// exists.
#pragma once

#include <array>
#include <map>
#include <string>
#include <vector>

#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "services/TelvoSingleton.h"

class NetworkController;
class NetworkedObject;

class ActorNetworkedData : public TelvoSingleton<ActorNetworkedData> {
public:
    // None doubles as the tag for the whole play area, whose pose is stored in ActorPosition and
    // ActorRotation instead of the map.
    enum class BodyPart : int32_t { None = 0, Head = 1, LeftHand = 2, RightHand = 3 };
    // Only Found counts towards KeysFound(); Initialized does not.
    enum class KeyState : int32_t { NotInitialized = 0, Initialized = 1, Found = 2 };
    enum class GameEndState : int32_t { NotInitialized = 0, ActorWon = 1, ActorLost = 2 };
    // A pose as the senders read it from position() and eulerAngles(), not from local values, so
    // it can be applied to a transform under a different parent.
    struct Location {
        platform::Vec3 Position{0, 0, 0};
        platform::Vec3 Euler{0, 0, 0};
    };
    // Sizes both key arrays and bounds the index checks, so valid indexes are 0 to 2.
    static constexpr int cNumberOfKeys = 3;

    // Last received play-area pose, zero until one arrives.
    platform::Vec3 ActorPosition{0, 0, 0};
    platform::Vec3 ActorRotation{0, 0, 0};
    // Found counts already announced, not key indexes. SetKeyState adds each count once, so it
    // adds at most the four values 0 to 3 between resets.
    std::vector<int> previouslyUpdatedKeys;
    // The way to the local networked object; while it is unset, sends are dropped.
    platform::Ref<NetworkController> _NetworkController;
    // A part has an entry only after a pose for it arrived. Look up with find or HasBodyPart,
    // since operator[] would insert a zero pose and make the part seem received.
    std::map<BodyPart, Location> BodyPartMap;
    // Keyed by item name, so two items with the same name would overwrite each other's pose.
    std::map<std::string, Location> ItemMap;

    platform::Event<> OnFrontDoorKnocked;
    // Carries the door id, the state and the reverse-open flag, in that order.
    platform::Event<const std::string&, bool, bool> OnDoorChanged;
    platform::Event<> OnDirectorJoined;
    // Raised on each ActorLoaded(true), including repeated ones.
    platform::Event<> OnActorLoaded;
    // The found-key count, announced once per count per scenario, here and on the key manager.
    platform::Event<int> OnCollectedKeysChanged;

    template <class V>
    void Fields(V& v) {
        // The base visits its own fields first. Of this class only the controller reference is
        // listed, as the rest is filled while running.
        TelvoSingleton::Fields(v);
        v("_NetworkController", _NetworkController);
    }

    // Keys
    KeyState GetKeyState(int index) const;
    int KeysFound() const;
    void SetKeyState(int index, KeyState value);
    platform::Vec3 GetKeyPosition(int index) const;
    void SetKeyPositions(const std::vector<platform::Vec3>& values);
    // Refers to the live array, so copy it if the values must outlast the next SetKeyPositions or
    // ResetKeyStates.
    const std::array<platform::Vec3, cNumberOfKeys>& KeyPositions() const { return mKeyPositions; }
    void ResetKeyStates();

    // Receiving side
    void UpdateBodyDataFromNetwork(const platform::Vec3& position, const platform::Vec3& rotation, BodyPart part);
    void UpdateItemDataFromNetwork(const std::string& itemName, const platform::Vec3& position, const platform::Vec3& rotation);
    // Stores without raising an event, so interested code has to read EndState(). ResetKeyStates
    // does not clear it.
    void SetGameEndState(GameEndState state) { mEndState = state; }
    GameEndState EndState() const { return mEndState; }
    void ActorLoaded(bool loadState);
    bool IsActorLoaded() const { return mIsActorLoaded; }
    void UpdateDoorKnock();
    void UpdateDoorState(const std::string& doorId, bool state, bool reverseOpen);
    void UpdateAnimState(const std::string& groupId, const std::string& animTrigger);
    bool HasBodyPart(BodyPart part) const { return BodyPartMap.count(part) > 0; }

    // Sending side
    void UpdateBodyDataByNetwork(const platform::Vec3& position, const platform::Vec3& rotation, BodyPart part);
    void UpdateItemDataByNetwork(const std::string& itemName, const platform::Vec3& position, const platform::Vec3& rotation);
    void SendKeyPositionsOverNetwork(const std::vector<platform::Vec3>& positions);
    void SendKeyStateOverNetwork(int index, KeyState state);
    void SendActorLoadedOverNetwork(bool loadState);
    void SendAnimStateOverNetwork(const std::string& groupId, const std::string& animTrigger);
    void SendEndingOverNetwork(GameEndState state);
    void SendDoorKnockedOverNetwork();
    void SendDoorStateChangedOverNetwork(const std::string& doorId, bool openState, bool reverseOpen);

private:
    // Borrowed and possibly null; fetch it for each send instead of keeping it.
    NetworkedObject* Local() const;

    GameEndState mEndState = GameEndState::NotInitialized;
    std::array<platform::Vec3, cNumberOfKeys> mKeyPositions{};
    std::array<KeyState, cNumberOfKeys> mKeyStates{KeyState::NotInitialized, KeyState::NotInitialized,
                                                   KeyState::NotInitialized};
    // Follows ActorLoaded and is also cleared by SendEndingOverNetwork.
    bool mIsActorLoaded = false;
};

// A value added to the enum needs its pair here as well, or this table has no name for it.
CABIN_ENUM_NAMES(ActorNetworkedData::BodyPart, {ActorNetworkedData::BodyPart::None, "None"},
                 {ActorNetworkedData::BodyPart::Head, "Head"}, {ActorNetworkedData::BodyPart::LeftHand, "LeftHand"},
                 {ActorNetworkedData::BodyPart::RightHand, "RightHand"});
CABIN_ENUM_NAMES(ActorNetworkedData::KeyState, {ActorNetworkedData::KeyState::NotInitialized, "NotInitialized"},
                 {ActorNetworkedData::KeyState::Initialized, "Initialized"},
                 {ActorNetworkedData::KeyState::Found, "Found"});
CABIN_ENUM_NAMES(ActorNetworkedData::GameEndState, {ActorNetworkedData::GameEndState::NotInitialized, "NotInitialized"},
                 {ActorNetworkedData::GameEndState::ActorWon, "ActorWon"},
                 {ActorNetworkedData::GameEndState::ActorLost, "ActorLost"});
