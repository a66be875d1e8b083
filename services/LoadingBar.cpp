/*
 * Writes loading progress to the fill of the bar's image; without an image both calls do nothing.
 */
#include "services/LoadingBar.h"

#include <algorithm>

#include "platform/content/Registry.h"
#include "platform/ui/Image.h"

CABIN_REGISTER_COMPONENT(LoadingBar);

void LoadingBar::UpdateLoadingBarProgress(float value) {
    // Out-of-range progress is clamped: 1.3 fills the bar to 1.
    if (_InnerLoadingImage) _InnerLoadingImage->fillAmount = std::clamp(value, 0.0f, 1.0f);
}

void LoadingBar::Reset() {
    if (_InnerLoadingImage) _InnerLoadingImage->fillAmount = 0;
}
