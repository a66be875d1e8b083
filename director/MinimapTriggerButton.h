// MinimapTriggerButton: one scare button of the console. A short tap fires its trigger and
// starts the cooldown (never shorter than 5 seconds); a press held for 0.3 seconds or longer
// does nothing. A button without a trigger in the current act is shown locked, or not at all.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/render/Animator.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

class MinimapTriggerDescriptionPopup;

// The console calls SetUpButton and then Show; Hide keeps the remaining cooldown for a later Show.
class MinimapTriggerButton : public platform::Behaviour {
public:
    // The trigger id and the icon's sprite.
    using ClickCallback = std::function<void(const std::string&, const std::string&)>;

    platform::Ref<platform::Button> _Button;
    platform::Ref<platform::Text> _ButtonText;
    // Doubles as the locked label: Hide(true) replaces its title with _InactiveText, and only
    // SetUpButton writes the title back.
    platform::Ref<platform::Text> _ButtonTextPressed;
    platform::Ref<platform::Image> _TriggerIcon;
    platform::Ref<platform::Image> _CooldownFill;
    platform::Ref<platform::CanvasGroup> _CanvasGroup;
    std::vector<platform::Ref<platform::Animator>> _WarningLights;
    platform::Color _InactiveColour{0.3f, 0.3f, 0.3f, 1};
    std::string _InactiveText = "SCARE LOCKED";

    // A press of exactly this length counts as a hold, since Update and OnPointerUp both compare
    // against it inclusively.
    static constexpr float cLongestTapSeconds = 0.3f;
    static constexpr float cShortestCooldown = 5.0f;

    template <class V>
    void Fields(V& v) {
        v("_Button", _Button);
        v("_ButtonText", _ButtonText);
        v("_ButtonTextPressed", _ButtonTextPressed);
        v("_TriggerIcon", _TriggerIcon);
        v("_CooldownFill", _CooldownFill);
        v("_CanvasGroup", _CanvasGroup);
        v("_WarningLights", _WarningLights);
        v("_InactiveColour", _InactiveColour);
        v("_InactiveText", _InactiveText);
    }

    void Awake() override;
    void Update() override;

    // A remainingCooldown above 0 makes Show resume that cooldown; with 0 or less Show presents
    // the button as ready.
    void SetUpButton(ClickCallback onClick, const std::string& triggerId, MinimapTriggerDescriptionPopup* descriptionPopup,
                     const std::string& triggerTitle, float maxCooldown, float remainingCooldown,
                     const std::string& description, const std::string& icon);
    void SetButtonInteractable(bool interactable);
    void Show();
    // True leaves the button visible with its locked text; false makes it fully transparent.
    void Hide(bool showInactiveText);
    void OnPointerDown();
    void OnPointerUp();

    float mRemainingCooldown() const { return mRemaining; }
    float CooldownLength() const { return mCooldownLength; }
    const std::string& TriggerId() const { return mTriggerId; }

private:
    // A missing button counts as not interactable, so presses and releases are then ignored.
    bool Interactable() const { return _Button && _Button->interactable; }
    void ShowPressedText(bool shown);
    void HideDescription();
    void TintButton(const platform::Color& colour);
    void StartCooldown();
    platform::Routine Cooldown();

    // Seconds left, falling only while the Cooldown routine runs; 0 once it has finished.
    float mRemaining = 0;
    ClickCallback mOnClick;
    // May be null: a hold then shows nothing, but still does not fire the trigger.
    platform::Ref<MinimapTriggerDescriptionPopup> mPopup;
    // Stays at or above cShortestCooldown, which keeps the fill's division away from zero.
    float mCooldownLength = cShortestCooldown;
    std::string mDescription;
    float mPressTimer = 0;
    // True while a press is being timed; reaching the hold limit clears it before the finger
    // lifts.
    bool mPressed = false;
    bool mPopupShown = false;
    std::string mTriggerId;
    // 0 means that no countdown is running.
    platform::RoutineId mCooldownRoutine = 0;
    platform::Subscription mOnPress, mOnRelease;
};
