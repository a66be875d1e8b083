// RestartScreen: shown while a new scenario is prepared; it only identifies itself.
#pragma once

#include "director/DirectorView.h"
#include "director/IFrontEndScreens.h"

class RestartScreen : public DirectorScreenBase, public IRestartScreen {
public:
    DirectorViewScreens GetScreenId() const override { return DirectorViewScreens::Restart; }
};
