/*
 * Finds the screen a device has on view, once as a name and once as its object. Both functions
 * make the device current, try the Director's overlay view first and then the VR player's view,
 * and pass the active screen to a helper that rejects hidden ones. They must keep the same order
 * of checks, so that the name and the object belong to the same screen.
 */
#include "app/play/VisibleScreen.h"

#include "director/DirectorView.h"
#include "platform/core/Runtime.h"
#include "ui/TelvoUIManager.h"
#include "ui/TelvoUIManagerVR.h"
#include "vrui/ActorView.h"

namespace cabin::play {

namespace {
template <class Screen>
std::string NameIfVisible(Screen* screen) {
    if (!screen) return {};
    // A cast at run time, so Screen itself need not be declared as a Component; one that is not
    // gives the empty name.
    auto* component = dynamic_cast<platform::Component*>(screen);
    if (!component || !component->gameObject().activeInHierarchy()) return {};
    return platform::EnumName(screen->GetScreenId());
}
}  // namespace

std::string VisibleScreen(platform::Runtime& device) {
    platform::Runtime::Scope scope(device);
    // Once a DirectorView is found its answer is final: a hidden screen there gives the empty text
    // without trying the VR view.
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

platform::GameObject* VisibleScreenObject(platform::Runtime& device) {
    platform::Runtime::Scope scope(device);
    if (TelvoUIManager* ui = TelvoUIManager::Get())
        if (auto* view = ui->ActiveOverlayViewAs<DirectorView>()) return ObjectIfVisible(view->GetActiveScreen());
    if (TelvoUIManagerVR* ui = TelvoUIManagerVR::Get())
        if (auto* view = ui->ActiveViewAs<ActorView>()) return ObjectIfVisible(view->GetActiveScreen());
    return nullptr;
}

}  // namespace cabin::play
