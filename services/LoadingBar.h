// LoadingBar: a progress bar drawn as the fill of _InnerLoadingImage (0..1).
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace platform {
class Image;
}

class LoadingBar : public platform::Behaviour {
public:
    platform::Ref<platform::Image> _InnerLoadingImage;

    template <class V>
    void Fields(V& v) {
        v("_InnerLoadingImage", _InnerLoadingImage);
    }

    void UpdateLoadingBarProgress(float value);
    void Reset();
};
