/*
 * Spreads the director cameras over the small feeds, puts the follow camera on the main one and
 * exchanges them on taps. OnRestart starts a routine that waits for DirectorCameraController to
 * exist and then calls SetupCameras, which fills the feeds in camera order and listens for their
 * taps. A tap leads to SwapIntoMain, which changes mMain and then raises OnCameraSwitched, so
 * listeners read the new main camera.
 */
#include "director/GameLoopCameraController.h"

#include <set>

#include "director/MiniCamera.h"
#include "platform/content/Registry.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"

CABIN_REGISTER_COMPONENT(GameLoopCameraController);

void GameLoopCameraController::OnRestart() {
    if (mInitialCamerasSet) return;
    mInitialCamerasSet = true;
    StartRoutine(FirstSetup());
}

void GameLoopCameraController::OnDisable() {
    if (mFirstSetupRunning) mInitialCamerasSet = false;
    mFirstSetupRunning = false;
}

platform::Routine GameLoopCameraController::FirstSetup() {
    mFirstSetupRunning = true;
    co_await platform::Seconds(cFirstSetupDelay);
    float waited = 0;
    while (!DirectorCameraController::Get()) {
        co_await platform::EndOfFrame();
        waited += platform::Time::deltaTime();
        if (waited > cGiveUpSeconds) {
            platform::Log::Error("Spending a very long time trying to connect to director cameras!");
            mFirstSetupRunning = false;
            co_return;
        }
    }
    mFirstSetupRunning = false;
    if (!_initialCameraId.empty()) {
        SetupCameras(-1, _initialCameraId);
    } else {
        SetupCameras(0, "");
    }
    // The follow camera is on the main feed now: the console offers its location's triggers.
    OnCameraSwitched.Invoke();
}

void GameLoopCameraController::SetupCameras(int actNumber, const std::string& targetId) {
    DirectorCameraController* cameras = DirectorCameraController::Get();
    if (!cameras) return;
    std::set<int> acts;
    for (const DirectorCamera& camera : cameras->directorCameras) acts.insert(camera._ActNumber);
    // Acts filter the cameras only when more than one act number is in use. With acts 0, 1 and 2,
    // a call for act 1 keeps act 1's cameras; if all cameras carry act 0, the same call keeps them
    // all.
    const bool byAct = acts.size() > 1;
    // An act without cameras leaves the present feeds untouched. A negative number skips this
    // check, which the location-based first setup relies on.
    if (actNumber >= 0 && byAct && !acts.count(actNumber)) return;

    mFeedClicks.resize(_MiniCameras.size());
    size_t slot = 0;
    for (const DirectorCamera& camera : cameras->directorCameras) {
        // A target location takes precedence: when one is given, the act number plays no part in
        // the choice.
        const bool leftOut = targetId.empty() ? byAct && camera._ActNumber != actNumber : camera._LocationId != targetId;
        // More cameras than feeds: the extra ones stay off.
        if (leftOut || slot >= _MiniCameras.size()) {
            if (camera._Camera) camera._Camera->gameObject().SetActive(false);
            continue;
        }
        if (MiniCamera* feed = _MiniCameras[slot].get()) {
            feed->Setup(camera, true);
            mFeedClicks[slot] = feed->OnCameraClicked.Add([this](MiniCamera& tapped) { SwapIntoMain(tapped); });
        }
        ++slot;
    }

    if (DirectorCameraFollow* follow = DirectorCameraFollow::Get()) {
        mMain = follow->directorCamera;
        if (mMainCamera) mMainCamera->texture = mMain->_Camera ? mMain->_Camera->targetTexture : std::string();
    }
    if (_MainCameraStatic) {
        _MainCameraStatic->SetBool(cTvActive, true);
        _MainCameraStatic->keepAnimatorStateOnDisable = true;
    }
    // With six feeds and four matching cameras, slots 4 and 5 are cleared here.
    for (; slot < _MiniCameras.size(); ++slot)
        if (MiniCamera* feed = _MiniCameras[slot].get()) feed->Clear();
}

void GameLoopCameraController::SwapIntoMain(MiniCamera& feed) {
    // The old main camera is copied before mMain is overwritten, because the tapped feed receives
    // it. The feed's camera and texture must likewise be read before Setup replaces them.
    std::optional<DirectorCamera> previous = mMain;
    mMain = feed.directorCamera();
    if (mMainCamera) mMainCamera->texture = feed.GetRenderTexture();
    if (previous) feed.Setup(*previous, false);
    OnCameraSwitched.Invoke();
}

void GameLoopCameraController::AllowCameraReset() {
    if (_MainCameraStatic) _MainCameraStatic->SetBool(cTvActive, false);
    for (auto& feed : _MiniCameras)
        if (feed) feed->AllowCameraReset();
}
