// ActorDirectorManager: the start-up component. On its first frame it sets the quality for
// the role, loads the role's play scenes, prepares the state machine and enters the first
// state once the awaited scenes are in.
#pragma once

#include <string>
#include <vector>

#include "common/StateMachine.h"
#include "common/VRPlayerType.h"
#include "platform/core/AsyncOperation.h"
#include "platform/core/Component.h"

class ActorDirectorManager : public platform::Behaviour {
public:
    std::string _DirectorPlaySetScene;
    std::string _ActorPlaySetScene;
    VRPlayerType _PlayerType = VRPlayerType::Actor;
    platform::Ref<StateMachine> _StateMachine;
    bool _LoadDirectToScene = false;
    std::string _SceneName;

    template <class V>
    void Fields(V& v) {
        v("_DirectorPlaySetScene", _DirectorPlaySetScene);
        v("_ActorPlaySetScene", _ActorPlaySetScene);
        v("_PlayerType", _PlayerType);
        v("_StateMachine", _StateMachine);
        v("_LoadDirectToScene", _LoadDirectToScene);
        v("_SceneName", _SceneName);
    }

    // Overrides the configured role; has effect only before the component's first frame.
    void SetPlayerType(VRPlayerType type);

    void Start() override;

private:
    platform::Routine WaitForScenes(std::vector<platform::AsyncOp> operations);
    bool mStarted = false;
};
