// Text: a line or block of text with its font, size, line spacing and colour.
#pragma once

#include <memory>
#include <string>

#include "platform/ui/Font.h"
#include "platform/ui/Graphic.h"

namespace platform {

class Text final : public Graphic {
public:
    std::string text;
    std::shared_ptr<Font> font;
    int fontSize = 14;
    float lineSpacing = 1;

    template <class V>
    void Fields(V& v) {
        Graphic::Fields(v);
        v("text", text);
        v("font", font);
        v("fontSize", fontSize);
        v("lineSpacing", lineSpacing);
    }
};

}  // namespace platform
