// RawImage: a texture shown as it is (a camera feed's render texture), by texture id.
#pragma once

#include <string>

#include "platform/ui/Graphic.h"

namespace platform {

class RawImage final : public Graphic {
public:
    std::string texture;

    template <class V>
    void Fields(V& v) {
        Graphic::Fields(v);
        v("texture", texture);
    }
};

}  // namespace platform
