// FadeText: a line that appears at full strength and fades away over two seconds.
#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Text.h"

class FadeText : public platform::Behaviour {
public:
    static constexpr float FADE_SECONDS = 2;

    void Awake() override;
    void Update() override;
    void ShowText(const std::string& text);

private:
    platform::Ref<platform::CanvasGroup> mGroup;
    platform::Ref<platform::Text> mText;
    bool mFading = false;
};
