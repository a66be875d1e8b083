// The hints shown while the real game runs: pick up the map, knock on the front door, find a key,
// use it.
#pragma once

#include "platform/core/Event.h"
#include "tutorial/steps/Tutorial_HintBase.h"

// Ends when the map is grabbed, or one frame after entry if it is already equipped.
class Hint07_PickUpMap : public Tutorial_HintBase {
public:
    void OnEnter() override;
    void OnExit(TutorialState nextState) override;
    TutorialState GetState() const override { return TutorialState::Hint07_PickUpMap; }

private:
    platform::Routine NextFrameTo(TutorialState next);
    platform::Subscription mGrabbed;
};

// Waits for two events in turn: the Director joining, then a knock on the front door.
class Hint08_KnockDoor : public Tutorial_HintBase {
public:
    // Seconds counted from the Director joining, not from entering the step.
    float _KnockMessageDelay = 10.0f;

    template <class V>
    void Fields(V& v) {
        // This template hides the base's Fields, so without the call the message text and its show
        // flag would not be visited.
        Tutorial_HintBase::Fields(v);
        v("_KnockMessageDelay", _KnockMessageDelay);
    }

    void OnEnter() override;
    void OnExit(TutorialState nextState) override;
    TutorialState GetState() const override { return TutorialState::Hint08_KnockDoor; }

private:
    void DirectorJoined();
    platform::Routine ShowAfterDelay();

    // 0 while no delay is running.
    platform::RoutineId mDelay = 0;
    // mKnocked is filled only once mJoined has fired.
    platform::Subscription mJoined, mKnocked;
};

class Hint09_KeyCollected : public Tutorial_HintBase {
public:
    void OnEnter() override;
    TutorialState GetState() const override { return TutorialState::Hint09_KeyCollected; }

private:
    platform::Routine HideThenMoveOn();
    platform::Subscription mCollected;
};

class Hint10_KeyUsed : public Tutorial_HintBase {
public:
    void OnEnter() override;
    TutorialState GetState() const override { return TutorialState::Hint10_KeyUsed; }

private:
    void StopListening();
    platform::Routine HideLater();

    // Set again on each entry, so a replay doesn't carry over an old count.
    int mKeysCollected = 0;
    platform::Subscription mLockOpened, mKeyCollected;
};
