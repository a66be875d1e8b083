/*
 * Takes the Director from the warning to a joined room. Warning leads to HowToPlay on a first play
 * and otherwise straight to JoinRoom. There, OnJoinRoom turns the typed name into a region code,
 * connects to that region if needed, and Join asks for the room; success moves on to PreScenario.
 * A drop after joining runs ResetOnDisconnect, which goes back to Warning, and the flags kept in
 * these state objects decide what is skipped or said on the way round again.
 */
#include "flow/states/DirectorLobbyStates.h"

#include <algorithm>
#include <cctype>

#include "director/DirectorView.h"
#include "director/IFrontEndScreens.h"
#include "director/IJoinRoomScreen.h"
#include "common/Constants.h"
#include "common/RestartManager.h"
#include "common/StateMachine.h"
#include "platform/content/Registry.h"
#include "platform/core/Log.h"
#include "platform/net/NetService.h"
#include "ui/ShowScreenAs.h"
#include "ui/TelvoUIManager.h"
#include "world/EnvironmentManager.h"

CABIN_REGISTER_COMPONENT(Director_Warning);
CABIN_REGISTER_COMPONENT(Director_HowToPlay);
CABIN_REGISTER_COMPONENT(Director_JoinRoom);

namespace Log = platform::Log;
using Reason = NetworkController::DisconnectReason;

DirectorView* DirectorViewOpened() {
    TelvoUIManager* ui = TelvoUIManager::Get();
    if (!ui) {
        Log::Error("Director: no UI manager");
        return nullptr;
    }
    // The view is fetched again after opening rather than assumed, so callers can still get null
    // and have to check for it.
    if (!ui->ActiveOverlayViewAs<DirectorView>()) ui->OpenUIView(ViewID::DirectorView);
    return ui->ActiveOverlayViewAs<DirectorView>();
}


// --- Warning ---------------------------------------------------------------------------------

void Director_Warning::OnEnter() {
    if (EnvironmentManager* environments = EnvironmentManager::Get()) environments->LoadDefaultEnvironment();
    auto* screen = ShowScreenAs<IWarningScreen>(DirectorViewOpened(), DirectorViewScreens::Warning);
    // On a return after a dropped connection the warning was already seen, so the state leaves
    // from within its own OnEnter. Continue hides the screen that was just shown.
    if (Constants::SkipWarningAndTutorial || mHasSeenWarningThisGame) {
        Continue();
        return;
    }
    if (screen) screen->SetUpOnClickContinue([this] { Continue(); });
    mHasSeenWarningThisGame = true;
}

void Director_Warning::Continue() {
    if (DirectorView* view = DirectorViewOpened()) view->HideActiveScreen(true);
    StateMachine* machine = StateMachine::Get();
    // The first-play flag stays set until the how-to-play pages are finished, so coming through
    // here again before that leads back to them.
    machine->ChangeState(machine->IsFirstDirectorPlay() ? GameState::HowToPlay : GameState::JoinRoom);
}

// --- How to play -----------------------------------------------------------------------------

void Director_HowToPlay::OnEnter() {
    auto* screen = ShowScreenAs<IHowToPlayScreen>(DirectorViewOpened(), DirectorViewScreens::HowToPlay);
    if (!screen) return;
    screen->ShowInitialScreen();
    screen->SetUpOnClickContinue([] {
        StateMachine* machine = StateMachine::Get();
        // Cleared before the state change, so later passes through Warning go directly to
        // JoinRoom. The pages can still be opened from the join screen.
        machine->SetIsFirstDirectorPlay(false);
        machine->ChangeState(GameState::JoinRoom);
    });
}

// --- Join room -------------------------------------------------------------------------------

void Director_JoinRoom::OnEnter() {
    mScreen = ShowScreenAs<IJoinRoomScreen>(DirectorViewOpened(), DirectorViewScreens::JoinRoom);
    if (!mScreen) return;
    const bool dropped = _NetworkController && _NetworkController->CurrentState() == NetworkController::StartState::Disconnected;
    // This choice counts only when the controller reports Disconnected; otherwise the screen asks
    // for the code, whatever mServerLost still holds from an earlier drop.
    const JoinRoomMessageType dropMessage = mServerLost ? JoinRoomMessageType::ServerLost : JoinRoomMessageType::ActorDisconnected;
    mScreen->ShowPlayerFeedback(dropped ? dropMessage : JoinRoomMessageType::EnterCode);
    mScreen->EnableJoinButton();
    mScreen->SetUpOnClickJoinEvent([this](const std::string& roomName) { OnJoinRoom(roomName); });
    mScreen->SetUpHowToPlayEvent([this] { DisplayTutorial(); });
}

void Director_JoinRoom::OnExit(GameState) { Log::Info("Director has joined the room!"); }

void Director_JoinRoom::DisplayTutorial() { StateMachine::Get()->ChangeState(GameState::HowToPlay); }

static std::string TrimRegion(std::string region) {
    const size_t last = region.find_last_not_of("/*");
    return last == std::string::npos ? std::string() : region.substr(0, last + 1);
}

