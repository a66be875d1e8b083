#include "flow/states/TriggerDisplayBase.h"

#include <algorithm>

#include "data/TelvoDataHandler.h"
#include "data/TriggerData.h"
#include "director/DirectorView.h"
#include "director/IGameLoopScreen.h"
#include "flow/states/DirectorLobbyStates.h"
#include "net/BodyPartUpdater.h"
#include "net/NetworkedObject.h"
#include "platform/core/Log.h"
#include "ui/ShowScreenAs.h"

namespace Log = platform::Log;

void Director_TriggerDisplayBase::OnEnter() {
    StartRoutine(SyncStateWhenConnected(GetGameState()));
    TelvoDataHandler::LoadData<TriggerData>(TelvoDataHandler::DataType::Trigger);
    mScreen = ShowScreenAs<IGameLoopScreen>(DirectorViewOpened(), DirectorViewScreens::GameLoop);
    if (mScreen) mScreen->SetUpOnSelectTriggerEvent([this](const std::string& id) { SelectTrigger(id); });
}

void Director_TriggerDisplayBase::OnExit(GameState) { mAutoTrigger.Reset(); }

void Director_TriggerDisplayBase::ReloadTriggers(const std::vector<std::string>& triggerIds, bool preservePrevious) {
    std::vector<std::string> offered;
    if (!mPreviousTriggers.empty() && preservePrevious) offered = mPreviousTriggers;
    offered.insert(offered.end(), triggerIds.begin(), triggerIds.end());
    if (mScreen) mScreen->PrepareTriggers(offered);
    mPreviousTriggers = std::move(offered);
}

void Director_TriggerDisplayBase::SelectTrigger(const std::string& triggerId) {
    if (_NetworkController && _NetworkController->NetworkedObject())
        _NetworkController->NetworkedObject()->SyncTrigger(triggerId, true);
}

void Director_TriggerDisplayBase::PlayAutoTrigger(const std::string& triggerId) {
    Log::Warning("playing auto trigger " + triggerId);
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
    BodyPartUpdater::Get()->Recalibrate();
}
