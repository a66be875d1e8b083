// IGameContext: a top-level context, fulfilled by a component below the GameContextManager.
// Entering and leaving are timed routines; the manager waits for each to end.
#pragma once

#include "platform/core/Routine.h"
#include "services/GameContextId.h"

class IGameContext {
public:
    virtual ~IGameContext() = default;
    virtual platform::Routine OnEnterContextIEnu() = 0;
    virtual void OnUpdateContext() = 0;
    virtual platform::Routine OnExitContextIEnu(GameContextId nextContext) = 0;
    virtual GameContextId GetContextId() const = 0;
};