void Director_JoinRoom::OnJoinRoom(const std::string& roomName) {
    if (!_NetworkController) {
        Log::Error("Director_JoinRoom: no network controller");
        return;
    }
    if (roomName.empty() && !_NetworkController->UseDefaultRoomId()) {
        Log::Info("No room id entered");
        return;
    }
    // The region word is the room name without its trailing digits, in upper case: "oak12" gives
    // "OAK", while digits further in stay. The name itself is left untouched, because Join needs
    // it as typed. The casts to unsigned char matter, since the character functions are undefined
    // for negative char values.
    std::string word = roomName;
    while (!word.empty() && std::isdigit(static_cast<unsigned char>(word.back()))) word.pop_back();
    std::transform(word.begin(), word.end(), word.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    Log::Info(word);

    std::string code;
    const auto& regions = _NetworkController->Regions();
    // The map goes from code to word, so the search tries each known code and compares its word.
    // Walking the fixed code list makes the outcome independent of map order: if two codes shared
    // a word, the first in the list would win.
    for (const char* candidate : NetworkController::mRegionCodes) {
        auto it = regions.find(candidate);
        if (it != regions.end() && it->second == word) {
            code = candidate;
            break;
        }
    }
    if (code.empty()) {
        if (mScreen) mScreen->ShowPlayerFeedback(JoinRoomMessageType::InvalidRoomCode);
        Log::Error("Got incorrect region code " + word);
        return;
    }
    Log::Info("connecting to region " + code);
    if (mScreen) mScreen->ShowPlayerFeedback(JoinRoomMessageType::TryingToConnect);

    platform::net::IRoomClient* client = platform::net::NetService::Current();
    if (client && client->IsConnected()) {
        const std::string current = TrimRegion(client->ConnectedRegion());
        Log::Warning("currently connected to " + current);
        // Already in the right region, so the room can be asked for at once. With another region
        // the old connection has to be closed before a new one is opened.
        if (current == code) {
            Join(roomName);
            return;
        }
        _NetworkController->Disconnect();
    }
    // The callbacks may run after this state object is gone, so they hold a Ref and test it
    // instead of capturing a bare pointer. The room name is captured by copy for the same reason:
    // the caller's string need not outlive this call.
    platform::Ref<Director_JoinRoom> self(this);
    _NetworkController->ConnectToServer([self, roomName] { if (self) self->Join(roomName); }, code);
    _NetworkController->SetOnDisconnectEvent([self](Reason reason) { if (self) self->OnUnableToConnect(reason); });
}

// Reached directly when the region already matches, or from the connect callback. Both paths have
// checked _NetworkController in OnJoinRoom, so it is used here without another test.
void Director_JoinRoom::Join(const std::string& roomName) {
    platform::Ref<Director_JoinRoom> self(this);
    _NetworkController->JoinRoom(
        roomName, [self] { if (self) self->OnJoinedRoom(); }, [self] { if (self) self->OnJoinFailed(); });
    platform::net::IRoomClient* client = platform::net::NetService::Current();
    if (mScreen && client) mScreen->ShowCurrentServer(TrimRegion(client->ConnectedRegion()));
}

// Handles a drop between starting to connect and joining a room. The state stays in JoinRoom, so
// the Director can try again from the same screen.
void Director_JoinRoom::OnUnableToConnect(Reason reason) {
    if (reason == Reason::PlayerCouldNotConnect) {
        if (mScreen) mScreen->ShowPlayerFeedback(JoinRoomMessageType::DirectorCouldNotConnect);
        return;
    }
    Log::Error("Reached UnableToConnect with unexpected reason " + platform::EnumName(reason));
}

void Director_JoinRoom::OnJoinFailed() {
    if (mScreen) mScreen->ShowPlayerFeedback(JoinRoomMessageType::InvalidRoomCode);
}

void Director_JoinRoom::OnJoinedRoom() {
    platform::Ref<Director_JoinRoom> self(this);
    // Replaces the handler set while connecting: from here on a drop means a lost session that has
    // to be reset, not a failed attempt to report on the join screen.
    _NetworkController->SetOnDisconnectEvent([self](Reason reason) { if (self) self->ResetOnDisconnect(reason); });
    StateMachine::Get()->ChangeState(GameState::PreScenario);
}

void Director_JoinRoom::ResetOnDisconnect(Reason reason) {
    Log::Warning("on Disconnect");
    // Kept for the next OnEnter, which words its message by it: OtherPlayerLeftRoom gives false
    // and ActorDisconnected, while every other reason gives true and ServerLost.
    mServerLost = reason != Reason::OtherPlayerLeftRoom;
    // The handler goes first, so that the Disconnect below cannot lead back into this method.
    _NetworkController->SetOnDisconnectEvent(nullptr);
    _NetworkController->Disconnect();
    if (DirectorView* view = DirectorViewOpened()) view->HideActiveScreen(true);
    if (RestartManager* restart = RestartManager::Get()) restart->ResetDirectorData();
    StateMachine::Get()->ChangeState(GameState::Warning);
}
