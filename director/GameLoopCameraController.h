// GameLoopCameraController: the console's camera feeds. The main feed starts on the follow
// camera (riding with the VR player); the small feeds show the cameras of the current act, or
// of one location. Tapping a small feed swaps it with the main one, and the console then offers
// the triggers of the new main camera's location.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "platform/render/Animator.h"
#include "platform/ui/RawImage.h"
#include "world/actor/DirectorCameraController.h"

class MiniCamera;

class GameLoopCameraController : public platform::Behaviour {
public:
    platform::Ref<platform::RawImage> mMainCamera;
    platform::Ref<platform::Animator> _MainCameraStatic;
    std::string _initialCameraId;  // a location whose cameras form the first small feeds
    std::vector<platform::Ref<MiniCamera>> _MiniCameras;

    // The main feed changed (a swap, or the first setup put the follow camera there).
    platform::Event<> OnCameraSwitched;

    static constexpr const char* cTvActive = "TvActive";
    static constexpr float cFirstSetupDelay = 0.5f;
    static constexpr float cGiveUpSeconds = 30.0f;

    template <class V>
    void Fields(V& v) {
        v("mMainCamera", mMainCamera);
        v("_MainCameraStatic", _MainCameraStatic);
        v("_initialCameraId", _initialCameraId);
        v("_MiniCameras", _MiniCameras);
    }

    // The first camera setup, unless it has been started.
    void OnRestart();
    void SetupCameras(int actNumber, const std::string& targetId);
    void AllowCameraReset();

    // A first setup cut short by the console being hidden runs again when it is next shown.
    void OnDisable() override;

    const DirectorCamera* MainDirectorCamera() const { return mMain ? &*mMain : nullptr; }
    bool InitialCamerasSet() const { return mInitialCamerasSet; }
    void SetInitialCamerasSet(bool set) { mInitialCamerasSet = set; }

private:
    platform::Routine FirstSetup();
    void SwapIntoMain(MiniCamera& feed);

    std::optional<DirectorCamera> mMain;
    bool mInitialCamerasSet = false;
    bool mFirstSetupRunning = false;
    std::vector<platform::Subscription> mFeedClicks;
};
