// Director_TriggerDisplayBase: the Director's states that offer triggers (PreScenario,
// ChooseScenario, GameLoop). Entering one sends the state to the VR device as soon as the local
// networked object exists, shows the game-loop console and keeps its list of triggers in step
// with the environment's trigger map.
#pragma once

#include <string>
#include <vector>

#include "flow/IGameState.h"
#include "net/NetworkController.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"

class IGameLoopScreen;

class Director_TriggerDisplayBase : public platform::Behaviour, public IGameState {
public:
    platform::Ref<NetworkController> _NetworkController;

    template <class V>
    void Fields(V& v) {
        v("_NetworkController", _NetworkController);
    }

    GameState GetGameState() const override { return GameState::None; }
    void OnEnter() override;
    // Drops the final triggers from the offer (a final trigger ends the offer of its kind).
    virtual void RemoveFinalTriggers();
    // A trigger pressed on the console plays on both devices.
    virtual void SelectTrigger(const std::string& triggerId);
    void OnExit(GameState nextState) override;
    void OnUpdate() override {}

    const std::vector<std::string>& PreviousTriggers() const { return mPreviousTriggers; }

protected:
    // Offers the triggers of a trigger collection (appended when it preserves the previous ones).
    void ReloadTriggers(const std::vector<std::string>& triggerIds, bool preservePrevious);
    void PlayAutoTrigger(const std::string& triggerId);
    static bool IsFinalTrigger(const std::string& triggerId);

    platform::Routine SyncStateWhenConnected(GameState state);
    platform::Routine RecalibrateAvatarWhenPositioned();

    IGameLoopScreen* mScreen = nullptr;
    std::vector<std::string> mPreviousTriggers;
    platform::Subscription mAutoTrigger;
};
