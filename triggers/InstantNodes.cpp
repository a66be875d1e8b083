// The effect nodes that do their work on entry and continue at once.
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/graph/NodeRegistry.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Animator.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Renderer.h"
#include "services/TelvoAudioController.h"
#include "triggers/EffectNodes.h"
#include "world/items/TorchController.h"
#include "triggers/TriggerObject.h"

CABIN_REGISTER_NODE(AudioNode);
CABIN_REGISTER_NODE(ParticleNode);
CABIN_REGISTER_NODE(PhysicsNode);
CABIN_REGISTER_NODE(AddForceNode);
CABIN_REGISTER_NODE(MaterialSwapNode);
CABIN_REGISTER_NODE(ToggleObjectNode);
CABIN_REGISTER_NODE(TorchNode);
CABIN_REGISTER_NODE(TriggerAnimationNode);

namespace Log = platform::Log;

namespace {

void ReportMissing(const std::string& id) { Log::Warning("Cannot find trigger object called " + id); }

}  // namespace

void AudioNode::OnEnter() {
    BecomeCurrent();
    // A missing audio controller is passed over and the graph still moves on; a TriggerType other
    // than Play stops the module.
    if (TelvoAudioController* audio = TelvoAudioController::Get()) {
        if (TriggerType == AudioTriggerType::Play)
            audio->PlayAudioModule(AudioId);
        else
            audio->StopAudioModule(AudioId);
    }
    MoveNext();
}

void ParticleNode::OnEnter() {
    BecomeCurrent();
    // The reference is dropped before the lookup, so after a failed one the node does not keep the
    // particle system of an earlier entry.
    mParticleSystem.Reset();
    TriggerObject* object = FindObject(SceneObjectId);
    if (!object) {
        Log::Error("Cannot find particle object called " + SceneObjectId);
    } else if (auto* particles = object->GetComponent<platform::ParticleSystem>(); !particles) {
        Log::Error("No particle system component found on object: " + SceneObjectId);
    } else {
        mParticleSystem.Reset(particles);
        if (TriggerType == ParticleTriggerType::Play) {
            particles->Play();
            // With UseDefault the rate stays as it stands on the component, including one written
            // by an earlier node.
            if (!UseDefault) particles->rateOverTime = RateOverTime;
        } else {
            particles->Stop();
        }
    }
    MoveNext();
}

void PhysicsNode::OnEnter() {
    BecomeCurrent();
    if (TriggerObject* object = FindObject(_ObjectId)) {
        // Physics on means not kinematic, so the flag is inverted: _EnablePhysics true gives
        // SetKinematic(false).
        if (auto* body = object->GetComponent<platform::Rigidbody>())
            body->SetKinematic(!_EnablePhysics);
        else
            Log::Warning("No Rigidbody found on object " + _ObjectId);
    } else {
        ReportMissing(_ObjectId);
    }
    MoveNext();
}

void AddForceNode::OnEnter() {
    BecomeCurrent();
    if (TriggerObject* object = FindObject(_ObjectId)) {
        if (auto* body = object->GetComponent<platform::Rigidbody>()) {
            // A kinematic body does not respond to forces, so it is made dynamic first; it is not
            // switched back afterwards.
            body->SetKinematic(false);
            // The force waits a frame in a routine on the trigger object, while MoveNext below
            // enters the next node now. A stop node that acts on the same object before then
            // cancels the force.
            object->StartRoutine(ApplyForceNextFrame(platform::Ref<TriggerObject>(object), force, torque));
        } else {
            Log::Warning("No Rigidbody found on object " + _ObjectId);
        }
    } else {
        ReportMissing(_ObjectId);
    }
    MoveNext();
}

// The arguments are passed by value so that they live in the coroutine's own frame across the
// wait. The object and its body are checked again afterwards, since either may have gone in the
// meantime.
platform::Routine AddForceNode::ApplyForceNextFrame(platform::Ref<TriggerObject> object, platform::Vec3 force,
                                                    platform::Vec3 torque) {
    co_await platform::NextFrame();
    if (!object) co_return;
    if (auto* body = object->GetComponent<platform::Rigidbody>()) {
        body->AddForce(force, platform::ForceMode::VelocityChange);
        body->AddTorque(torque, platform::ForceMode::VelocityChange);
    }
}

void MaterialSwapNode::OnEnter() {
    BecomeCurrent();
    // Cleared first, so after this entry mRenderer is set only if both the object and its renderer
    // were found.
    mRenderer.Reset();
    TriggerObject* object = FindObject(SceneObjectId);
    if (!object) {
        Log::Error("Cannot find material object called " + SceneObjectId);
    } else if (auto* renderer = object->GetComponent<platform::Renderer>(); !renderer) {
        Log::Error("No renderer component found on object: " + SceneObjectId);
    } else {
        mRenderer.Reset(renderer);
        renderer->material = Material;
    }
    MoveNext();
}

void ToggleObjectNode::OnEnter() {
    BecomeCurrent();
    // The root is switched rather than the trigger object itself, which may sit further down the
    // hierarchy.
    if (TriggerObject* object = FindObject(SceneObjId))
        object->GetRoot()->SetActive(ObjEnabled);
    else
        ReportMissing(SceneObjId);
    MoveNext();
}

void TorchNode::OnEnter() {
    BecomeCurrent();
    using TelvoStudios::ItemSystem::TorchController;
    if (TorchController* torch = TorchController::Get()) torch->SetTorch(TorchEnabled);
    MoveNext();
}

void TriggerAnimationNode::OnEnter() {
    BecomeCurrent();
    if (TriggerObject* object = FindObject(SceneObjId)) {
        auto* animator = object->GetComponent<platform::Animator>();
        // Parameter types other than Trigger, and objects without an animator, are passed over
        // with no log entry.
        if (animator && ParameterType == AnimationParameterType::Trigger) animator->SetTrigger(ParameterId);
    } else {
        ReportMissing(SceneObjId);
    }
    MoveNext();
}
