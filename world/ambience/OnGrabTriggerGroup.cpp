/*
 * Update runs the cooldown down, and OnGrabTrigger picks open or close by comparing the request
 * with the last opened part.
 */
#include "world/ambience/OnGrabTriggerGroup.h"

#include "net/ActorNetworkedData.h"
#include "platform/content/Registry.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

CABIN_REGISTER_COMPONENT(OnGrabTriggerGroup);

void OnGrabTriggerGroup::Update() { timer -= platform::Time::deltaTime(); }

void OnGrabTriggerGroup::OnGrabTrigger(const std::string& triggerName, bool fromNetworkCall) {
    if (!(timer < 0)) return;
    // With "Left" active, another "Left" plays "LeftClose" and clears the active name; from no
    // active name, "Left" plays "LeftOpen".
    const bool closing = mActiveTrigger == triggerName;
    const char* postfix = closing ? cClosePostfix : cOpenPostfix;
    if (platform::Animator* anim = Animator.get()) anim->SetTrigger(triggerName + postfix);
    mActiveTrigger = closing ? std::string() : triggerName;
    platform::Log::Info("Animator.SetTrigger( " + triggerName + postfix + " );");
    // The bare name is sent, without the postfix: the receiving group works out open or close from
    // its own mActiveTrigger.
    if (!fromNetworkCall)
        if (ActorNetworkedData* data = ActorNetworkedData::Get()) data->SendAnimStateOverNetwork(_GroupId, triggerName);
    timer = _Cooldown;
}
