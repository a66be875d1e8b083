/*
 * Steers a trigger object's root to the player or to a second trigger object, with a routine that
 * runs on the moved object. The target's position is read again on every pass, so a moving target
 * is chased, and MoveNext is called once the gap is within reach. If an id finds no object, no
 * routine starts and the branch goes no further.
 */
#include <glm/geometric.hpp>

#include "common/StateMachine.h"
#include "net/ActorNetworkedData.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/graph/NodeRegistry.h"
#include "platform/physics/NavMeshAgent.h"
#include "triggers/EffectNodes.h"
#include "triggers/TriggerObject.h"

CABIN_REGISTER_NODE(FollowNode);

using platform::Ref;
using platform::Transform;
using platform::Vec3;

namespace {

// A chaser still running after the scenario ended (won at the exit, or already lost) must not
// turn the result into a loss.
bool ScenarioOver() {
    StateMachine* machine = StateMachine::Get();
    if (!machine) return false;
    const GameState state = machine->CurrentState();
    return state == GameState::EndGame || state == GameState::Restart;
}

// Returns `to` itself when it lies within one step, so a long frame does not overshoot. A zero
// length returns before the division. From (0,0,0) to (3,0,0) with maxStep 1 the result is
// (1,0,0).
Vec3 MoveTowards(const Vec3& from, const Vec3& to, float maxStep) {
    const Vec3 d = to - from;
    const float length = glm::length(d);
    if (length <= maxStep || length <= 0) return to;
    return from + d / length * maxStep;
}

}  // namespace

void FollowNode::OnEnter() {
    BecomeCurrent();
    TriggerObject* object = FindObject(ObjectId);
    if (!object) return;
    Ref<Transform> mover(&object->GetRoot()->transform());
    if (_FollowPlayer) {
        object->StartRoutine(FollowPlayer(mover));
        return;
    }
    TriggerObject* target = FindObject(_NonPlayerTargetId);
    if (!target) {
        platform::Log::Warning("Object with TargetId not found!");
        return;
    }
    object->StartRoutine(FollowObject(mover, Ref<Transform>(&target->GetRoot()->transform())));
}

platform::Routine FollowNode::FollowPlayer(Ref<Transform> mover) {
    Ref<platform::NavMeshAgent> agent;
    if (_MoveOnNavMesh && mover) {
        agent.Reset(mover->gameObject().GetComponentInChildren<platform::NavMeshAgent>());
        if (agent) agent->speed = _MoveSpeed;
    }
    // The first step always moves, even from within reach.
    bool first = true;
    while (mover) {
        ActorNetworkedData* actor = ActorNetworkedData::Get();
        const Vec3 player = actor ? actor->ActorPosition : Vec3(0);
        // Any value above cReachDistance works here: it keeps the first pass out of the reach
        // branch, and later passes measure the real distance.
        float distance = 99;
        if (!first) {
            Vec3 d = player - mover->position();
            // Reach is then judged on the ground plane: a player 0.3 away sideways and 1.6 higher
            // counts as reached, where the full distance would be about 1.63.
            if (_OverrideHeight) d.y = 0;
            distance = glm::length(d);
        }
        first = false;
        if (distance <= cReachDistance) {
            if (_KillPlayerOnHit && actor && !ScenarioOver())
                actor->SendEndingOverNetwork(ActorNetworkedData::GameEndState::ActorLost);
            MoveNext();
            co_return;
        }
        // With an agent, _OverrideHeight affects only the reach test and _FaceTarget is not
        // applied; without one, the root moves in a straight line.
        if (agent) {
            agent->SetDestination(player);
        } else {
            const Vec3 from = mover->position();
            Vec3 goal = player;
            if (_OverrideHeight) goal.y = from.y;
            const Vec3 to = MoveTowards(from, goal, _MoveSpeed * platform::Time::deltaTime());
            mover->SetPosition(to);
            if (_FaceTarget) {
                Vec3 facing = player - to;
                facing.y = 0;
                // A player directly above or below leaves no horizontal direction to look along,
                // so the old rotation stays.
                if (glm::length(facing) > 1e-4f) mover->SetRotation(platform::Math::LookRotation(facing));
            }
        }
        co_await platform::NextFrame();
    }
}

platform::Routine FollowNode::FollowObject(Ref<Transform> mover, Ref<Transform> target) {
    while (mover && target) {
        const Vec3 from = mover->position();
        const Vec3 to = target->position();
        // Tested before moving, so a mover that starts within reach continues without a step,
        // unlike FollowPlayer. If either reference empties, the loop ends without MoveNext.
        if (glm::length(to - from) <= cReachDistance) {
            MoveNext();
            co_return;
        }
        mover->SetPosition(MoveTowards(from, to, _MoveSpeed * platform::Time::deltaTime()));
        co_await platform::NextFrame();
    }
}
