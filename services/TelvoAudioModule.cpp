#include "services/TelvoAudioModule.h"

#include "platform/audio/AudioSource.h"
#include "platform/content/Registry.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "services/TelvoAudioController.h"

CABIN_REGISTER_COMPONENT(TelvoAudioModule);

std::string TelvoAudioModule::GetInstanceId() const {
    if (!UniqueInstanceId.empty()) return UniqueInstanceId;
    return AudioData ? AudioData->Id() : std::string();
}

void TelvoAudioModule::Awake() {
    mAudioSource = GetComponent<platform::AudioSource>();
    TelvoAudioController* controller = TelvoAudioController::Get();
    if (!controller) {
        // The controller's scene comes first at start-up; a module made before it is unreachable.
        platform::Log::Warning("TelvoAudioModule: no TelvoAudioController to register [" + GetInstanceId() + "] (" +
                               gameObject().Path() + ") with.");
        return;
    }
    controller->RegisterAudioModule(*this);
    if (PlayOnAwake) controller->PlayAudioModule(GetInstanceId());
}

void TelvoAudioModule::OnDestroy() {
    TelvoAudioController* controller = TelvoAudioController::Get();
    if (!controller) return;
    // A module whose registration failed must not take the id from the one that holds it.
    const std::string id = GetInstanceId();
    if (controller->GetAudioModule(id) == this) controller->DeregisterAudioModule(id);
}

void TelvoAudioModule::PlayAudio() {
    platform::AudioSource* source = mAudioSource.get();
    if (!source || !AudioData) {
        platform::Log::Error("TelvoAudioModule [" + GetInstanceId() + "] (" + gameObject().Path() + "): " +
                             (source ? "no AudioData to play." : "no AudioSource on the object."));
        return;
    }
    mIsFadingOut = false;
    source->SetClip(AudioData->AudioClip());
    source->volume = AudioData->Volume();
    source->loop = IsLooping;
    if (Is3d) source->spatialBlend = 1.0f;
    source->Play();
}

void TelvoAudioModule::StopAudio() {
    platform::AudioSource* source = mAudioSource.get();
    if (!source) return;
    if (!UseFadeOut) {
        source->Stop();
        return;
    }
    mIsFadingOut = true;
}

void TelvoAudioModule::Update() {
    if (!mIsFadingOut) return;
    platform::AudioSource* source = mAudioSource.get();
    if (!source) {
        mIsFadingOut = false;
        return;
    }
    if (source->volume > 0) {
        source->volume -= platform::Time::deltaTime() / FadeTime;
    } else {
        mIsFadingOut = false;
        source->Stop();
    }
}
