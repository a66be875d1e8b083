// LoadingScreen: the full-screen cover of scene loading. It shows one sub-screen at a time,
// made from "Prefabs/LoadingSubScreens/LoadingSubScreen_<name>" under _DynamicLodingScreenRoot,
// and never goes away less than DONT_WAIT_IF_LOADING_IS_MORE_THAN seconds (real time) after it
// was shown: an earlier Hide() only starts the hide timer. Progress and message texts go to
// whichever sub-screen installed the callbacks.
#pragma once

#include <functional>
#include <string>

#include "platform/core/Object.h"
#include "services/LOADING_SCREEN_TYPE.h"
#include "services/TelvoSingleton.h"

namespace platform {
class GameObject;
class Transform;
}  // namespace platform
class ILoadingSubScreen;

class LoadingScreen : public TelvoSingleton<LoadingScreen> {
public:
    static constexpr const char* SUB_SCREEN_FOLDER = "Prefabs/LoadingSubScreens/";
    static constexpr int WAIT_FRAMES = 30;
    static constexpr float DONT_WAIT_IF_LOADING_IS_MORE_THAN = 1.0f;

    bool _StartVisible = false;
    platform::Ref<platform::GameObject> _LoadingScreenRoot;
    platform::Ref<platform::Transform> _DynamicLodingScreenRoot;

    template <class V>
    void Fields(V& v) {
        TelvoSingleton::Fields(v);
        v("_StartVisible", _StartVisible);
        v("_LoadingScreenRoot", _LoadingScreenRoot);
        v("_DynamicLodingScreenRoot", _DynamicLodingScreenRoot);
    }

    // Single callbacks: setting one replaces the previous one.
    std::function<void(float)> OnUpdatProgress;
    std::function<void(const std::string&)> OnUpdateText;

    void Show(LOADING_SCREEN_TYPE type);
    // The shown sub-screen's object, or nullptr (after logging) when there is no such template.
    platform::GameObject* Show(const std::string& name);
    platform::GameObject* ShowGenericScreen(const std::string& heroID);
    platform::GameObject* ShowLocationScreen(const std::string& heroID, const std::string& locationPath);
    void Hide();
    void UpdateProgress(float progress);
    void SetLoadingMessage(const std::string& message);

    bool IsLoading() const { return mIsVisible; }
    bool IsHideTimerRunning() const { return mIsHideTimerRunning; }
    // The sub-screen currently under the dynamic root (not one that is being destroyed).
    ILoadingSubScreen* CurrentSubScreen() const;

    void Awake() override;
    void Start() override;
    void Update() override;

private:
    void HideNow();
    static float Now();

    bool mIsVisible = false;
    bool mIsHideTimerRunning = false;
    int mHideTimer = 0;
    float mVisibleAt = 0;
};
