// At the front door: the knocker on it, knocking until someone comes, waiting for the door.
#include "app/play/actor/GamePilot.h"

#include "app/play/actor/game/Bearings.h"
#include "platform/core/Transform.h"
#include "world/doors/DoorController.h"
#include "world/doors/KnockController.h"

namespace cabin::play::actor {

using Hand = ItemGestures::Hand;
using platform::Vec3;

namespace {
constexpr double cKnockAgainSeconds = 3.0;  // nobody came: knock again
}  // namespace

KnockController* GamePilot::FrontKnocker() const {
    DoorController* doors = DoorController::Get();
    DoorObject* front = doors ? doors->FrontDoor() : nullptr;
    return front ? front->KnockController() : nullptr;
}

bool GamePilot::IsFrontDoor(const RoutePlanner::Door& door) const {
    KnockController* knocker = FrontKnocker();
    const platform::Transform* leaf = knocker ? knocker->transform().parent() : nullptr;
    return leaf && leaf->gameObject().name() == door.name;
}

void GamePilot::Knock() {
    KnockController* knocker = FrontKnocker();
    if (!knocker) return;
    const Vec3 at = knocker->transform().position();
    // Facing the door from outside: the knocker is on its outer face.
    const Vec3 stand = Flat(at) + glm::normalize(Flat(Head() - at) + Vec3(0, 0, -1e-3f)) * 0.55f;
    if (mKnockStage == 0 && !WalkTo(stand, 0.2f)) return;
    if (mHands->Busy()) return;
    if (mKnockStage == 0 || (mKnockStage == 2 && Now() - mKnockedAt >= cKnockAgainSeconds)) {
        if (mHands->Reach(Hand::Left, at)) {
            Say(mKnockStage == 0 ? "knocks on the front door" : "knocks again");
            mKnockStage = 1;
        } else {
            mHands->StepTowards(at, 0.45f);
        }
        return;
    }
    if (mKnockStage == 1) {
        mHands->Rest(Hand::Left);
        mKnockedAt = Now();
        mKnockStage = 2;
    }
}

// After the knock: by the door, for it to open.
void GamePilot::WaitAtTheDoor() {
    if (KnockController* knocker = FrontKnocker()) {
        const Vec3 door = knocker->transform().position();
        WalkTo(Flat(door) + Vec3(0, 0, -cDoorStandOff - 0.2f), 0.3f);
    }
}

}  // namespace cabin::play::actor
