// DirectorMainGameScreenActIcon: one act's icon in a header: lit while its act is active,
// dimmed otherwise.
#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

// Tints the border and label together and swaps the icon picture by sprite name. Its references
// arrive through Fields, and each setter skips one that is unset, so a partly wired icon still
// works.
class DirectorMainGameScreenActIcon : public platform::Behaviour {
public:
    platform::Ref<platform::Image> _ActIcon;
    platform::Ref<platform::Image> _ActIconBorder;
    platform::Ref<platform::Text> _ActText;
    std::string _DefaultSprite;

    static constexpr platform::Color cActiveColour{1, 1, 1, 1};
    static constexpr platform::Color cInactiveColour{0.3f, 0.3f, 0.3f, 1};

    template <class V>
    void Fields(V& v) {
        v("_ActIcon", _ActIcon);
        v("_ActIconBorder", _ActIconBorder);
        v("_ActText", _ActText);
        v("_DefaultSprite", _DefaultSprite);
    }

    // The icon picture keeps its own colour in both states; the border and label alone carry the
    // highlight.
    void SetActActive(bool active) {
        const platform::Color colour = active ? cActiveColour : cInactiveColour;
        if (_ActIconBorder) _ActIconBorder->color = colour;
        if (_ActText) _ActText->color = colour;
    }
    void SetActIcon(const std::string& sprite) {
        if (_ActIcon) _ActIcon->sprite = sprite;
    }
    // Resets the picture and nothing else: a dimmed icon stays dimmed until SetActActive is
    // called.
    void ClearActIcon() { SetActIcon(_DefaultSprite); }
};
