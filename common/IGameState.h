// The contract of a state object: a component that stands for one GameState of one role.
// It opens its screen and takes its event subscriptions in OnEnter and lets go in OnExit.
#pragma once

#include "common/GameState.h"

class IGameState {
public:
    virtual ~IGameState() = default;
    virtual void OnUpdate() = 0;
    virtual void OnEnter() = 0;
    virtual void OnExit(GameState nextState) = 0;
    virtual GameState GetGameState() const = 0;
};
