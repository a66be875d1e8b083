/*
 * Turns a hand's contact with the trigger into a knock that is reported, heard and felt.
 * OnTriggerEnter filters contacts and starts Knock, which spreads the vibration over several
 * frames. Both share mLastKnockTime: Knock sets it, and the next contact is measured against it.
 */
#include "world/doors/KnockController.h"

#include "net/ActorNetworkedData.h"
#include "platform/content/Registry.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/vr/Grabber.h"
#include "platform/vr/VrService.h"
#include "services/TelvoAudioController.h"
#include "util/Tags.h"

CABIN_REGISTER_COMPONENT(KnockController);

void KnockController::OnTriggerEnter(platform::Collider& other) {
    if (!CanKnock) return;
    // After a knock at 10.0, a contact at 10.5 is still ignored and one at 10.6 counts.
    if (!(mLastKnockTime + mKnockDelay < platform::Time::realtimeSinceStartup())) return;
    if (!other.gameObject().CompareTag(Tags::VrHands)) return;
    // The hand that knocked is the grabber the collider belongs to; it knows its controller.
    platform::Grabber* hand = other.gameObject().GetComponentInParent<platform::Grabber>();
    if (!hand) {
        platform::Log::Warning("No hand found to knock!");
        return;
    }
    StartRoutine(Knock(hand->controller));
}

platform::Routine KnockController::Knock(platform::VrController controller) {
    if (ActorNetworkedData* data = ActorNetworkedData::Get()) data->SendDoorKnockedOverNetwork();
    if (TelvoAudioController* audio = TelvoAudioController::Get()) audio->PlayAudioModule(AudioId);
    mLastKnockTime = platform::Time::realtimeSinceStartup();
    float remaining = cKnockTime;
    while (remaining > 0) {
        platform::Vr::SetControllerVibration(1, remaining / cKnockTime, controller);
        co_await platform::NextFrame();
        remaining -= platform::Time::deltaTime();
    }
    // The loop's last strength is above zero, so the pulse has to be ended here.
    platform::Vr::SetControllerVibration(0, 0, controller);
}
