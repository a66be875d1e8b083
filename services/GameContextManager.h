// GameContextManager: switches between top-level contexts (components below it that fulfil
// IGameContext, registered by their id at creation). One change runs at a time: a request
// made while a change runs is dropped, not queued. The last two contexts left are kept,
// newest on top. A change to an id nobody registered ends with no current context.
#pragma once

#include <map>
#include <optional>

#include "platform/core/Object.h"
#include "services/IGameContext.h"
#include "services/TelvoSingleton.h"
#include "util/MaxStack.h"

class GameContextManager : public TelvoSingleton<GameContextManager> {
public:
    static constexpr unsigned int MAX_HISTORY_LENGTH = 2;

    platform::Ref<IGameContext> _StartingContext;

    template <class V>
    void Fields(V& v) {
        TelvoSingleton::Fields(v);
        v("_StartingContext", _StartingContext);
    }

    IGameContext* CurrentContext() const { return mCurrentContext.get(); }
    std::optional<GameContextId> CurrentContextId() const;
    const MaxStack<platform::Ref<IGameContext>>& PreviousContexts() const { return mPreviousContexts; }
    bool IsChangingContext() const { return mIsMiddleOfContextChange; }

    void ChangeContext(GameContextId next);
    platform::Routine ChangeContextIEnu(GameContextId next);
    // The context registered for the id, or nullptr.
    IGameContext* GetGameContext(GameContextId id) const;

    void Awake() override;
    void Update() override;

private:
    void RegisterContexts();

    MaxStack<platform::Ref<IGameContext>> mPreviousContexts{MAX_HISTORY_LENGTH};
    platform::Ref<IGameContext> mCurrentContext;
    bool mIsMiddleOfContextChange = false;
    std::map<GameContextId, platform::Ref<IGameContext>> mActiveContexts;
};
