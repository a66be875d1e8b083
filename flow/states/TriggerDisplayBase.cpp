/*
 * Gives the Director's trigger states their common path from the environment's trigger map to the
 * console and on to the network. Entering starts the state sync, loads the trigger records, shows
 * the console and moves the map to a node with triggers, whose ids become the offer. Pressed and
 * automatic triggers both leave through the local networked object. mPreviousTriggers holds the
 * current offer and is what the next reload or removal starts from.
 */
#include "flow/states/TriggerDisplayBase.h"

#include <algorithm>

#include "data/TelvoDataHandler.h"
#include "triggers/TriggerData.h"
#include "director/DirectorView.h"
#include "director/IGameLoopScreen.h"
#include "flow/states/DirectorLobbyStates.h"
#include "net/BodyPartUpdater.h"
#include "net/NetworkedObject.h"
#include "platform/core/Log.h"
#include "triggers/TriggerMapData.h"
#include "triggers/TriggerMapGraph.h"
#include "ui/ShowScreenAs.h"
#include "world/EnvironmentManager.h"

namespace Log = platform::Log;

void Director_TriggerDisplayBase::OnEnter() {
    // The virtual call gives the derived state's value, and the routine keeps its own copy while
    // it waits for the connection.
    StartRoutine(SyncStateWhenConnected(GetGameState()));
    TelvoDataHandler::LoadData<TriggerData>(TelvoDataHandler::DataType::Trigger);
    mScreen = ShowScreenAs<IGameLoopScreen>(DirectorViewOpened(), DirectorViewScreens::GameLoop);
    if (mScreen) mScreen->SetUpOnSelectTriggerEvent([this](const std::string& id) { SelectTrigger(id); });
    TriggerMapGraph* map = TriggerMap();
    if (!map) return;
    // Stops at the first trigger collection: if that is two nodes on, Continue runs twice, and not
    // at all if the map already stands on one. The limit keeps a map without collections from
    // looping forever.
    for (int i = 0; i < cMaxContinues && !(map->Current && map->Current->IsTriggerCollection()); ++i) map->Continue();
    // Subscribed after the moves above, so automatic triggers announced during them are not played
    // by this state.
    mAutoTrigger = map->OnAutoTriggerActivated.Add([this](const std::string& id) { PlayAutoTrigger(id); });
    ReloadTriggers(map->Current);
}

void Director_TriggerDisplayBase::OnExit(GameState) { mAutoTrigger.Reset(); }

TriggerMapGraph* Director_TriggerDisplayBase::TriggerMap() {
    if (!_triggerMap) {
        EnvironmentManager* environments = EnvironmentManager::Get();
        const auto& environment = environments ? environments->GetActiveEnvironmentData() : nullptr;
        // Nothing is stored on this path, so a later call tries again once an environment with a
        // map is active.
        if (!environment || !environment->TriggerMap() || !environment->TriggerMap()->Graph()) return nullptr;
        _triggerMap = environment->TriggerMap()->Graph();
        _triggerMap->Initialise();
    }
    return _triggerMap.get();
}

void Director_TriggerDisplayBase::ReloadTriggers(ITriggerMapNode* node) {
    // A null node also casts to null, so an empty map position leaves the offer unchanged.
    auto* collection = dynamic_cast<ITriggerCollectionMapNode*>(node);
    if (!collection) return;
    std::vector<std::string> offered;
    // With a and b on offer and a node holding c, the result is a, b, c if the node preserves and
    // just c if not.
    if (!mPreviousTriggers.empty() && collection->PreservePreviousTriggers()) offered = mPreviousTriggers;
    for (const auto& trigger : collection->GetTriggers())
        if (trigger) offered.push_back(trigger->Id());
    if (mScreen) mScreen->PrepareTriggers(offered);
    mPreviousTriggers = std::move(offered);
}

void Director_TriggerDisplayBase::SelectTrigger(const std::string& triggerId) {
    if (_NetworkController && _NetworkController->NetworkedObject())
        _NetworkController->NetworkedObject()->SyncTrigger(triggerId, true);
}

void Director_TriggerDisplayBase::PlayAutoTrigger(const std::string& triggerId) {
    Log::Warning("playing auto trigger " + triggerId);
    // Sent with false where a pressed trigger is sent with true; without a networked object either
    // one is dropped.
    if (_NetworkController && _NetworkController->NetworkedObject())
        _NetworkController->NetworkedObject()->SyncTrigger(triggerId, false);
}

bool Director_TriggerDisplayBase::IsFinalTrigger(const std::string& triggerId) {
    // Looked up quietly: an id without a record is simply not final.
    const auto ids = TelvoDataHandler::GetDataIds(TelvoDataHandler::DataType::Trigger);
    if (std::find(ids.begin(), ids.end(), triggerId) == ids.end()) return false;
    auto record = TelvoDataHandler::GetDataById<TriggerData>(TelvoDataHandler::DataType::Trigger, triggerId);
    return record && record->IsFinalTrigger;
}

void Director_TriggerDisplayBase::RemoveFinalTriggers() {
    // Walks from the back, so an erase shifts only entries already checked. For three ids, i takes
    // 2, 1, 0; an empty list ends the loop at once, without the unsigned index being used.
    for (size_t i = mPreviousTriggers.size(); i-- > 0;) {
        if (!IsFinalTrigger(mPreviousTriggers[i])) continue;
        Log::Warning("removing " + mPreviousTriggers[i]);
        mPreviousTriggers.erase(mPreviousTriggers.begin() + static_cast<std::ptrdiff_t>(i));
    }
    if (mScreen) mScreen->PrepareTriggers(mPreviousTriggers);
}

platform::Routine Director_TriggerDisplayBase::SyncStateWhenConnected(GameState state) {
    while (!_NetworkController || !_NetworkController->NetworkedObject()) co_await platform::NextFrame();
    _NetworkController->NetworkedObject()->SyncGameState(state);
}

platform::Routine Director_TriggerDisplayBase::RecalibrateAvatarWhenPositioned() {
    co_await platform::Until([] {
        BodyPartUpdater* avatar = BodyPartUpdater::Get();
        return avatar && avatar->Positioned();
    });
    // The wait ends only when the updater exists and is positioned, which is why it is used here
    // without a null check.
    BodyPartUpdater::Get()->Recalibrate();
}
