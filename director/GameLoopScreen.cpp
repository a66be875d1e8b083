/*
 * Feeds the console's header, minimap and scare buttons from calls made on the screen and from
 * network data polled in Update. A trigger list or a camera switch ends in RebuildButtons, which
 * hands the main camera's location to the trigger controller; a click comes back through that
 * controller's event to the stored select callback. SetUpAct moves cameras, header markers and key
 * markers together, turning act numbers that start at 1 into indices that start at 0. ClearUI and
 * ResetAct undo the header and key display so that an act can be set up again.
 */
#include "director/GameLoopScreen.h"

#include <cmath>

#include "director/GameLoopCameraController.h"
#include "director/GameLoopTriggerController.h"
#include "net/ActorNetworkedData.h"
#include "platform/content/Registry.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/input/Keyboard.h"
#include "util/CoroutineExtensions.h"
#include "world/actor/DirectorCameraController.h"
#include "world/keys/KeyObjectManager.h"

CABIN_REGISTER_COMPONENT(GameLoopScreen);

using platform::Color;

namespace {
// Maps value to 0..1 across the range and clamps it: for {-10, 10}, 5 gives 15 / 20 = 0.75 and 12
// gives 1. Equal bounds return 0 instead of dividing by zero.
float InverseLerp01(const platform::Vec2& range, float value) {
    if (range.x == range.y) return 0;
    return platform::Math::Clamp01((value - range.x) / (range.y - range.x));
}
}  // namespace

// --- Enable and disable ----------------------------------------------------------------------

void GameLoopScreen::FindControllers() {
    // Looks up only what is not held yet, so repeated calls are cheap. The act and reset methods
    // call it too, and so do not depend on OnEnable having run first.
    if (!mCameraController) mCameraController = GetComponent<GameLoopCameraController>();
    if (!mTriggerController) mTriggerController = GetComponent<GameLoopTriggerController>();
}

void GameLoopScreen::OnEnable() {
    FindControllers();
    if (GameLoopCameraController* cameras = mCameraController.get()) {
        cameras->OnRestart();
        mCameraSwitched = cameras->OnCameraSwitched.Add([this] { RebuildButtons(); });
    }
    if (GameLoopTriggerController* triggers = mTriggerController.get())
        mButtonClicked = triggers->OnClickButton.Add(
            [this](const std::string& id, const std::string& icon) { OnClickButton(id, icon); });
}

void GameLoopScreen::OnDisable() {
    // Both handlers capture a bare this, so they are dropped while the screen is disabled;
    // OnEnable adds them again.
    mCameraSwitched.Reset();
    mButtonClicked.Reset();
}

void GameLoopScreen::RebuildButtons() {
    GameLoopTriggerController* triggers = mTriggerController.get();
    if (!triggers) return;
    // Without a main camera the location is empty, which matches no trigger, so every button is
    // hidden.
    const DirectorCamera* main = mCameraController ? mCameraController->MainDirectorCamera() : nullptr;
    triggers->SetActiveTriggers(main ? main->_LocationId : std::string());
}

// --- The states' calls -----------------------------------------------------------------------

void GameLoopScreen::PrepareTriggers(const std::vector<std::string>& triggerIds) {
    // A frame later, so the state's other calls of this frame come first.
    platform::Ref<GameLoopScreen> self(this);
    // The ids are copied because the caller's vector may be gone by the next frame, and the Ref is
    // tested because the screen may be too. The table must be filled before the buttons, which are
    // built from it.
    StartRoutine(CoroutineExtensions::ActNextUpdate([self, triggerIds] {
        if (!self) return;
        if (GameLoopTriggerController* triggers = self->mTriggerController.get()) {
            triggers->SetAvailableTriggers(triggerIds);
            self->RebuildButtons();
        }
    }));
}

void GameLoopScreen::OnClickButton(const std::string& triggerId, const std::string&) {
    if (mOnSelectTrigger) mOnSelectTrigger(triggerId);
}

void GameLoopScreen::ShowDelayMessage() {
    if (_WaitingForActorMessage) _WaitingForActorMessage->SetActive(true);
}

void GameLoopScreen::EnableHeaderText(bool enabled) {
    if (_HeaderTextBox) _HeaderTextBox->SetActive(enabled);
}

void GameLoopScreen::SetUpAct(int actNumber) {
    if (_WaitingForActorMessage) _WaitingForActorMessage->SetActive(false);
    mActNumber = actNumber;
    FindControllers();
    // Act 1 asks for camera index 0. Act 0 passes -1 here and leaves the key markers alone.
    if (mCameraController) mCameraController->SetupCameras(actNumber - 1, "");
    SetMarkerAct(actNumber);
    if (actNumber > 0) UpdateKeyMarkers(actNumber - 1);
}

