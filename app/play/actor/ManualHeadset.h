// ManualHeadset: the headset of a person playing the VR device from the terminal. They put it
// on (standing, hands by their sides) and move it with commands, which become the same hand
// movements and buttons the autopilot makes: take a thing, let go, walk by swinging the arms,
// switch the movement type, teleport, turn, the menu and belt buttons.
#pragma once

#include <memory>
#include <string>

#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace platform {
class GameObject;
class Runtime;
class ScriptedVrDriver;
}  // namespace platform

namespace cabin::play::actor {

class ItemGestures;
class LocomotionGestures;

class ManualHeadset {
public:
    explicit ManualHeadset(platform::Runtime& device);
    ~ManualHeadset();

    // Carries out `verb` with its argument; false when it is no headset command. `answer` is
    // what the person is told (empty when the gesture speaks for itself).
    bool Run(const std::string& verb, const std::string& rest, std::string& answer);
    // A gesture is under way: the next command waits for it.
    bool Busy() const;
    // Once per frame, after the device's step.
    void Frame();
    static const char* Help();

private:
    bool Grab(const std::string& what, std::string& answer);
    float Facing() const;

    platform::Runtime& mDevice;
    platform::ScriptedVrDriver* mDriver = nullptr;
    std::unique_ptr<ItemGestures> mHands;
    std::unique_ptr<LocomotionGestures> mLegs;
    platform::Ref<platform::GameObject> mReaching;  // the thing being stepped up to, gripped on arrival
};

}  // namespace cabin::play::actor
