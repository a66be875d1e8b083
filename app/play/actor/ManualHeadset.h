// ManualHeadset: the headset of a person playing the VR device from the terminal. They put it
// on (standing, hands by their sides) and move it with commands, which become the same hand
// movements and buttons the autopilot makes: take a thing (the torch, the map, a key, a door's
// handle), let go, knock, unlock a padlock with the key in hand, walk by swinging the arms (or
// through a doorway, lined up with it first, as a person who sees it would), switch the movement
// type, teleport, turn, the menu and belt buttons. Once a command's
// gestures are over, the person is told how it went and where they stand: the room, which way
// they face, what is in reach and what is near.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "app/play/actor/ItemGestures.h"
#include "app/play/actor/RoutePlanner.h"
#include "app/play/actor/Surroundings.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace platform {
class GameObject;
class Runtime;
class ScriptedVrDriver;
}  // namespace platform

namespace cabin::play::actor {

class LocomotionGestures;

class ManualHeadset {
public:
    explicit ManualHeadset(platform::Runtime& device);
    ~ManualHeadset();

    // Carries out `verb` with its argument; false when it is no headset command. `answer` is
    // what the person is told at once (empty when the gesture speaks for itself).
    bool Run(const std::string& verb, const std::string& rest, std::string& answer);
    // A gesture is under way: the next command waits for it.
    bool Busy() const;
    // Once per frame, after the device's step.
    void Frame();
    // What to tell the person since the last call: how a command went and where they stand.
    std::string TakeReport();
    static const char* Help();

private:
    using Hand = ItemGestures::Hand;
    enum class Kind { Take, Knock, Handle, Unlock, Through };
    struct Task {
        Kind kind = Kind::Take;
        Hand hand = Hand::Right;
        platform::Ref<platform::GameObject> thing;
        std::string what;  // in words, for the answer
        Surroundings::Door door;
        int stage = 0;  // 0 stepping up to it, 1 the hand on its way, 2 the hand back
        double since = 0;
        double heldSince = -1;
        bool wasOpen = false;
        bool felt = false;  // a pulse in that hand's controller
        platform::Vec3 before{0}, after{0};  // through a doorway: in front of it, past it
        platform::Vec3 progressAt{0};
        double progressSince = 0;
    };

    bool Grab(const std::string& what, std::string& answer);
    bool TakeKey(std::string& answer);
    bool Knock(std::string& answer);
    bool Door(Kind kind, const std::string& words, std::string& answer);
    bool LetGo(const std::string& which, std::string& answer);
    bool Through(const std::string& words, std::string& answer);
    void AdvanceThrough(Task& task);
    // Steps up to the thing when it is near, then carries the task out in Frame().
    void Begin(Task task);
    // Where to stand to reach `thing` when the straight step towards it ends on no floor (over a
    // table, in a wall): the free place within an arm's length of it nearest the person.
    std::optional<platform::Vec3> StandingPlace(const platform::Vec3& thing, float within);
    void Advance();
    void Done(const std::string& line);
    bool FreeHand(Hand& hand, bool preferLeft) const;
    platform::Vec3 Eyes() const;
    float Facing() const;
    double Now() const;

    platform::Runtime& mDevice;
    platform::ScriptedVrDriver* mDriver = nullptr;
    std::unique_ptr<ItemGestures> mHands;
    std::unique_ptr<LocomotionGestures> mLegs;
    std::unique_ptr<Surroundings> mAround;
    RoutePlanner mPlan;  // the floor as the person sees it: where one can stand
    std::unique_ptr<Task> mTask;
    std::string mHeld[2];  // what each hand holds, in words
    Hand mLastGrip = Hand::Right;
    bool mReportDue = false;  // a command ran: say where they stand once it is over
    bool mWalking = false;    // a walk is under way: say so if it got nowhere
    platform::Vec3 mWalkFrom{0};
    double mWalkSeconds = 0;
    std::string mReport;
};

}  // namespace cabin::play::actor
