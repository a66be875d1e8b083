/*
 * Buzzes the chosen controllers through a timer: its update callback sends the vibration again
 * each time, and both completion and an early stop send zeros to the same hands. MoveNext is not
 * called from here, so nothing follows this node.
 */
#include "common/PlayerType.h"
#include "platform/graph/NodeRegistry.h"
#include "platform/vr/VrService.h"
#include "triggers/EffectNodes.h"
#include "triggers/TriggerTimerController.h"

CABIN_REGISTER_NODE(HapticNode);

using platform::VrController;

namespace {

void Vibrate(HapticNode::HapticType hand, float frequency, float amplitude) {
    platform::VrService& vr = platform::Vr::Service();
    switch (hand) {
        case HapticNode::HapticType::Left: vr.SetControllerVibration(frequency, amplitude, VrController::LTouch); break;
        case HapticNode::HapticType::Right: vr.SetControllerVibration(frequency, amplitude, VrController::RTouch); break;
        default:  // both hands, and "nearest" too: the nearest hand is not tracked
            vr.SetControllerVibration(frequency, amplitude, VrController::LTouch);
            vr.SetControllerVibration(frequency, amplitude, VrController::RTouch);
            break;
    }
}

}  // namespace

void HapticNode::OnEnter() {
    BecomeCurrent();
    // The node has already become current by this point, even where it then does nothing.
    if (PlayerType::CurrentType() == VRPlayerType::Director) return;
    TriggerTimerController* timers = TriggerTimerController::Current();
    if (!timers) return;
    // The callbacks capture copies, so a running timer keeps its own settings and does not reach
    // back into the node.
    const HapticType hand = _Hand;
    const float frequency = _Frequency;
    const float strength = _Strength;
    // Stopped early (the cabin going), the hands must not go on buzzing.
    timers->UpdateTimer([hand, frequency, strength](float) { Vibrate(hand, frequency, strength); },
                        [hand] { Vibrate(hand, 0, 0); }, _Duration, [hand] { Vibrate(hand, 0, 0); });
}
