// Effect nodes: the steps of a scare that change the cabin. Each acts on a trigger object (by
// its id) or on the scene's fog, the audio modules, the VR player's torch or the controllers,
// and continues along Exit at once or when its timed work ends. Fields are set in the graph.
// Working state (start values, the found component) lives on the node and is overwritten on
// each entry; a node entered again while its timer runs starts a second timer on the same target.
#pragma once

#include <string>

#include "platform/core/EnumNames.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"
#include "platform/render/Material.h"
#include "triggers/TriggerNodeBase.h"

namespace platform {
class Light;
class ParticleSystem;
class Renderer;
class Transform;
}  // namespace platform

enum class AudioTriggerType { Play = 0, Stop = 1 };
enum class ParticleTriggerType { Play = 0, Stop = 1 };
enum class AnimationParameterType { Trigger = 0 };

CABIN_ENUM_NAMES(AudioTriggerType, {AudioTriggerType::Play, "Play"}, {AudioTriggerType::Stop, "Stop"});
CABIN_ENUM_NAMES(ParticleTriggerType, {ParticleTriggerType::Play, "Play"}, {ParticleTriggerType::Stop, "Stop"});
CABIN_ENUM_NAMES(AnimationParameterType, {AnimationParameterType::Trigger, "Trigger"});

class AudioNode : public TriggerNodeBase {
public:
    std::string AudioId;
    AudioTriggerType TriggerType = AudioTriggerType::Play;

    template <class V>
    void Fields(V& v) {
        v("AudioId", AudioId);
        v("TriggerType", TriggerType);
    }
    void OnEnter() override;
};

class LightNode : public TriggerNodeBase {
public:
    std::string SceneObjectId;
    float Intensity = 0;
    platform::Color Color{0, 0, 0, 0};
    bool UseTransition = false;
    float Time = 0;  // seconds
    bool UseFlicker = false;
    platform::Vec2 FlickerRate{0, 0};  // shortest and longest flicker interval, seconds
    float FlickerTime = 0;           // seconds

    template <class V>
    void Fields(V& v) {
        v("SceneObjectId", SceneObjectId);
        v("Intensity", Intensity);
        v("Color", Color);
        v("UseTransition", UseTransition);
        v("Time", Time);
        v("UseFlicker", UseFlicker);
        v("FlickerRate", FlickerRate);
        v("FlickerTime", FlickerTime);
    }
    void OnEnter() override;
    void MoveNext() override;
    bool ContinuesAtOnce() const override { return !UseTransition && !UseFlicker; }

private:
    float NextFlickerInterval() const;

    float mStartIntensity = 0;
    platform::Color mStartColor;
    float mFlickerAccumulator = 0;
    float mFlickerInterval = 0;
    platform::Ref<platform::Light> mLight;
};

// Acts on the scene's global fog.
class FogNode : public TriggerNodeBase {
public:
    bool UseFog = false;
    platform::Color Color{0, 0, 0, 0};
    float Start = 0;   // fog start distance
    float End = 300;   // fog end distance
    bool UseTransition = false;
    float Time = 0;  // seconds

    template <class V>
    void Fields(V& v) {
        v("UseFog", UseFog);
        v("Color", Color);
        v("Start", Start);
        v("End", End);
        v("UseTransition", UseTransition);
        v("Time", Time);
    }
    void OnEnter() override;
    bool ContinuesAtOnce() const override { return !UseFog || !UseTransition; }

private:
    float mStartEnd = 0;
    float mStartStart = 0;
    platform::Color mStartColor;
};

class ParticleNode : public TriggerNodeBase {
public:
    std::string SceneObjectId;
    ParticleTriggerType TriggerType = ParticleTriggerType::Play;
    bool UseDefault = true;
    float RateOverTime = 0;  // particles per second

    template <class V>
    void Fields(V& v) {
        v("SceneObjectId", SceneObjectId);
        v("TriggerType", TriggerType);
        v("UseDefault", UseDefault);
        v("RateOverTime", RateOverTime);
    }
    void OnEnter() override;

private:
    platform::Ref<platform::ParticleSystem> mParticleSystem;
};

class PhysicsNode : public TriggerNodeBase {
public:
    std::string _ObjectId;
    bool _EnablePhysics = false;

    template <class V>
    void Fields(V& v) {
        v("_ObjectId", _ObjectId);
        v("_EnablePhysics", _EnablePhysics);
    }
    void OnEnter() override;
};

