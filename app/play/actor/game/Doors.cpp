// A shut door on the way: stood before, its padlock opened with a key in hand, its handle taken
// and let go; a door that will not give way is refused for a while.
#include "app/play/actor/GamePilot.h"

#include "app/play/actor/game/Bearings.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"

namespace cabin::play::actor {

using Hand = ItemGestures::Hand;
using platform::Vec3;

namespace {
constexpr double cDoorSeconds = 2.0;        // a door that has not moved by then will not
constexpr float cNearDoor = 1.3f;           // close enough to see to the door
}  // namespace

RoutePlanner::Door* GamePilot::FindDoor(const std::string& name) {
    for (auto& door : mPlan.doors())
        if (door.name == name) return &door;
    return nullptr;
}

bool GamePilot::Doors() {
    if (!mDoor && !OpenDoorOnTheWay()) return false;
    RoutePlanner::Door* door = FindDoor(mDoor->door);
    if (!door) {
        mDoor.reset();
        return false;
    }
    WorkDoor(*door);
    return true;
}

bool GamePilot::OpenDoorOnTheWay() {
    if (mRoute.empty() || mLeg >= mRoute.size()) return false;
    const Vec3 here = Flat(Head());
    Vec3 from = here;
    for (size_t i = mLeg; i < mRoute.size() && i < mLeg + 2; ++i) {
        const RoutePlanner::Door* door = mPlan.DoorBetween(from, mRoute[i]);
        from = mRoute[i];
        if (!door || door->Open()) continue;
        if (glm::length(door->centre - here) > cNearDoor) return false;
        mDoor = std::make_unique<DoorTask>();
        mDoor->door = door->name;
        mDoor->since = Now();
        Stop();
        return true;
    }
    return false;
}

bool GamePilot::WorkDoor(RoutePlanner::Door& door) {
    DoorTask& task = *mDoor;
    const Vec3 here = Flat(Head());
    const float side = glm::dot(here - door.centre, door.across) >= 0 ? 1.0f : -1.0f;
    const Vec3 stand = door.centre + door.across * (side * cDoorStandOff);
    auto giveUp = [&](const std::string& why) {
        Say(why);
        mRefused.insert(door.name);
        mRefusedSince = Now();
        mDoor.reset();
        mRoute.clear();
        return true;
    };
    switch (task.stage) {
        case 0:  // stand before it
            if (!WalkTo(stand, 0.2f)) return false;
            Stop();
            task.stage = door.Padlocked() ? 1 : 3;
            task.since = Now();
            if (task.stage == 1 && !mKeyInHand) return giveUp("finds the " + door.name + " padlocked, without a key");
            return false;
        case 1: {  // the key into the padlock
            if (mHands->Busy()) return false;
            platform::GameObject* lock = nullptr;
            for (const auto& p : door.padlocks)
                if (p && p->activeInHierarchy()) lock = p.get();
            if (!lock) {
                task.stage = 3;
                return false;
            }
            if (!mHands->Reach(Hand::Left, lock->transform().position())) {
                mHands->StepTowards(lock->transform().position(), 0.45f);
                return false;
            }
            Say("puts the key into the padlock on the " + door.name);
            task.stage = 2;
            task.since = Now();
            return false;
        }
        case 2:  // the padlock comes off, the key is used up
            if (!door.Padlocked()) {
                Say("the padlock opens; the key is used up");
                mHands->Release(Hand::Left);
                mHands->Rest(Hand::Left);
                mKeyInHand = false;
                task.stage = 3;
                task.since = Now();
                return false;
            }
            if (Now() - task.since > cDoorSeconds) {
                mHands->Rest(Hand::Left);
                return giveUp("the key does not open the padlock on the " + door.name);
            }
            return false;
        case 3: {  // a free hand on the handle, grip
            if (mHands->Busy() || !door.handle) return false;
            task.useRight = mHands->Holding(Hand::Left);
            const Hand hand = task.useRight ? Hand::Right : Hand::Left;
            const Vec3 handle = door.handle->transform().position();
            if (!mHands->InReach(handle)) {
                mHands->StepTowards(handle, 0.45f);
                return false;
            }
            if (task.useRight) mHands->Release(Hand::Right);  // the torch goes back on the belt
            mHands->Grab(hand, handle);
            Say("takes the handle of the " + door.name);
            task.stage = 4;
            task.since = Now();
            return false;
        }
        case 4: {  // let go; it swings open, or not
            if (mHands->Busy()) return false;
            const Hand hand = task.useRight ? Hand::Right : Hand::Left;
            mHands->Release(hand);
            mHands->Rest(hand);
            if (door.Open()) {
                Say("the " + door.name + " opens");
                mDoor.reset();
                mRoute.clear();
                return true;
            }
            if (Now() - task.since > cDoorSeconds) return giveUp("the " + door.name + " does not open");
            return false;
        }
    }
    return false;
}

}  // namespace cabin::play::actor
