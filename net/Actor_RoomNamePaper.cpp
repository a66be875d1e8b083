/*
 * Shows and hides the paper and the knock note through canvas opacity. SetRoomName has to come
 * before ShowPaper, and BurnPaper ends that permission again. The two fades are routines that both
 * write the knock note's opacity, so the fade-out belongs after the burn has finished.
 */
#include "net/Actor_RoomNamePaper.h"

#include <algorithm>

#include "platform/content/Registry.h"
#include "platform/render/ParticleSystem.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Text.h"

CABIN_REGISTER_COMPONENT(Actor_RoomNamePaper);

namespace {
void SetOpacity(platform::Ref<platform::CanvasGroup>& group, float alpha) {
    // The fade timers overshoot zero: t = -0.1 would give the note -0.05 and the knock note 1.05,
    // which become 0 and 1.
    if (group) group->alpha = std::clamp(alpha, 0.0f, 1.0f);
}
}  // namespace

void Actor_RoomNamePaper::Awake() {
    TelvoSingleton::Awake();
    SetOpacity(noteCanvas, 0);
    SetOpacity(knockKnockCanvas, 0);
    if (paperBack) paperBack->SetActive(false);
}

void Actor_RoomNamePaper::SetRoomName(const std::string& roomName) {
    if (roomNameText) roomNameText->text = roomName;
    mHasCodeBeenSet = true;
}

void Actor_RoomNamePaper::ShowPaper() {
    // Without a name the sheet would appear blank.
    if (!mHasCodeBeenSet) return;
    SetOpacity(noteCanvas, 1);
    if (paperBack) paperBack->SetActive(true);
}

void Actor_RoomNamePaper::BurnPaper() {
    StartRoutine(Burn());
    if (paperBack) paperBack->SetActive(false);
    // The burnt name is spent, so ShowPaper does nothing until SetRoomName is called again.
    mHasCodeBeenSet = false;
}

void Actor_RoomNamePaper::ShowKnockKnock() { SetOpacity(knockKnockCanvas, 1); }

void Actor_RoomNamePaper::HideKnockKnock() { StartRoutine(KnockFade()); }

void Actor_RoomNamePaper::PrepareForReset() { platform::Object::Destroy(&gameObject()); }

// Both fades step at once when started, then once a frame until a frame starts at or below 0.
platform::Routine Actor_RoomNamePaper::Burn() {
    float t = cFadeSeconds;
    while (t > 0) {
        t -= platform::Time::deltaTime();
        SetOpacity(noteCanvas, t / cFadeSeconds);
        // The notes cross over: at t = 0.5 the paper is at 0.25 and the knock note at 0.75.
        SetOpacity(knockKnockCanvas, 1 - t / cFadeSeconds);
        co_await platform::NextFrame();
    }
    if (fireVfx) fireVfx->Stop();
}

platform::Routine Actor_RoomNamePaper::KnockFade() {
    float t = cFadeSeconds;
    while (t > 0) {
        t -= platform::Time::deltaTime();
        SetOpacity(knockKnockCanvas, t / cFadeSeconds);
        co_await platform::NextFrame();
    }
    if (fireVfx) fireVfx->Stop();
}
