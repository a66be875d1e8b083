/*
 * Sets a canvas group's alpha to 1 on ShowText and lowers it in Update until it reaches 0.
 */
#include "director/FadeText.h"

#include "platform/content/Registry.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"

CABIN_REGISTER_COMPONENT(FadeText);

// The VR player's movement-switched notice subscribes here once the VR body exists.
void FadeText::Awake() {
    mGroup = gameObject().GetComponentInChildren<platform::CanvasGroup>(true);
    mText = gameObject().GetComponentInChildren<platform::Text>(true);
    if (mGroup) mGroup->alpha = 0;
}

// A call during a fade starts it again at full strength with the new text.
void FadeText::ShowText(const std::string& text) {
    if (mText) mText->text = text;
    if (mGroup) mGroup->alpha = 1;
    mFading = true;
}

void FadeText::Update() {
    if (!mFading || !mGroup) return;
    // After half a second, 0.5 / 2 = 0.25 of the alpha is gone.
    mGroup->alpha -= platform::Time::deltaTime() / FADE_SECONDS;
    if (mGroup->alpha <= 0) {
        mGroup->alpha = 0;
        mFading = false;
    }
}
