// ActorController: the VR player's rig. It owns the movement systems (one scene object each;
// the index is the movement type), switches between them on a button, remembers the choice in
// the stored settings, lets other parts of the game stop and restart movement through a
// balance of enable and disable requests, places the player at a start point and reports the
// player's death. Lives on the VR device only.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Event.h"
#include "platform/core/GameObject.h"
#include "services/TelvoSingleton.h"

namespace platform {
class Transform;
}

class ActorController : public TelvoSingleton<ActorController> {
public:
    std::vector<platform::Ref<platform::GameObject>> movementControllers;

    static constexpr const char* mMOVEMENT_TYPE_KEY = "PRMovementType";
    static constexpr int mDefaultMovementType = 1;
    // Seconds the head follower stays off after the player was placed.
    static constexpr float cHeadFollowerPause = 0.5f;

    platform::Event<> OnArmMovementRegistered;
    platform::Event<> OnTeleportRegistered;
    platform::Event<float> OnRotationRegistered;
    platform::Event<> OnMovementRestarted;
    platform::Event<const std::string&> OnMovementSwitched;

    bool IsMovementSwitchEnabled = true;

    template <class V>
    void Fields(V& v) {
        TelvoSingleton::Fields(v);
        v("movementControllers", movementControllers);
    }

    void Awake() override;
    void Update() override;

    void SetMovementEnabled(bool active);
    bool MovementEnabled() const { return mMovementEnabled; }
    int MovementBlockers() const { return mMovementBlockers; }
    int CurrentControlSystem() const { return mCurrentControlSystem; }
    void SetDefaultMovementType();
    void RestartMovement();
    void SetPosition(const platform::Transform& target);
    void Die();

    // The stored movement type ("PRMovementType"); 1 when none is stored.
    int SavedMovementType() const;
    void SetSavedMovementType(int type);

    // Forwards a turning component's angle as OnRotationRegistered (the rig's turn helper).
    void ListenToRotation(platform::Event<float>& rotation);

private:
    void SetActiveControls(int index);
    void DeactivateControls();
    platform::Routine ResumeHeadFollower();

    int mCurrentControlSystem = mDefaultMovementType;
    bool mMovementEnabled = true;
    int mMovementBlockers = 0;
    platform::RoutineId mResumeHead = 0;
    platform::Subscription mRotation;
};
