// LoadingSubScreenLocation: a sub-screen with a loading bar made from
// "Prefabs/LoadingSubScreens/LoadingBar_<name>"; hiding destroys the bar and the sub-screen.
#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "services/ILoadingSubScreen.h"

namespace platform {
class GameObject;
}

class LoadingSubScreenLocation : public platform::Behaviour, public ILoadingSubScreen {
public:
    void SetLoadingBar(const std::string& name);
    platform::GameObject* LoadingBar() const { return mLoadingBar.get(); }

    void Show() override;
    void Hide() override;

private:
    platform::Ref<platform::GameObject> mLoadingBar;
};
