/*
 * Collects the contexts below this object into a map by id, enters the starting one, and from then
 * on updates whichever is current each frame. ChangeContext guards the switch and starts
 * ChangeContextIEnu, which runs the old context's exit to its end before the new one's entry
 * begins. mIsMiddleOfContextChange spans both.
 */
#include "services/GameContextManager.h"

#include "data/DebugUtils.h"
#include "platform/content/Registry.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

CABIN_REGISTER_COMPONENT(GameContextManager);

void GameContextManager::Awake() {
    TelvoSingleton::Awake();
    if (IsPendingDestroy() || Get() != this) return;  // a duplicate that lost
    DebugUtils::AssertMessage(static_cast<bool>(_StartingContext), "_Starting Context reference is missing.");
    // The map has to be filled before the starting context is looked up in it.
    RegisterContexts();
    if (IGameContext* starting = _StartingContext.get()) {
        // Goes through the id rather than using the reference itself, so if two contexts share the
        // id, the registered one is entered.
        mCurrentContext = GetGameContext(starting->GetContextId());
        DebugUtils::AssertMessage(static_cast<bool>(mCurrentContext), "mCurrentContext is null");
        // This first entry does not go through ChangeContextIEnu, so IsChangingContext stays false
        // while it runs and nothing is added to the history.
        if (IGameContext* current = mCurrentContext.get()) StartRoutine(current->OnEnterContextIEnu());
    }
}

void GameContextManager::RegisterContexts() {
    mActiveContexts.clear();
    for (IGameContext* context : gameObject().GetComponentsInChildren<IGameContext>(true)) {
        const GameContextId id = context->GetContextId();
        if (auto it = mActiveContexts.find(id); it != mActiveContexts.end() && it->second) {
            // IGameContext is no Component, so a cross-cast is needed to reach the object's path
            // for the message; "?" stands in if the cast fails.
            auto* first = dynamic_cast<platform::Component*>(it->second.get());
            auto* second = dynamic_cast<platform::Component*>(context);
            platform::Log::Error("GameContextManager: two contexts have the id " + platform::EnumName(id) + " (" +
                                 (first ? first->gameObject().Path() : "?") + ", " +
                                 (second ? second->gameObject().Path() : "?") + "); the first one is kept.");
            continue;
        }
        mActiveContexts[id] = platform::Ref<IGameContext>(context);
    }
}

void GameContextManager::Update() {
    if (IGameContext* current = mCurrentContext.get()) current->OnUpdateContext();
}

std::optional<GameContextId> GameContextManager::CurrentContextId() const {
    if (IGameContext* current = mCurrentContext.get()) return current->GetContextId();
    return std::nullopt;
}

IGameContext* GameContextManager::GetGameContext(GameContextId id) const {
    auto it = mActiveContexts.find(id);
    return it == mActiveContexts.end() ? nullptr : it->second.get();
}

void GameContextManager::ChangeContext(GameContextId next) {
    if (mIsMiddleOfContextChange) {
        platform::Log::Info("Change context request is dropped due to we already in middle of changing contexts.");
        return;
    }
    StartRoutine(ChangeContextIEnu(next));
}

platform::Routine GameContextManager::ChangeContextIEnu(GameContextId next) {
    mIsMiddleOfContextChange = true;
    if (IGameContext* current = mCurrentContext.get()) {
        // The old context is still current during its exit, so Update keeps calling it until the
        // exit has ended.
        co_await current->OnExitContextIEnu(next);
        mPreviousContexts.Push(mCurrentContext);
    }
    // Set before the entry is awaited, so the new context can already get updates while it is
    // still entering. An unknown id gives null here, and the entry is skipped.
    mCurrentContext = GetGameContext(next);
    if (IGameContext* entered = mCurrentContext.get()) co_await entered->OnEnterContextIEnu();
    // Cleared before the last one-frame wait, so a new request is accepted again during that
    // frame.
    mIsMiddleOfContextChange = false;
    co_await platform::NextFrame();
}
