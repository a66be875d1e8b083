// GameLoopScreen: the Director's console during a scenario. It shows the camera feeds, a
// minimap with the VR player's marker and the key being looked for, a header with one marker
// per act, and the scare buttons of the main camera's location. The states fill it in through
// IGameLoopScreen; the buttons' table and the feeds live in components on the same object.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "director/DirectorView.h"
#include "director/IGameLoopScreen.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/render/Animator.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

class GameLoopCameraController;
class GameLoopTriggerController;

class GameLoopScreen : public DirectorScreenBase, public IGameLoopScreen {
public:
    platform::Ref<platform::RectTransform> _PlayerMinimapIcon;
    std::vector<platform::Ref<platform::RectTransform>> _Keys;  // one per key, in key order
    std::vector<platform::Ref<platform::Image>> _KeyImages;
    platform::Ref<platform::Text> _HeaderText;
    platform::Ref<platform::GameObject> _HeaderTextBox;
    platform::Ref<platform::GameObject> _WaitingForActorMessage;
    // Index 0 is the scenario choice, index n act n.
    std::vector<platform::Ref<platform::Animator>> _HeaderAnimators;
    platform::Vec2 _PositionBoundsX{-10, 10};  // world x range the minimap covers
    platform::Vec2 _PositionBoundsZ{-10, 10};
    std::string _InitialText = "Select the story";
    platform::Ref<platform::GameObject> _MapTarget;  // places the first key marker in the editor only

    static constexpr const char* cActStart = "OnActStart";
    static constexpr const char* cActComplete = "OnActComplete";
    static constexpr const char* cReset = "Reset";

    template <class V>
    void Fields(V& v) {
        v("_PlayerMinimapIcon", _PlayerMinimapIcon);
        v("_Keys", _Keys);
        v("_KeyImages", _KeyImages);
        v("_HeaderText", _HeaderText);
        v("_HeaderTextBox", _HeaderTextBox);
        v("_WaitingForActorMessage", _WaitingForActorMessage);
        v("_HeaderAnimators", _HeaderAnimators);
        v("_PositionBoundsX", _PositionBoundsX);
        v("_PositionBoundsZ", _PositionBoundsZ);
        v("_InitialText", _InitialText);
        v("_MapTarget", _MapTarget);
    }

    DirectorViewScreens GetScreenId() const override { return DirectorViewScreens::GameLoop; }

    // IGameLoopScreen
    void PrepareTriggers(const std::vector<std::string>& triggerIds) override;
    void ShowDelayMessage() override;
    void SetUpOnSelectTriggerEvent(std::function<void(const std::string&)> callback) override {
        mOnSelectTrigger = std::move(callback);
    }
    void SetUpAct(int actNumber) override;
    void ClearUI() override;
    void ResetAct() override;
    void EnableHeaderText(bool enabled) override;
    void ResetCameraEffects() override;

    void SetMarkerAct(int actNumber);
    void OnClickButton(const std::string& triggerId, const std::string& icon);

    int CurrentAct() const { return mActNumber; }
    int MarkerAct() const { return mMarkerAct; }
    GameLoopCameraController* CameraController() const { return mCameraController.get(); }
    GameLoopTriggerController* TriggerController() const { return mTriggerController.get(); }

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void FindControllers();
    void RebuildButtons();
    void UpdateKeyMarkers(int keyIndex);
    void PlaceOnMinimap(platform::RectTransform& marker, const platform::Vec3& worldPosition) const;

    std::function<void(const std::string&)> mOnSelectTrigger;
    platform::Ref<GameLoopCameraController> mCameraController;
    platform::Ref<GameLoopTriggerController> mTriggerController;
    platform::Subscription mCameraSwitched, mButtonClicked;
    int mActNumber = 0;
    int mMarkerAct = 99;
};
