// Director_TriggerDisplayBase: the Director's states that offer triggers (PreScenario,
// ChooseScenario, GameLoop). Entering one sends the state to the VR device as soon as the local
// networked object exists, shows the game-loop console and keeps its list of triggers in step
// with the environment's trigger map.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "common/IGameState.h"
#include "net/NetworkController.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"

class IGameLoopScreen;
class ITriggerMapNode;
class TriggerMapGraph;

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
    // The active environment's trigger map, taken and initialised on first use; null without one.
    TriggerMapGraph* TriggerMap();

    // How far the map is moved on to reach a node that offers triggers.
    static constexpr int cMaxContinues = 5;

protected:
    // Offers the node's triggers when it is a trigger collection (appended after those still
    // offered when it preserves them); any other node leaves the offer as it is.
    void ReloadTriggers(ITriggerMapNode* node);
    void PlayAutoTrigger(const std::string& triggerId);
    static bool IsFinalTrigger(const std::string& triggerId);

    platform::Routine SyncStateWhenConnected(GameState state);
    platform::Routine RecalibrateAvatarWhenPositioned();

    std::shared_ptr<TriggerMapGraph> _triggerMap;
    IGameLoopScreen* mScreen = nullptr;
    std::vector<std::string> mPreviousTriggers;
    platform::Subscription mAutoTrigger;
};
