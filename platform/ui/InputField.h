// InputField: a one-line text entry. Typing replaces the text (clipped to characterLimit letters,
// UTF-8 code points, when it is above 0), raises onValueChanged when the text changed, then
// onEndEdit. The placeholder (a hint such as an example entry) shows only while the field is empty.
#pragma once

#include <string>

#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"

namespace platform {

class InputField final : public Selectable {
public:
    int characterLimit = 0;
    Ref<Graphic> placeholder;

    Event<const std::string&> onValueChanged;
    Event<const std::string&> onEndEdit;

    template <class V>
    void Fields(V& v) {
        Selectable::Fields(v);
        v("text", mText);
        v("characterLimit", characterLimit);
        v("placeholder", placeholder);
    }

    void Awake() override { ShowPlaceholder(); }

    const std::string& text() const { return mText; }
    // Set by code: raises onValueChanged when the text changes.
    void SetText(std::string text);
    // What a person's typing does (UiInput); false when the field is not interactable.
    bool Type(std::string text);

private:
    void ShowPlaceholder();

    std::string mText;
};

}  // namespace platform
