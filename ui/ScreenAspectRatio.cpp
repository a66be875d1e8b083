/*
 * Sorts the screen's width over height into named classes, for two separate enums. Each ForSize
 * tests its limits from the widest down and returns at the first one reached, so the order of the
 * tests matters.
 */
#include "ui/ScreenAspectRatio.h"

#include "platform/ui/Screen.h"

namespace {
// A height of zero or less gives 0, which falls below every limit: R_4x3 in the first enum, other
// in the second.
float Ratio(int width, int height) { return height > 0 ? static_cast<float>(width) / static_cast<float>(height) : 0.0f; }
}  // namespace

AspectRatio ScreenAspectRatio::ForSize(int width, int height) {
    const float r = Ratio(width, height);
    if (static_cast<double>(r) >= 2.15) return AspectRatio::R_iPhone10;
    if (static_cast<double>(r) >= 1.7) return AspectRatio::R_16x9;
    if (r >= 1.5f) return AspectRatio::R_3x2;
    return AspectRatio::R_4x3;  // 1.32 and above, and below it too
}

AspectRatio ScreenAspectRatio::GetAspectRatio() { return ForSize(platform::Screen::width(), platform::Screen::height()); }

ScreenAspectRatioAlt::AspectRatio ScreenAspectRatioAlt::ForSize(int width, int height) {
    const float r = Ratio(width, height);
    if (static_cast<double>(r) >= 2.15) return AspectRatio::AspectRatio_16x10;
    if (r >= 1.7f) return AspectRatio::AspectRatio_16x9;
    if (r >= 1.5f) return AspectRatio::AspectRatio_3x2;
    // Unlike the first enum, this one has a lower limit for 4:3: 1280x1024 is 1.25 and gives other
    // here, but R_4x3 there.
    if (static_cast<double>(r) >= 1.32) return AspectRatio::AspectRatio_4x3;
    return AspectRatio::other;
}

ScreenAspectRatioAlt::AspectRatio ScreenAspectRatioAlt::GetAspectRatio() {
    return ForSize(platform::Screen::width(), platform::Screen::height());
}
