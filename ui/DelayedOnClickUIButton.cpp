/*
 * Turns a button click into a delayed event: the click raises a playing flag and triggers the
 * animator, a routine adds up frame time, then the events fire. The flag is one per runtime and
 * shared by these buttons, while mPlaying marks a button that still has to lower it. Without an
 * animator the events fire inside the click itself.
 */
#include "ui/DelayedOnClickUIButton.h"

#include "platform/content/Registry.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"

CABIN_REGISTER_COMPONENT(DelayedOnClickUIButton);

namespace {
struct LinkedFlag final : platform::RuntimeService {
    explicit LinkedFlag(platform::Runtime&) {}
    bool playing = false;
};
bool& Playing() { return platform::Runtime::Current()->Service<LinkedFlag>().playing; }
}  // namespace

bool DelayedOnClickUIButton::LinkedButtonPlaying() { return Playing(); }

void DelayedOnClickUIButton::Awake() {
    if (!_ButtonReference) _ButtonReference = GetComponent<platform::Button>();
    if (_ButtonReference) mClick = _ButtonReference->onClick.Add([this] { OnClick(); });
}

void DelayedOnClickUIButton::ResetButton() {
    if (_AnimatiorReferance) platform::Log::Info("resetting");
    else transform().SetLocalScale({1, 1, 1});
}

void DelayedOnClickUIButton::OnClick() {
    if (_IsLinked && Playing()) return;
    // Unlinked buttons raise the flag too, so their animation also blocks the linked ones.
    Playing() = true;
    if (!_AnimatiorReferance) {
        _DelayedOnClickEvents.Invoke();
        Playing() = false;
        return;
    }
    _AnimatiorReferance->SetTrigger(PLAY_TRIGGER);
    mPlaying = true;
    StartRoutine(PlayThenInvoke());
}

platform::Routine DelayedOnClickUIButton::PlayThenInvoke() {
    float elapsed = 0;
    // With a length of 0.3 and frames of 0.05 s, the fifth frame gives 0.83 and the sixth about 1,
    // which ends the wait. A length of zero or less skips the loop and so the division.
    while (_AnimationLength > 0 && elapsed / _AnimationLength < 0.99f) {
        co_await platform::NextFrame();
        elapsed += platform::Time::deltaTime();
    }
    // Comes before the events, so a handler that disables this button finds mPlaying already false
    // in OnDisable, and one that clicks a linked button is not refused.
    Finish();
    _DelayedOnClickEvents.Invoke();
}

void DelayedOnClickUIButton::Finish() {
    mPlaying = false;
    Playing() = false;
}

// A button switched off mid-animation never fires; it must not leave every linked button dead.
void DelayedOnClickUIButton::OnDisable() {
    if (mPlaying) Finish();
}
