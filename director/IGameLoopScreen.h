// The contract of the Director's game-loop console, filled in by the trigger-showing states.
#pragma once

#include <functional>
#include <string>
#include <vector>

class IGameLoopScreen {
public:
    virtual ~IGameLoopScreen() = default;
    // The trigger ids to offer; the buttons are rebuilt one frame later.
    virtual void PrepareTriggers(const std::vector<std::string>& triggerIds) = 0;
    virtual void ShowDelayMessage() = 0;
    virtual void SetUpOnSelectTriggerEvent(std::function<void(const std::string&)> callback) = 0;
    // 0 during the scenario choice, collected keys + 1 during the game loop.
    virtual void SetUpAct(int actNumber) = 0;
    virtual void ClearUI() = 0;
    virtual void ResetAct() = 0;
    virtual void EnableHeaderText(bool enabled) = 0;
    virtual void ResetCameraEffects() = 0;
};
