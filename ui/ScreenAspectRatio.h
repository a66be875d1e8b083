// The screen's aspect ratio (width / height) in two classifications. Thresholds: 2.15, 1.7,
// 1.5, 1.32; 1.5 is compared in single precision, 2.15 and 1.32 in double precision, and 1.7 in
// double precision by ScreenAspectRatio and in single precision by ScreenAspectRatioAlt.
#pragma once

#include "platform/core/EnumNames.h"

enum class AspectRatio { R_16x9 = 0, R_4x3 = 1, R_3x2 = 2, R_iPhone10 = 3 };

class ScreenAspectRatio {
public:
    static AspectRatio GetAspectRatio();
    static AspectRatio ForSize(int width, int height);
};

class ScreenAspectRatioAlt {
public:
    enum class AspectRatio { AspectRatio_3x2 = 0, AspectRatio_4x3 = 1, AspectRatio_16x9 = 2, AspectRatio_16x10 = 3, other = 4 };
    static AspectRatio GetAspectRatio();
    static AspectRatio ForSize(int width, int height);
};

CABIN_ENUM_NAMES(AspectRatio, {AspectRatio::R_16x9, "R_16x9"}, {AspectRatio::R_4x3, "R_4x3"},
                 {AspectRatio::R_3x2, "R_3x2"}, {AspectRatio::R_iPhone10, "R_iPhone10"});
