#include "world/actor/ActorDeathTrigger.h"

#include "common/StateMachine.h"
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

namespace {
// Only a scenario in play can be lost: before the Director has joined (the tutorial, the lobby)
// there is none, and after its end the result stands. A scene without the game flow (a volume
// tried on its own) kills as authored.
bool ScenarioInPlay() {
    const StateMachine* machine = StateMachine::Get();
    if (!machine) return true;
    const GameState state = machine->CurrentState();
    return state == GameState::PreScenario || state == GameState::ChooseScenario || state == GameState::GameLoop;
}
}  // namespace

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
    if (!ScenarioInPlay()) {
        Log::Warning("ActorDeathTrigger: no scenario in play, so nothing is lost");
        return;
    }
    if (auto* controller = other.GetComponent<ActorController>()) HandleDeath(*controller);
}

void ActorDeathTrigger::HandleDeath(ActorController& controller) {
    controller.Die();
    if (!_DeathAudio.empty())
        if (TelvoAudioController* audio = TelvoAudioController::Get()) audio->PlayAudioModule(_DeathAudio);
    if (_DeathCamera) controller.SetPosition(_DeathCamera->transform());
    if (_DeathParticles) _DeathParticles->Play();
}
