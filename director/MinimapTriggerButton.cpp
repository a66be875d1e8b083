/*
 * Runs one trigger button of the minimap as a cycle of press, hold and cooldown. SetUpButton fills
 * in the trigger's data and Show puts the button up, resuming a cooldown that still has time left.
 * A press starts a timer in Update: a release before cLongestTapSeconds starts the cooldown and
 * calls the click callback with the trigger id and icon, while a longer hold opens the description
 * popup instead. mRemaining carries the cooldown over from Hide to the next Show.
 */
#include "director/MinimapTriggerButton.h"

#include <algorithm>

#include "director/MinimapTriggerDescriptionPopup.h"
#include "platform/content/Registry.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"

CABIN_REGISTER_COMPONENT(MinimapTriggerButton);
CABIN_REGISTER_COMPONENT(MinimapTriggerDescriptionPopup);

void MinimapTriggerButton::Awake() {
    if (!_Button) return;
    mOnPress = _Button->onPress.Add([this] { OnPointerDown(); });
    mOnRelease = _Button->onRelease.Add([this] { OnPointerUp(); });
}

void MinimapTriggerButton::Update() {
    if (!mPressed) return;
    mPressTimer += platform::Time::deltaTime();
    if (mPressTimer < cLongestTapSeconds) return;
    // Ends the timing so the popup opens once per press. mPressTimer keeps its value, and
    // OnPointerUp reads it to tell this hold from a tap.
    mPressed = false;
    // Held past a tap: show what the trigger does instead of firing it.
    if (MinimapTriggerDescriptionPopup* popup = mPopup.get()) {
        popup->ShowPopup(_TriggerIcon ? _TriggerIcon->sprite : std::string(), mDescription);
        mPopupShown = true;
    }
}

void MinimapTriggerButton::SetUpButton(ClickCallback onClick, const std::string& triggerId,
                                       MinimapTriggerDescriptionPopup* descriptionPopup, const std::string& triggerTitle,
                                       float maxCooldown, float remainingCooldown, const std::string& description,
                                       const std::string& icon) {
    ShowPressedText(false);
    if (_ButtonText) _ButtonText->text = triggerTitle;
    if (_ButtonTextPressed) _ButtonTextPressed->text = triggerTitle;
    mTriggerId = triggerId;
    // An empty icon keeps the sprite already there.
    if (!icon.empty() && _TriggerIcon) _TriggerIcon->sprite = icon;
    mOnClick = std::move(onClick);
    mPopup.Reset(descriptionPopup);
    // Cooldown divides by this length to get the fill, so it never drops below cShortestCooldown.
    mCooldownLength = std::max(cShortestCooldown, maxCooldown);
    mRemaining = remainingCooldown;
    mDescription = description;
}

void MinimapTriggerButton::SetButtonInteractable(bool interactable) {
    if (_Button) _Button->interactable = interactable;
}

void MinimapTriggerButton::Show() {
    if (_CanvasGroup) {
        _CanvasGroup->alpha = 1;
        _CanvasGroup->blocksRaycasts = true;
    }
    // Time left over is counted on from where it stood, not from the full length.
    if (mRemaining > 0) {
        StartCooldown();
        SetButtonInteractable(false);
    } else {
        if (_CooldownFill) _CooldownFill->fillAmount = 0;
        ShowPressedText(false);
        SetButtonInteractable(true);
    }
    for (auto& light : _WarningLights)
        if (light) light->SetEnabled(true);
    TintButton({1, 1, 1, 1});
}

void MinimapTriggerButton::Hide(bool showInactiveText) {
    // Stops the countdown but keeps mRemaining, so a later Show goes on from the same value; time
    // spent hidden does not count.
    if (mRemaining > 0 && mCooldownRoutine != 0) StopRoutine(mCooldownRoutine);
    mCooldownRoutine = 0;
    mPressed = false;
    HideDescription();
    if (_CanvasGroup) {
        _CanvasGroup->alpha = showInactiveText ? 1.0f : 0.0f;
        _CanvasGroup->blocksRaycasts = false;
    }
    if (showInactiveText) {
        if (_ButtonTextPressed) _ButtonTextPressed->text = _InactiveText;
        ShowPressedText(true);
    }
    SetButtonInteractable(false);
    for (auto& light : _WarningLights)
        if (light) light->SetEnabled(false);
    TintButton(_InactiveColour);
}

void MinimapTriggerButton::OnPointerDown() {
    if (!Interactable()) return;
    ShowPressedText(true);
    mPressed = true;
    mPressTimer = 0;
}

void MinimapTriggerButton::OnPointerUp() {
    // Comes before the Interactable test, so a popup still closes when the button was locked
    // during the hold.
    HideDescription();
    if (!Interactable()) return;
    ShowPressedText(false);
    mPressed = false;
    if (mPressTimer >= cLongestTapSeconds) return;
    // Started before the handler, which may set the button up again: a start after it would act on
    // the new values.
    StartCooldown();
    const std::string icon = _TriggerIcon ? _TriggerIcon->sprite : std::string();
    if (auto onClick = mOnClick) onClick(mTriggerId, icon);  // a copy: the handler may set the button up again
}

void MinimapTriggerButton::HideDescription() {
    if (!mPopupShown) return;
    mPopupShown = false;
    if (MinimapTriggerDescriptionPopup* popup = mPopup.get()) popup->HidePopup();
}

// The two titles stand in one place: while the pressed one shows ("SCARE LOCKED" on a locked
// button) the normal one is switched off, not its object, so it keeps its text and its place.
void MinimapTriggerButton::ShowPressedText(bool shown) {
    if (_ButtonTextPressed) _ButtonTextPressed->gameObject().SetActive(shown);
    if (_ButtonText && _ButtonTextPressed) _ButtonText->SetEnabled(!shown);
}

void MinimapTriggerButton::TintButton(const platform::Color& colour) {
    if (!_Button) return;
    if (auto* image = _Button->GetComponent<platform::Image>()) image->color = colour;
}

void MinimapTriggerButton::StartCooldown() {
    if (mCooldownRoutine != 0) StopRoutine(mCooldownRoutine);
    mCooldownRoutine = 0;
    mCooldownRoutine = StartRoutine(Cooldown());
}

// Counts mRemaining down by frame time and shows it as a share of the length: with a length of 10
// and 4 left, a frame of 0.5 gives 3.5 and a fill of 0.35. Zero or less on entry means a fresh
// cooldown of full length.
platform::Routine MinimapTriggerButton::Cooldown() {
    SetButtonInteractable(false);
    if (mRemaining <= 0) mRemaining = mCooldownLength;
    while (true) {
        if (mRemaining <= 0) {
            SetButtonInteractable(true);
            if (_CooldownFill) _CooldownFill->fillAmount = 0;
            mRemaining = 0;
            mCooldownRoutine = 0;
            co_return;
        }
        mRemaining -= platform::Time::deltaTime();
        if (_CooldownFill) _CooldownFill->fillAmount = mRemaining / mCooldownLength;
        co_await platform::NextFrame();
    }
}