// Releases the rigid body and, a frame later, kicks it (velocity changes that ignore mass).
// Continues at once, before the kick.
class AddForceNode : public TriggerNodeBase {
public:
    std::string _ObjectId;
    platform::Vec3 force{0};
    platform::Vec3 torque{0};

    template <class V>
    void Fields(V& v) {
        v("_ObjectId", _ObjectId);
        v("force", force);
        v("torque", torque);
    }
    void OnEnter() override;

private:
    platform::Routine ApplyForceNextFrame(platform::Ref<TriggerObject> object, platform::Vec3 force,
                                          platform::Vec3 torque);
};

// Vibrates the VR player's controllers; the branch ends with it. Does nothing on the Director's
// device.
class HapticNode : public TriggerNodeBase {
public:
    enum class HapticType { Left = 0, Right = 1, Both = 2, Nearest = 3 };

    std::string ObjectId;  // kept with the graph; the hands are the target
    float _Strength = 0;   // amplitude
    float _Frequency = 0;
    float _Duration = 0;  // seconds
    HapticType _Hand = HapticType::Left;

    template <class V>
    void Fields(V& v) {
        v("ObjectId", ObjectId);
        v("_Strength", _Strength);
        v("_Frequency", _Frequency);
        v("_Duration", _Duration);
        v("_Hand", _Hand);
    }
    void OnEnter() override;
    bool ContinuesAtOnce() const override { return false; }
};

CABIN_ENUM_NAMES(HapticNode::HapticType, {HapticNode::HapticType::Left, "Left"}, {HapticNode::HapticType::Right, "Right"},
                 {HapticNode::HapticType::Both, "Both"}, {HapticNode::HapticType::Nearest, "Nearest"});

// Moves a trigger object's root after the VR player (optionally ending the game on reach) or
// after another trigger object, frame by frame, and continues on reaching it.
class FollowNode : public TriggerNodeBase {
public:
    static constexpr float cReachDistance = 0.5f;

    std::string ObjectId;
    bool _FollowPlayer = false;
    bool _KillPlayerOnHit = false;
    std::string _NonPlayerTargetId;
    float _MoveSpeed = 0;  // units per second
    bool _OverrideHeight = false;
    bool _FaceTarget = false;
    bool _MoveOnNavMesh = false;

    template <class V>
    void Fields(V& v) {
        v("ObjectId", ObjectId);
        v("_FollowPlayer", _FollowPlayer);
        v("_KillPlayerOnHit", _KillPlayerOnHit);
        v("_NonPlayerTargetId", _NonPlayerTargetId);
        v("_MoveSpeed", _MoveSpeed);
        v("_OverrideHeight", _OverrideHeight);
        v("_FaceTarget", _FaceTarget);
        v("_MoveOnNavMesh", _MoveOnNavMesh);
    }
    void OnEnter() override;
    bool ContinuesAtOnce() const override { return false; }

private:
    platform::Routine FollowPlayer(platform::Ref<platform::Transform> mover);
    platform::Routine FollowObject(platform::Ref<platform::Transform> mover, platform::Ref<platform::Transform> target);
};

class MaterialSwapNode : public TriggerNodeBase {
public:
    std::string SceneObjectId;
    platform::Material Material;

    template <class V>
    void Fields(V& v) {
        v("SceneObjectId", SceneObjectId);
        v("Material", Material);
    }
    void OnEnter() override;

private:
    platform::Ref<platform::Renderer> mRenderer;
};

class ToggleObjectNode : public TriggerNodeBase {
public:
    bool ObjEnabled = false;
    std::string SceneObjId;

    template <class V>
    void Fields(V& v) {
        v("ObjEnabled", ObjEnabled);
        v("SceneObjId", SceneObjId);
    }
    void OnEnter() override;
};

// Switches the VR player's torch light on or off.
class TorchNode : public TriggerNodeBase {
public:
    bool TorchEnabled = false;

    template <class V>
    void Fields(V& v) {
        v("TorchEnabled", TorchEnabled);
    }
    void OnEnter() override;
};

class TriggerAnimationNode : public TriggerNodeBase {
public:
    std::string SceneObjId;
    std::string ParameterId;  // animator parameter name
    AnimationParameterType ParameterType = AnimationParameterType::Trigger;

    template <class V>
    void Fields(V& v) {
        v("SceneObjId", SceneObjId);
        v("ParameterId", ParameterId);
        v("ParameterType", ParameterType);
    }
    void OnEnter() override;
};
