/*
 * Moves, turns or scales the root of a trigger object over time and then continues the graph.
 * OnEnter starts Run as a routine on the trigger object; Run awaits the node's own ApplyTransform
 * and then calls MoveNext, so the next node is entered only once the change has ended. The target
 * is tested again after each wait, before it is used, since it can be destroyed in between.
 */
#include "triggers/TransformNodes.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/graph/NodeRegistry.h"
#include "triggers/TriggerObject.h"

CABIN_REGISTER_NODE(RotateNode);
CABIN_REGISTER_NODE(ScaleNode);
CABIN_REGISTER_NODE(TranslateNode);
CABIN_REGISTER_NODE(StopTransformNode);

using platform::Ref;
using platform::Transform;
using platform::Vec3;

Vec3 AxisVector(Axis axis) {
    switch (axis) {
        case Axis::X: return platform::Math::Right();
        case Axis::Y: return platform::Math::Up();
        case Axis::Z: return platform::Math::Forward();
    }
    return Vec3(0);
}

namespace {

// Not clamped, so an ease curve that rises above 1 overshoots the end value.
Vec3 Lerp(const Vec3& a, const Vec3& b, float t) { return a + (b - a) * t; }

}  // namespace

float TransformNodeBase::Ease(float t) const {
    const float fraction = _transformTime > 0 ? std::clamp(t / _transformTime, 0.0f, 1.0f) : 1.0f;
    return moveEase.Evaluate(fraction);
}

void TransformNodeBase::OnEnter() {
    BecomeCurrent();
    TriggerObject* object = FindObject(ObjectId);
    // A missing object ends the branch here: no routine starts, so MoveNext is not called.
    if (!object) return;
    object->StartRoutine(Run(Ref<Transform>(&object->GetRoot()->transform())));
}

platform::Routine TransformNodeBase::Run(Ref<Transform> target) {
    // If the target has gone, ApplyTransform returns early and the graph still moves on.
    co_await ApplyTransform(target);
    MoveNext();
}

platform::Routine TransformNodeBase::ApplyTransform(Ref<Transform>) { co_await platform::NextFrame(); }

platform::Routine ScaleNode::ApplyTransform(Ref<Transform> target) {
    co_await TransformNodeBase::ApplyTransform(target);
    if (!target) co_return;
    float t = 0;
    const Vec3 start = target->localScale();
    while (t < _transformTime) {
        // Time is added before the step, so the last step has t at or past the full time and Ease
        // clamps it: with 1 second and frames of 0.4, the fractions are 0.4, 0.8 and 1.
        t += platform::Time::deltaTime();
        if (!target) co_return;
        target->SetLocalScale(Lerp(start, _newScale, Ease(t)));
        co_await platform::NextFrame();
    }
}

platform::Routine TranslateNode::ApplyTransform(Ref<Transform> target) {
    co_await TransformNodeBase::ApplyTransform(target);
    if (!target) co_return;
    float t = 0;
    // Fixed for the whole move, so that the start is read and the steps are written in the same
    // space.
    const bool local = ApplyLocalTransform;
    const Vec3 start = local ? target->localPosition() : target->position();
    // Axis Y and distance 2 take a start of (1, 0, 3) to (1, 2, 3).
    const Vec3 end = start + AxisVector(_moveAxis) * _moveDistance;
    while (t < _transformTime) {
        t += platform::Time::deltaTime();
        if (!target) co_return;
        const Vec3 p = Lerp(start, end, Ease(t));
        if (local)
            target->SetLocalPosition(p);
        else
            target->SetPosition(p);
        co_await platform::NextFrame();
    }
}

platform::Routine RotateNode::ApplyTransform(Ref<Transform> target) {
    co_await TransformNodeBase::ApplyTransform(target);
    do {
        if (!target) co_return;
        float t = 0;
        // Euler angles are read once per turn and added to, so a turn past 360 degrees keeps going.
        const Vec3 start = target->localEulerAngles();
        const Vec3 end = start + AxisVector(_rotateAxis) * _rotateAmount;
        while (t < _transformTime) {
            if (!target) co_return;
            target->SetLocalEulerAngles(Lerp(start, end, Ease(t)));
            co_await platform::EndOfFrame();
            t += platform::Time::deltaTime();
        }
        // A looping turn of no length would never wait.
        if (_Looping && _transformTime <= 0) co_await platform::NextFrame();
    } while (_Looping);
}

void StopTransformNode::OnEnter() {
    BecomeCurrent();
    // Stopping the routines also ends a Run in progress on this object, so the stopped node's
    // MoveNext is not reached.
    if (TriggerObject* object = FindObject(ObjectId)) object->StopAllRoutines();
}
