// Actor_HowToPlayScreen: the tutorial's instruction panel: a title, a text, two pictures, and a
// shrink-away animation when it is done.
#pragma once

#include <string>

#include "platform/core/Object.h"
#include "platform/render/Animator.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "vrui/ActorScreenContracts.h"
#include "vrui/ActorView.h"

// Fills the instruction panel by writing straight into the widgets it refers to. Fields hands
// those references to a visitor by name, and each setter then changes one widget and nothing else.
// Every reference is optional: a call whose widget is unset does nothing, so a panel with a single
// picture works with the same calls.
class Actor_HowToPlayScreen : public ActorScreenBase, public IActor_HowToPlayScreen {
public:
    // Has to match the name of a trigger parameter in the animator used for _Scale_Anim.
    static constexpr const char* SCALE_TRIGGER_KEY = "ScaleOut";

    platform::Ref<platform::Text> _TitleText;
    platform::Ref<platform::Text> _BodyText;
    platform::Ref<platform::Image> _Image_Left;
    platform::Ref<platform::Image> _Image_Right;
    platform::Ref<platform::Animator> _Scale_Anim;

    template <class V>
    void Fields(V& v) {
        v("_TitleText", _TitleText);
        v("_BodyText", _BodyText);
        v("_Image_Left", _Image_Left);
        v("_Image_Right", _Image_Right);
        v("_Scale_Anim", _Scale_Anim);
    }

    ActorViewScreenIds GetScreenId() const override { return ActorViewScreenIds::VR_HowToPlay; }
    void SetTitle(const std::string& text) override {
        if (_TitleText) _TitleText->text = text;
    }
    void SetText(const std::string& text) override {
        if (_BodyText) _BodyText->text = text;
    }
    void SetLeftImage(const std::string& sprite) override {
        if (_Image_Left) _Image_Left->sprite = sprite;
    }
    void SetRightImage(const std::string& sprite) override {
        if (_Image_Right) _Image_Right->sprite = sprite;
    }
    void HidePanel() override {
        // Only starts the animation; the call returns without waiting for it to finish.
        if (_Scale_Anim) _Scale_Anim->SetTrigger(SCALE_TRIGGER_KEY);
    }
};
