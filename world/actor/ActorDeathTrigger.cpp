/*
 * Awake prepares the volume, OnTriggerEnter filters what came in, and HandleDeath carries out the
 * consequences. Sound, camera and particles are each optional; the death is reported whichever of
 * them are set.
 */
#include "world/actor/ActorDeathTrigger.h"

#include "platform/content/Registry.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleSystem.h"
#include "services/TelvoAudioController.h"
#include "world/actor/ActorController.h"
#include "util/Tags.h"

CABIN_REGISTER_COMPONENT(ActorDeathTrigger);

namespace Log = platform::Log;

void ActorDeathTrigger::Awake() {
    // This class uses only the camera's transform, as the pose to move the player to, so the
    // camera itself is switched off.
    if (_DeathCamera) _DeathCamera->SetEnabled(false);
    if (auto* volume = GetComponent<platform::Collider>()) volume->SetTrigger(true);
}

void ActorDeathTrigger::OnTriggerEnter(platform::Collider& other) {
    Log::Warning("kill?");
    if (!other.gameObject().CompareTag(Tags::Player)) return;
    Log::Warning("kill kill kill");
    // The tag alone isn't enough: an ActorController must also be found through the entering
    // collider.
    if (auto* controller = other.GetComponent<ActorController>()) HandleDeath(*controller);
}

void ActorDeathTrigger::HandleDeath(ActorController& controller) {
    controller.Die();
    if (!_DeathAudio.empty())
        if (TelvoAudioController* audio = TelvoAudioController::Get()) audio->PlayAudioModule(_DeathAudio);
    if (_DeathCamera) controller.SetPosition(_DeathCamera->transform());
    if (_DeathParticles) _DeathParticles->Play();
}
