// DirectorLandingScreen: the view's landing screen (no contract).
#pragma once

#include "director/DirectorView.h"

class DirectorLandingScreen : public DirectorScreenBase {
public:
    DirectorViewScreens GetScreenId() const override { return DirectorViewScreens::Landing; }
};
