// Font: a typeface asset, known by its face name. The kit draws nothing, so a font is its name.
//   {"type": "Font", "faceName": "Cabin Sans"}
#pragma once

#include <string>

#include "platform/core/Resources.h"

namespace platform {

class Font final : public Asset {
public:
    std::string faceName;

    template <class V>
    void Fields(V& v) {
        v("faceName", faceName);
    }
    const std::string& name() const { return faceName; }
};

}  // namespace platform
