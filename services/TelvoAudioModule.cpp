/*
 * Connects a scene's sound to the audio controller and drives its AudioSource. Awake registers the
 * module, or queues it in a per-runtime list when no controller exists yet; the controller later
 * drains that list. After that, play and stop requests arrive through the controller by id. A
 * fading stop only sets a flag, and Update then lowers the volume frame by frame until it stops
 * the source.
 */
#include "services/TelvoAudioModule.h"

#include "platform/audio/AudioSource.h"
#include "platform/content/Registry.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "services/TelvoAudioController.h"

CABIN_REGISTER_COMPONENT(TelvoAudioModule);

// The id is worked out afresh on each call, so UniqueInstanceId and AudioData must not change
// after registration; OnDestroy would otherwise look under a different id and leave the old entry
// behind.
std::string TelvoAudioModule::GetInstanceId() const {
    if (!UniqueInstanceId.empty()) return UniqueInstanceId;
    return AudioData ? AudioData->Id() : std::string();
}

namespace {
// Modules made before the device's controller (a role scene loading in the same frame as the
// audio scene): registered by the controller when it appears.
class WaitingAudioModules : public platform::RuntimeService {
public:
    explicit WaitingAudioModules(platform::Runtime&) {}
    std::vector<platform::Ref<TelvoAudioModule>> modules;
};
}  // namespace

void TelvoAudioModule::Awake() {
    mAudioSource = GetComponent<platform::AudioSource>();
    TelvoAudioController* controller = TelvoAudioController::Get();
    if (!controller) {
        runtime().Service<WaitingAudioModules>().modules.emplace_back(this);
        return;
    }
    Register(*controller);
}

// Registration comes first because playback looks the module up by id, and before it the id would
// be unknown.
void TelvoAudioModule::Register(TelvoAudioController& controller) {
    controller.RegisterAudioModule(*this);
    if (PlayOnAwake) controller.PlayAudioModule(GetInstanceId());
}

void TelvoAudioModule::RegisterWaitingModules(TelvoAudioController& controller) {
    auto* waiting = controller.runtime().FindService<WaitingAudioModules>();
    if (!waiting) return;
    std::vector<platform::Ref<TelvoAudioModule>> modules;
    // Swapping empties the shared list before any module runs code, so each waiting module is
    // handled once and the loop is unaffected by later additions to the list.
    modules.swap(waiting->modules);
    // Modules destroyed while waiting, or about to be, are skipped so that they do not claim an
    // id.
    for (auto& module : modules)
        if (module && !module->IsPendingDestroy()) module->Register(controller);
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
    // Set again on every play, because a finished fade leaves the source's volume at 0 or below.
    source->volume = AudioData->Volume();
    source->loop = IsLooping;
    // Without Is3d the source keeps whatever blend it already has; nothing here resets it to 2D.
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
        // The volume falls by 1/FadeTime per second whatever its starting value: from 0.8 with a
        // FadeTime of 2 it drops 0.5 per second and reaches 0 after about 1.6 seconds. The source
        // is stopped on the following Update.
        source->volume -= platform::Time::deltaTime() / FadeTime;
    } else {
        mIsFadingOut = false;
        source->Stop();
    }
}