void GameLoopScreen::SetMarkerAct(int actNumber) {
    // Repeating the current act must not fire the animator triggers again. The starting value 99
    // lets the first real act through.
    if (actNumber == mMarkerAct) return;
    mMarkerAct = actNumber;
    for (size_t i = 0; i < _HeaderAnimators.size(); ++i) {
        platform::Animator* marker = _HeaderAnimators[i].get();
        if (!marker) continue;
        if (actNumber <= 0) {
            marker->gameObject().SetActive(false);
            continue;
        }
        marker->gameObject().SetActive(true);
        const int act = static_cast<int>(i);
        // For act 2, markers 0 and 1 get the complete trigger, 2 gets start, and 3 onwards get
        // reset. Opposing triggers are cleared first, so one still pending does not play later.
        if (act == actNumber) {
            marker->ResetTrigger(cReset);
            marker->ResetTrigger(cActComplete);
            marker->SetTrigger(cActStart);
        } else if (act < actNumber) {
            marker->ResetTrigger(cReset);
            marker->SetTrigger(cActComplete);
        } else {
            marker->ResetTrigger(cActStart);
            marker->ResetTrigger(cActComplete);
            marker->SetTrigger(cReset);
        }
    }
}

void GameLoopScreen::UpdateKeyMarkers(int keyIndex) {
    const size_t k = static_cast<size_t>(keyIndex);
    // Indices 0 to 2 reveal a key and then hide the one before it. Index 3, from act 4, reveals
    // nothing and only hides key 2.
    if (keyIndex <= 2) {
        ActorNetworkedData* data = ActorNetworkedData::Get();
        // Without network data the origin stands in, which the default bounds place at the
        // minimap's centre (0.5, 0.5).
        const platform::Vec3 position = data ? data->GetKeyPosition(keyIndex) : platform::Vec3{0, 0, 0};
        if (k < _KeyImages.size() && _KeyImages[k]) _KeyImages[k]->color = Color{1, 1, 1, 1};
        if (k < _Keys.size() && _Keys[k]) PlaceOnMinimap(*_Keys[k], position);
        // The copy of the cabin shows the same key, found by where the VR device says it lies.
        if (KeyObjectManager* keys = KeyObjectManager::Get()) keys->EnableKeyAtPosition(position);
        // The first key has no predecessor to hide.
        if (keyIndex == 0) return;
    }
    if (k - 1 < _KeyImages.size() && _KeyImages[k - 1]) _KeyImages[k - 1]->color = Color{0, 0, 0, 0};
}

void GameLoopScreen::ClearUI() {
    // Besides hiding the header markers, -1 makes the next SetUpAct pass the same-act test, even
    // for the act just played.
    SetMarkerAct(-1);
    if (_HeaderText) _HeaderText->text = _InitialText;
    if (_HeaderTextBox) _HeaderTextBox->SetActive(true);
    for (auto& image : _KeyImages)
        if (image) image->color = Color{0, 0, 0, 0};
}

void GameLoopScreen::ResetAct() {
    FindControllers();
    // Only lowers the flag; no camera setup is started from here.
    if (mCameraController) mCameraController->SetInitialCamerasSet(false);
    ClearUI();
}

void GameLoopScreen::ResetCameraEffects() {
    FindControllers();
    if (mCameraController) mCameraController->AllowCameraReset();
}

// --- Every frame -----------------------------------------------------------------------------

void GameLoopScreen::PlaceOnMinimap(platform::RectTransform& marker, const platform::Vec3& worldPosition) const {
    // World x becomes the horizontal anchor and world z the vertical one; height is ignored. Equal
    // minimum and maximum anchors pin the marker to a point, and clamping keeps it on the map's
    // edge when the position lies outside the bounds.
    const platform::Vec2 anchor{InverseLerp01(_PositionBoundsX, worldPosition.x), InverseLerp01(_PositionBoundsZ, worldPosition.z)};
    marker.anchorMin = anchor;
    marker.anchorMax = anchor;
}

void GameLoopScreen::Update() {
    using platform::KeyCode;
    // These keys move the header markers only; mActNumber, the cameras and the keys stay as they
    // are. They are read before the network data test, so they also work without a connection.
    static constexpr KeyCode cActKeys[] = {KeyCode::Alpha0, KeyCode::Alpha1, KeyCode::Alpha2,
                                           KeyCode::Alpha3, KeyCode::Alpha4, KeyCode::Alpha5};
    for (int act = 0; act < 6; ++act)
        if (platform::Input::GetKeyDown(cActKeys[act])) SetMarkerAct(act);
    if (platform::Input::GetKeyDown(KeyCode::J)) SetMarkerAct(-1);

    ActorNetworkedData* data = ActorNetworkedData::Get();
    // Leaving here also skips the follow camera's update below.
    if (!data) return;
    if (platform::RectTransform* player = _PlayerMinimapIcon.get()) {
        PlaceOnMinimap(*player, data->ActorPosition);
        // The heading turns the flat icon about z with its sign reversed: a yaw of 90 becomes -90.
        player->transform().SetLocalEulerAngles({0, 0, -data->ActorRotation.y});
    }
    if (DirectorCameraFollow* follow = DirectorCameraFollow::Get()) follow->UpdatePosition();
    // _MapTarget serves the editor only; a device never places the key marker from it.
}
