/*
 * Runs a sub-screen that carries a loading bar chosen by name, created as a child of its own
 * transform and destroyed along with it.
 */
#include "services/LoadingSubScreenLocation.h"

#include "platform/content/Registry.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Resources.h"
#include "platform/ui/RectTransform.h"
#include "services/LoadingScreen.h"

CABIN_REGISTER_COMPONENT(LoadingSubScreenLocation);

// The name "Ship" loads the prefab "LoadingBar_Ship" from the sub-screen folder. When the prefab
// is missing or no copy can be made, mLoadingBar keeps its previous value.
void LoadingSubScreenLocation::SetLoadingBar(const std::string& name) {
    const std::string templateName = "LoadingBar_" + name;
    auto prefab = runtime().GetResources().Load<platform::Prefab>(LoadingScreen::SUB_SCREEN_FOLDER + templateName);
    if (!prefab) {
        platform::Log::Error("Can't find [" + templateName + "] at [Resources/" + LoadingScreen::SUB_SCREEN_FOLDER + "]");
        return;
    }
    platform::GameObject* bar = runtime().GetResources().Instantiate(*prefab, &transform());
    if (!bar) return;
    if (auto* rect = bar->GetComponent<platform::RectTransform>()) rect->anchoredPosition = {0, 0};
    mLoadingBar = bar;
}

void LoadingSubScreenLocation::Show() { gameObject().SetActive(true); }

void LoadingSubScreenLocation::Hide() {
    gameObject().SetActive(false);
    // The reference is empty when no bar was made or the bar is already gone.
    if (platform::GameObject* bar = mLoadingBar.get()) platform::Object::Destroy(bar);
    platform::Object::Destroy(&gameObject());
}
