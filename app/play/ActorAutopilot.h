// The VR player's autopilot: wears the headset (a VR driver, standing, with input focus),
// presses continue on the warning, and plays the tutorial the way a first-time player does:
// reads the information panel and closes it, then does what each instruction asks with its
// hands and the controller's buttons (the torch off the crate and onto the belt, a jog on the
// spot with a trigger held, the switch button, a teleport and a turn, the map). A returning
// player skips the replay question. It reads the room name off the paper once it is visible.
#pragma once

#include <memory>
#include <string>

#include "app/play/Autopilot.h"
#include "platform/core/Math.h"
#include "platform/vr/VrTypes.h"

namespace platform {
class ScriptedVrDriver;
}

namespace cabin::play {

namespace actor {
class ItemGestures;
class LocomotionGestures;
class GamePilot;
}  // namespace actor

class ActorAutopilot : public Autopilot {
public:
    enum class Headset {
        OnTheDevice,  // the autopilot's hands are the device's VR driver
        // The device's headset is elsewhere (a page's): what the hands do is read from
        // `hands()` each frame and played into it; the game sees only what comes back.
        Elsewhere,
    };
    explicit ActorAutopilot(platform::Runtime& device, Headset headset = Headset::OnTheDevice);
    ~ActorAutopilot() override;
    // The game in the cabin, from the knock to the end (actor/GamePilot).
    actor::GamePilot& game() { return *mGame; }
    // What the VR player reads out to the Director: the name on the paper, when visible.
    const std::string& SpokenRoomName() const { return mSpoken; }
    // What its head, hands and buttons do this frame, in the headset's tracking space.
    const platform::VrFrameInput& hands() const;

protected:
    void Act() override;
    void EveryFrame() override;

private:
    // Does what the instruction on the pop-up or the message line asks; false when it is not
    // one the player knows.
    bool Follow(const std::string& instruction);
    bool TakeFromTheCrate(const std::string& item);
    bool Seen(const std::string& path, platform::Vec3& where) const;
    bool Busy() const;

    platform::ScriptedVrDriver* mDriver = nullptr;
    std::unique_ptr<platform::ScriptedVrDriver> mOwnDriver;  // with the headset elsewhere
    std::unique_ptr<actor::ItemGestures> mHands;
    std::unique_ptr<actor::LocomotionGestures> mLegs;
    std::string mFollowing;  // the instruction being carried out
    int mStage = 0;          // how far into it
    double mStageAt = 0;     // when that stage began
    platform::Vec3 mAimedFrom{0};  // where the head was when the teleport was aimed
    int mMissedTeleports = 0;      // teleports that left the view where it was
    std::unique_ptr<actor::GamePilot> mGame;
    std::string mSpoken;
};

}  // namespace cabin::play
