// StateMachine: owns the current game state of the device. The state objects of the device's
// role sit below one of two parents; ChangeState() is the only way to move between them.
#pragma once

#include <map>
#include <string>

#include "common/GameState.h"
#include "common/IGameState.h"
#include "common/VRPlayerType.h"
#include "platform/core/Event.h"
#include "platform/core/GameObject.h"
#include "services/TelvoSingleton.h"

class StateMachine : public TelvoSingleton<StateMachine> {
public:
    static constexpr const char* FIRST_PLAY_DIRECTOR_KEY = "PR_FirstPlay";

    platform::Ref<platform::GameObject> _ActorStatesParent;
    platform::Ref<platform::GameObject> _DirectorStatesParent;

    template <class V>
    void Fields(V& v) {
        TelvoSingleton::Fields(v);
        v("_ActorStatesParent", _ActorStatesParent);
        v("_DirectorStatesParent", _DirectorStatesParent);
    }

    void InitialiseGameStates(VRPlayerType playerType);
    void ChangeState(GameState newState);

    GameState CurrentState() const { return mCurrentState; }
    GameState PreviousState() const { return mPreviousState; }
    IGameState* GetStateObject(GameState state) const;

    bool IsFirstDirectorPlay() const;
    void SetIsFirstDirectorPlay(bool value);

    // Raised after every change, with (previous, new). Tools such as the play timeline listen.
    platform::Event<GameState, GameState> OnStateChanged;

    void Update() override;

private:
    std::map<GameState, platform::Ref<IGameState>> mStates;
    GameState mCurrentState = GameState::None;
    GameState mPreviousState = GameState::None;
};
