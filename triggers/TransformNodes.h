// Transform nodes: move, turn or scale a trigger object's root over `_transformTime` seconds,
// eased along `moveEase` (its value at normalized time 0..1 is the interpolation fraction),
// then continue along Exit. The change runs as a routine on the trigger object, so switching
// the object off, or a stop node on it, ends the change and its branch.
#pragma once

#include <string>

#include "platform/core/AnimationCurve.h"
#include "platform/core/EnumNames.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"
#include "triggers/TriggerNodeBase.h"

namespace platform {
class Transform;
}

enum class Axis { X = 0, Y = 1, Z = 2 };
CABIN_ENUM_NAMES(Axis, {Axis::X, "X"}, {Axis::Y, "Y"}, {Axis::Z, "Z"});

// Right, up or forward; the zero vector for any other value.
platform::Vec3 AxisVector(Axis axis);

class TransformNodeBase : public TriggerNodeBase {
public:
    std::string ObjectId;
    float _transformTime = 0;  // seconds
    platform::AnimationCurve moveEase = platform::AnimationCurve::Linear(0, 0, 1, 1);

    template <class V>
    void Fields(V& v) {
        v("ObjectId", ObjectId);
        v("_transformTime", _transformTime);
        v("moveEase", moveEase);
    }
    void OnEnter() override;
    bool ContinuesAtOnce() const override { return false; }

protected:
    // The change itself; the base waits one frame.
    virtual platform::Routine ApplyTransform(platform::Ref<platform::Transform> target);
    float Ease(float t) const;

private:
    platform::Routine Run(platform::Ref<platform::Transform> target);
};

class RotateNode : public TransformNodeBase {
public:
    Axis _rotateAxis = Axis::X;
    float _rotateAmount = 0;  // degrees
    bool _Looping = false;    // turns forever; only a stop node ends it

    template <class V>
    void Fields(V& v) {
        TransformNodeBase::Fields(v);
        v("_rotateAxis", _rotateAxis);
        v("_rotateAmount", _rotateAmount);
        v("_Looping", _Looping);
    }

protected:
    platform::Routine ApplyTransform(platform::Ref<platform::Transform> target) override;
};

class ScaleNode : public TransformNodeBase {
public:
    platform::Vec3 _newScale{0};

    template <class V>
    void Fields(V& v) {
        TransformNodeBase::Fields(v);
        v("_newScale", _newScale);
    }

protected:
    platform::Routine ApplyTransform(platform::Ref<platform::Transform> target) override;
};

class TranslateNode : public TransformNodeBase {
public:
    Axis _moveAxis = Axis::X;
    float _moveDistance = 0;
    bool ApplyLocalTransform = false;

    template <class V>
    void Fields(V& v) {
        TransformNodeBase::Fields(v);
        v("_moveAxis", _moveAxis);
        v("_moveDistance", _moveDistance);
        v("ApplyLocalTransform", ApplyLocalTransform);
    }

protected:
    platform::Routine ApplyTransform(platform::Ref<platform::Transform> target) override;
};

// Stops every routine on the object (changes, follows, delayed forces); its branch ends here.
class StopTransformNode : public TriggerNodeBase {
public:
    std::string ObjectId;

    template <class V>
    void Fields(V& v) {
        v("ObjectId", ObjectId);
    }
    void OnEnter() override;
    bool ContinuesAtOnce() const override { return false; }
};
