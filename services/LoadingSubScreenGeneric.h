// LoadingSubScreenGeneric: a sub-screen with nothing to update; hiding destroys it.
#pragma once

#include "platform/core/Component.h"
#include "services/ILoadingSubScreen.h"

class LoadingSubScreenGeneric : public platform::Behaviour, public ILoadingSubScreen {
public:
    void Show() override;
    void Hide() override;
};
