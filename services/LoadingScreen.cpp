/*
 * Shows and hides the loading cover. Every Show overload ends in the one taking a name, which
 * clears the old sub-screen, instantiates the new template and notes the time. Hide compares that
 * time with the minimum display time and either hides at once or leaves it to Update. Progress and
 * message texts are passed straight to the installed callbacks.
 */
#include "services/LoadingScreen.h"

#include "platform/content/Registry.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Resources.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/ui/RectTransform.h"
#include "services/ILoadingSubScreen.h"
#include "services/LoadingSubScreenLocation.h"
#include "util/TransformExtentions.h"

CABIN_REGISTER_COMPONENT(LoadingScreen);

float LoadingScreen::Now() { return static_cast<float>(platform::Time::realtimeSinceStartup()); }

void LoadingScreen::Awake() {
    TelvoSingleton::Awake();
    if (IsPendingDestroy() || Get() != this) return;  // a duplicate that lost
    // With _StartVisible the root is left as it is, and Start then fills it with the default
    // sub-screen.
    if (!_StartVisible && _LoadingScreenRoot) _LoadingScreenRoot->SetActive(false);
}

void LoadingScreen::Start() {
    if (_StartVisible) Show(LOADING_SCREEN_TYPE::DEFAULT);
}

void LoadingScreen::Show(LOADING_SCREEN_TYPE type) { Show(platform::EnumName(type)); }

// The name is the template's suffix: "DEFAULT" loads "LoadingSubScreen_DEFAULT" from
// SUB_SCREEN_FOLDER.
platform::GameObject* LoadingScreen::Show(const std::string& name) {
    if (_LoadingScreenRoot) _LoadingScreenRoot->SetActive(true);
    if (_DynamicLodingScreenRoot) TransformExtentions::ClearChildObjects(*_DynamicLodingScreenRoot);

    const std::string templateName = "LoadingSubScreen_" + name;
    auto prefab = runtime().GetResources().Load<platform::Prefab>(SUB_SCREEN_FOLDER + templateName);
    if (!prefab) {
        platform::Log::Error("Loading screen [" + templateName + " does not exist in [Resources/" + SUB_SCREEN_FOLDER +
                             "LoadingSubScreen_]");
        return nullptr;
    }
    platform::GameObject* copy = runtime().GetResources().Instantiate(*prefab, _DynamicLodingScreenRoot.get());
    if (!copy) return nullptr;  // the template is broken; the loader has said where
    // Resets the copy's placement, so an offset saved in the template does not shift it under the
    // root.
    copy->transform().SetLocalPosition({0, 0, 0});
    copy->transform().SetLocalRotation(platform::Math::Identity());
    if (auto* rect = copy->GetComponent<platform::RectTransform>()) rect->anchoredPosition = {0, 0};

    if (auto* subScreen = copy->GetComponent<ILoadingSubScreen>()) subScreen->Show();
    mIsVisible = true;
    // Starts the minimum display time, which Hide and Update measure from here.
    mVisibleAt = Now();
    return copy;
}

platform::GameObject* LoadingScreen::ShowGenericScreen(const std::string& heroID) { return Show("Generic_" + heroID); }

platform::GameObject* LoadingScreen::ShowLocationScreen(const std::string& heroID, const std::string& locationPath) {
    platform::GameObject* shown = Show(locationPath);
    // The bar is set only if the template carries a LoadingSubScreenLocation; other templates are
    // shown as they are.
    if (shown)
        if (auto* location = shown->GetComponent<LoadingSubScreenLocation>()) location->SetLoadingBar(heroID);
    return shown;
}

void LoadingScreen::Hide() {
    // Shown at 10.0 s, a Hide at 11.2 hides at once. A Hide at 10.4 only starts the timer, and
    // Update hides in the first frame later than 11.0.
    if (Now() - mVisibleAt > DONT_WAIT_IF_LOADING_IS_MORE_THAN) {
        HideNow();
        return;
    }
    mIsHideTimerRunning = true;
    mHideTimer = WAIT_FRAMES;
}

void LoadingScreen::Update() {
    if (!mIsHideTimerRunning) return;
    --mHideTimer;
    if (Now() - mVisibleAt > DONT_WAIT_IF_LOADING_IS_MORE_THAN) HideNow();
}

void LoadingScreen::HideNow() {
    // Also cancels a hide that is still pending, so Update does not hide a second time.
    mIsHideTimerRunning = false;
    // The sub-screen is told before the root is switched off, while it is still reachable under
    // the dynamic root.
    if (ILoadingSubScreen* subScreen = CurrentSubScreen()) subScreen->Hide();
    mIsVisible = false;
    if (_LoadingScreenRoot) _LoadingScreenRoot->SetActive(false);
}

ILoadingSubScreen* LoadingScreen::CurrentSubScreen() const {
    if (!_DynamicLodingScreenRoot) return nullptr;
    for (auto& child : _DynamicLodingScreenRoot->gameObject().children()) {
        // A replaced sub-screen can still be among the children while it awaits destruction;
        // without this check it could be returned instead of the new one.
        if (child->IsPendingDestroy()) continue;
        if (auto* subScreen = child->GetComponentInChildren<ILoadingSubScreen>(true)) return subScreen;
    }
    return nullptr;
}

void LoadingScreen::UpdateProgress(float progress) {
    // Progress that arrives while no callback is installed is dropped, not kept for a later
    // sub-screen.
    if (OnUpdatProgress) OnUpdatProgress(progress);
}

void LoadingScreen::SetLoadingMessage(const std::string& message) {
    if (OnUpdateText) OnUpdateText(message);
}
