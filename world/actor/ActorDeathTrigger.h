// ActorDeathTrigger: a trigger volume that kills the VR player. Entering it with the player's
// body sends the lost game, plays the death sound and particles and moves the player to the
// death view (the death camera's pose).
#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace platform {
class Camera;
class ParticleSystem;
}  // namespace platform
class ActorController;

class ActorDeathTrigger : public platform::Behaviour {
public:
    platform::Ref<platform::ParticleSystem> _DeathParticles;
    platform::Ref<platform::Camera> _DeathCamera;
    std::string _DeathAudio;

    template <class V>
    void Fields(V& v) {
        v("_DeathParticles", _DeathParticles);
        v("_DeathCamera", _DeathCamera);
        v("_DeathAudio", _DeathAudio);
    }

    void Awake() override;
    void OnTriggerEnter(platform::Collider& other) override;

private:
    void HandleDeath(ActorController& controller);
};
