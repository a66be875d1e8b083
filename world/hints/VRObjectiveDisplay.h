// VRObjectiveDisplay: one line of the VR player's objectives: a box, a checkmark and a text,
// shown blank, current or completed.
#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

// The three references may stay unset, as the methods test them before use. No current state is
// stored: what the line shows lives in the colours and text of these widgets.
class VRObjectiveDisplay : public platform::Behaviour {
public:
    platform::Ref<platform::Image> _Box;
    platform::Ref<platform::Image> _Checkmark;
    platform::Ref<platform::Text> _ObjectiveText;
    // Alpha 0, so the checkmark cannot be seen while its object stays active.
    platform::Color _BlankColour{1, 1, 1, 0};
    platform::Color _FadedColour{0.5f, 0.5f, 0.5f, 1};
    platform::Color _CompletedColour{1, 1, 1, 1};
    // Not handed to the visitor in Fields, unlike the colours.
    static constexpr const char* mBaseText = "________";

    template <class V>
    void Fields(V& v) {
        Behaviour::Fields(v);
        v("_Box", _Box);
        v("_Checkmark", _Checkmark);
        v("_ObjectiveText", _ObjectiveText);
        v("_BlankColour", _BlankColour);
        v("_FadedColour", _FadedColour);
        v("_CompletedColour", _CompletedColour);
    }

    void Hide(const std::string& baseText);
    void Show(const std::string& text);
    void Complete();
};
