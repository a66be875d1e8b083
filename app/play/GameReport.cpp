/*
 * Keeps a record of each game in a session by watching both devices, and prints them at the end.
 * The Director's state changes open a record at ChooseScenario, name its scenario at GameLoop and
 * close it at EndGame, while key counts arrive through a second subscription. Frame looks at the
 * VR device for unlocked doors and newly active triggers. These paths meet in the last entry of
 * mGames, which is open as long as its result is empty; what happens with no open record is not
 * recorded. Noteworthy events also go to the timeline as they happen.
 */
#include "app/play/GameReport.h"

#include <chrono>

#include "app/play/Timeline.h"
#include "common/StateMachine.h"
#include "net/ActorNetworkedData.h"
#include "platform/core/Runtime.h"
#include "triggers/TriggerController.h"
#include "triggers/TriggerData.h"
#include "triggers/TriggerMapData.h"
#include "triggers/TriggerMapNodes.h"
#include "data/TelvoDataHandler.h"
#include "world/EnvironmentManager.h"
#include "world/doors/DoorController.h"

namespace cabin::play {

namespace {
// A steady clock does not jump when the system time is set, but its values mean something only as
// differences.
double WallNow() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The name a trigger's button shows, or its id when it has no record.
std::string TriggerName(const std::string& id) {
    // Existence is checked before the record is fetched; a record with an empty name falls back to
    // the id as well.
    if (!TelvoDataHandler::DataExists(TelvoDataHandler::DataType::Trigger, id)) return id;
    auto record = TelvoDataHandler::GetDataById<TriggerData>(TelvoDataHandler::DataType::Trigger, id);
    return record && !record->Name.empty() ? record->Name : id;
}

// Looks at the device whose Runtime scope is current, so callers must have entered the right one.
// Null means that some link from the environment to the graph's scenario node is absent.
ScenarioNode* Scenarios() {
    EnvironmentManager* environments = EnvironmentManager::Get();
    const auto& environment = environments ? environments->GetActiveEnvironmentData() : nullptr;
    if (!environment || !environment->TriggerMap() || !environment->TriggerMap()->Graph()) return nullptr;
    return dynamic_cast<ScenarioNode*>(
        environment->TriggerMap()->Graph()->FirstNodeOfType(ITriggerMapNode::NodeType::ScenarioNode));
}

// The id of the scenario picked for this game on this device, or "" (the VR device is only
// sent the scenario's trigger).
std::string ChosenScenario() {
    ScenarioNode* node = Scenarios();
    return node ? node->ChosenScenario() : std::string();
}

// Whether the trigger is one of the scenarios on offer rather than a scare.
bool IsScenario(const std::string& id) {
    // Without a scenario node the answer is false, and the trigger is then counted as a scare.
    if (ScenarioNode* node = Scenarios())
        for (const auto& offered : node->triggerExits)
            if (offered && offered->Id() == id) return true;
    return false;
}

// Enters the device's scope itself, because OnDirectorState asks about the VR device while
// handling a change on the Director's.
size_t ActiveScares(platform::Runtime& device) {
    platform::Runtime::Scope scope(device);
    TriggerController* triggers = TriggerController::Get();
    return triggers ? triggers->ActiveTriggers().size() : 0;
}
}  // namespace

// Both subscriptions are made on the Director's device, and only if its StateMachine and
// ActorNetworkedData already exist; there is no later attempt. The handlers capture this object,
// so it must stay at the same address while they are subscribed.
GameReport::GameReport(platform::Runtime& actor, platform::Runtime& director, Timeline& timeline)
    : mActor(actor), mDirector(director), mTimeline(timeline) {
    platform::Runtime::Scope scope(director);
    if (StateMachine* machine = StateMachine::Get())
        mStates = machine->OnStateChanged.Add([this](GameState, GameState now) { OnDirectorState(static_cast<int>(now)); });
    if (ActorNetworkedData* data = ActorNetworkedData::Get())
        mKeys = data->OnCollectedKeysChanged.Add([this](int found) {
            GameRecord* game = Current();
            // A count of zero is a reset, not a find. Each later change adds one time, and the
            // summary numbers the keys by their place in that list.
            if (!game || found <= 0) return;
            game->keyTimes.push_back(mDirector.time().time);
            mTimeline.Note(mDirector, "key " + std::to_string(found) + " of 3 found");
        });
}

// With one device in both roles, the state changes and the per-frame checks all read that same
// device.
GameReport::GameReport(platform::Runtime& device, Timeline& timeline) : GameReport(device, device, timeline) {}

// Gives the game still being played, or null before the first one and after the last has its
// result. The pointer goes into a vector, so it must not be kept across the start of another game.
GameRecord* GameReport::Current() {
    return mGames.empty() || !mGames.back().result.empty() ? nullptr : &mGames.back();
}

int GameReport::GamesEnded() const {
    int ended = 0;
    for (const auto& game : mGames) ended += game.result.empty() ? 0 : 1;
    return ended;
}

void GameReport::OnDirectorState(int state) {
    const auto now = static_cast<GameState>(state);
    // A game left without reaching EndGame is not closed here: it keeps its empty result, the
    // summary lists it as unfinished and GamesEnded leaves it out.
    if (now == GameState::ChooseScenario) {
        GameRecord game;
        game.startTime = mDirector.time().time;
        game.startFrame = mDirector.time().frameCount;
        game.startWall = WallNow();
        mGames.push_back(game);
        // The VR device's list still holds the last game's scares until it shuts them down.
        mScaresSeen = ActiveScares(mActor);
        return;
    }
    GameRecord* game = Current();
    if (!game) return;
    if (now == GameState::GameLoop) {
        const std::string chosen = ChosenScenario();
        if (!chosen.empty()) {
            game->scenario = TriggerName(chosen);
            mTimeline.Note(mDirector, "scenario \"" + game->scenario + "\" begins");
        }
    } else if (now == GameState::EndGame) {
        ActorNetworkedData* data = ActorNetworkedData::Get();
        const auto end = data ? data->EndState() : ActorNetworkedData::GameEndState::NotInitialized;
        // Setting the result is what closes the record, so from here on Frame and the key handler
        // leave this game alone.
        game->result = platform::EnumName(end);
        game->gameSeconds = mDirector.time().time - game->startTime;
        game->frames = mDirector.time().frameCount - game->startFrame;
        game->wallSeconds = WallNow() - game->startWall;
        // Any end state other than won or lost is reported as no result, including NotInitialized
        // when there is no networked data.
        mTimeline.Note(mDirector, end == ActorNetworkedData::GameEndState::ActorWon   ? "the Actor escaped"
                                  : end == ActorNetworkedData::GameEndState::ActorLost ? "the Actor was caught"
                                                                                      : "the game ended without a result");
    }
}

void GameReport::Frame() {
    GameRecord* game = Current();
    if (!game) return;
    platform::Runtime::Scope scope(mActor);
    // Doors come first because the trigger check below can return early, and unlocking does not
    // depend on it.
    WatchDoors(*game);
    TriggerController* triggers = TriggerController::Get();
    if (!triggers) return;
    const auto& active = triggers->ActiveTriggers();
    // Say five old scares were seen at the start and the list now holds two: 2 is less than 5, so
    // reading restarts at 0 and both are reported as new.
    if (active.size() < mScaresSeen) mScaresSeen = 0;  // shut down: the list starts again
    for (; mScaresSeen < active.size(); ++mScaresSeen) {
        const std::string name = TriggerName(active[mScaresSeen]);
        // The scenario's own graph sets the story going; it is not a scare the Director fired.
        if (IsScenario(active[mScaresSeen])) {
            // Names the scenario only if the Director's side has not done so, which keeps the VR
            // device from announcing it a second time.
            if (game->scenario.empty()) {
                game->scenario = name;
                mTimeline.Note(mActor, "scenario \"" + name + "\" begins");
            }
            continue;
        }
        game->scares.push_back(name);
        mTimeline.Note(mActor, "scare \"" + name + "\" plays");
    }
}

// Compares each door's lock with its state at the previous look and counts changes from locked to
// unlocked.
void GameReport::WatchDoors(GameRecord& game) {
    DoorController* doors = DoorController::Get();
    if (doors != mDoorsSeenOn) {
        // A reloaded cabin: its doors start over.
        mDoorsSeenOn = doors;
        mLocked.clear();
    }
    if (!doors) return;
    for (const auto& door : doors->_Doors) {
        if (!door) continue;
        const bool locked = door->IsLocked();
        auto [it, fresh] = mLocked.emplace(door->DoorId(), locked);
        // The first sight of a door only stores its state, so one that starts unlocked is not
        // counted.
        if (fresh || it->second == locked) continue;
        it->second = locked;
        // Locking is remembered but not reported. A door that is unlocked, locked and unlocked
        // again therefore counts twice.
        if (locked) continue;
        ++game.doorsUnlocked;
        mTimeline.Note(mActor, "door \"" + door->DoorId() + "\" unlocked");
    }
}

void GameReport::PrintSummary(std::FILE* out) const {
    std::fprintf(out, "\nsummary: %zu game%s (times are game seconds since start-up, the timeline's clock)\n", mGames.size(),
                 mGames.size() == 1 ? "" : "s");
    int n = 0;
    for (const auto& game : mGames) {
        std::string keys;
        for (size_t i = 0; i < game.keyTimes.size(); ++i) {
            char buf[48];
            // Times of 12.34 and 40 become "key 1 at 12.3 s, key 2 at 40.0 s"; the separator is
            // left out before the first.
            std::snprintf(buf, sizeof buf, "%skey %zu at %.1f s", i ? ", " : "", i + 1, game.keyTimes[i]);
            keys += buf;
        }
        std::string span;
        {
            char buf[160];
            // The durations are filled in only at EndGame, so an open game shows just its start. A
            // finished one that began at 30 and ran 120.5 seconds reads "from 30.0 s to 150.5 s".
            if (game.result.empty())
                std::snprintf(buf, sizeof buf, "from %.1f s, unfinished", game.startTime);
            else
                std::snprintf(buf, sizeof buf, "from %.1f s to %.1f s (%.1f s of game time, %lld frames, %.3f s of wall time)",
                              game.startTime, game.startTime + game.gameSeconds, game.gameSeconds,
                              static_cast<long long>(game.frames), game.wallSeconds);
            span = buf;
        }
        // The number counts every record in order, unfinished ones too, so it can run ahead of
        // GamesEnded.
        std::fprintf(out, "  game %d: scenario \"%s\"; keys: %s; scares fired: %zu; result: %s; %s\n", ++n,
                     game.scenario.empty() ? "none chosen" : game.scenario.c_str(), keys.empty() ? "none" : keys.c_str(),
                     game.scares.size(), game.result.empty() ? "unfinished" : game.result.c_str(), span.c_str());
    }
}

}  // namespace cabin::play
