/*
 * Finds what a device has on view: its current screen by name or object, the open VR menu, or the
 * loading screen. Each lookup opens the device's scope before it asks for managers or scenes, and
 * gives an empty result when nothing is showing.
 */
#include "app/play/VisibleScreen.h"

#include "director/DirectorView.h"
#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/ui/CanvasGroup.h"
#include "services/LoadingScreen.h"
#include "ui/TelvoUIManager.h"
#include "ui/TelvoUIManagerVR.h"
#include "vrui/ActorMenu.h"
#include "vrui/ActorView.h"

namespace cabin::play {

namespace {
template <class Screen>
std::string NameIfVisible(Screen* screen) {
    if (!screen) return {};
    // The screen's type need not be a Component, hence the cast; if it fails, the screen counts as
    // not visible.
    auto* component = dynamic_cast<platform::Component*>(screen);
    if (!component || !component->gameObject().activeInHierarchy()) return {};
    return platform::EnumName(screen->GetScreenId());
}
}  // namespace

std::string VisibleScreen(platform::Runtime& device) {
    platform::Runtime::Scope scope(device);
    // An active DirectorView settles the answer: if its screen is hidden the result is empty and
    // the VR view is not tried.
    if (TelvoUIManager* ui = TelvoUIManager::Get())
        if (auto* view = ui->ActiveOverlayViewAs<DirectorView>()) return NameIfVisible(view->GetActiveScreen());
    if (TelvoUIManagerVR* ui = TelvoUIManagerVR::Get())
        if (auto* view = ui->ActiveViewAs<ActorView>()) return NameIfVisible(view->GetActiveScreen());
    return {};
}

namespace {
template <class Screen>
platform::GameObject* ObjectIfVisible(Screen* screen) {
    if (!screen) return nullptr;
    auto* component = dynamic_cast<platform::Component*>(screen);
    if (!component || !component->gameObject().activeInHierarchy()) return nullptr;
    return &component->gameObject();
}
}  // namespace

// Has to pick the same screen as VisibleScreen, since Timeline pairs that name with the texts
// found here.
platform::GameObject* VisibleScreenObject(platform::Runtime& device) {
    platform::Runtime::Scope scope(device);
    if (TelvoUIManager* ui = TelvoUIManager::Get())
        if (auto* view = ui->ActiveOverlayViewAs<DirectorView>()) return ObjectIfVisible(view->GetActiveScreen());
    if (TelvoUIManagerVR* ui = TelvoUIManagerVR::Get())
        if (auto* view = ui->ActiveViewAs<ActorView>()) return ObjectIfVisible(view->GetActiveScreen());
    return nullptr;
}

platform::GameObject* OpenMenuObject(platform::Runtime& device) {
    platform::Runtime::Scope scope(device);
    platform::SceneManager& scenes = device.GetSceneManager();
    for (int i = 0; i < scenes.sceneCount(); ++i)
        for (platform::GameObject* root : scenes.GetSceneAt(i)->GetRootGameObjects())
            for (ActorMenu* menu : root->GetComponentsInChildren<ActorMenu>()) {
                platform::GameObject& o = menu->gameObject();
                // An active menu can still be faded out, so alpha counts too: at 0.1 it is open,
                // at 0 the search goes on.
                if (o.activeInHierarchy() && platform::CanvasGroup::EffectiveAlpha(o) > 0) return &o;
            }
    return nullptr;
}

platform::GameObject* LoadingScreenObject(platform::Runtime& device) {
    platform::Runtime::Scope scope(device);
    LoadingScreen* loading = LoadingScreen::Get();
    // The root is tested because the LoadingScreen may exist while nothing is shown.
    if (!loading || !loading->_LoadingScreenRoot || !loading->_LoadingScreenRoot->activeInHierarchy()) return nullptr;
    return loading->_LoadingScreenRoot.get();
}

}  // namespace cabin::play
