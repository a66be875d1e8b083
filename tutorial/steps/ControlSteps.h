// The steps that teach the controls: the requirements page, the torch, walking by swinging the
// arms, switching the movement type, and teleporting and turning.
#pragma once

#include "platform/core/Event.h"
#include "tutorial/steps/Tutorial_PopUpBase.h"

class Tut01_Requirements : public platform::Behaviour, public ITutorialState {
public:
    void OnUpdate() override {}
    void OnEnter() override;
    void OnExit(TutorialState nextState) override;
    TutorialState GetState() const override { return TutorialState::Tut01_Requirements; }

private:
    platform::Subscription mPanel;
};

class Tut02_PickUpTorch : public Tutorial_PopUpBase {
public:
    void OnEnter() override;
    void OnExit(TutorialState nextState) override;
    TutorialState GetState() const override { return TutorialState::Tut02_PickUpTorch; }

private:
    platform::Subscription mGrabbed;
};

class Tut03_ReleaseTorch : public Tutorial_PopUpBase {
public:
    void OnEnter() override;
    void OnExit(TutorialState nextState) override;
    TutorialState GetState() const override { return TutorialState::Tut03_ReleaseTorch; }

private:
    platform::Subscription mEquipped;
};

class Tut04_ArmMovement : public Tutorial_PopUpBase {
public:
    void OnEnter() override;
    void OnExit(TutorialState nextState) override;
    TutorialState GetState() const override { return TutorialState::Tut04_ArmMovement; }

private:
    platform::Subscription mWalked;
};

class Tut05_SwitchMovement : public Tutorial_PopUpBase {
public:
    void OnEnter() override;
    void OnExit(TutorialState nextState) override;
    TutorialState GetState() const override { return TutorialState::Tut05_SwitchMovement; }

private:
    platform::Subscription mSwitched;
};

class Tut06_TeleMovement : public Tutorial_PopUpBase {
public:
    void OnEnter() override;
    void OnExit(TutorialState nextState) override;
    TutorialState GetState() const override { return TutorialState::Tut06_TeleMovement; }

private:
    void Registered();

    // Never cleared: in a replay in the same run the first teleport or turn ends the step.
    bool mRotationDone = false;
    bool mTeleportDone = false;
    bool mDone = false;
    platform::Subscription mTeleported, mRotated;
};
