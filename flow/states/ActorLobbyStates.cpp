/*
 * Takes the VR player from the warning to an open room, through three game states that hand over
 * by ChangeState: the warning, the server connection and the room creation. The last two each
 * install their own disconnect handler on the network controller. A failed connection or room
 * creation is retried after a delay, while other disconnects in the join state clear the game's
 * data and lead back to the warning. The room's name is written on a paper in the scene, which may
 * appear later than the room.
 */
#include "flow/states/ActorLobbyStates.h"

#include "common/Constants.h"
#include "common/RestartManager.h"
#include "common/StateMachine.h"
#include "net/ActorNetworkedData.h"
#include "net/Actor_RoomNamePaper.h"
#include "platform/content/Registry.h"
#include "platform/core/Log.h"
#include "util/StringExtensions.h"
#include "platform/net/NetService.h"
#include "platform/net/RoomClient.h"
#include "tutorial/TutorialController.h"
#include "ui/ShowScreenAs.h"
#include "ui/TelvoUIManagerVR.h"
#include "vrui/ActorScreenContracts.h"
#include "vrui/ActorView.h"
#include "vrui/VRTransition.h"
#include "world/EnvironmentManager.h"
#include "world/hints/VRObjectiveDisplayController.h"
#include "world/actor/ActorController.h"

CABIN_REGISTER_COMPONENT(Actor_Warning);
CABIN_REGISTER_COMPONENT(Actor_ConnectToServer);
CABIN_REGISTER_COMPONENT(Actor_JoinRoom);

namespace Log = platform::Log;
using Reason = NetworkController::DisconnectReason;

ActorView* ActorViewOpened() {
    TelvoUIManagerVR* ui = TelvoUIManagerVR::Get();
    if (!ui) {
        Log::Error("Actor: no VR UI manager");
        return nullptr;
    }
    if (!ui->HaveViewActive()) ui->OpenUIView(VRViewIds::ActorView);
    return ui->ActiveViewAs<ActorView>();
}



// --- Warning ---------------------------------------------------------------------------------

void Actor_Warning::OnEnter() {
    EnvironmentManager* environments = EnvironmentManager::Get();
    if (environments) environments->LoadDefaultEnvironment();
    ActorViewOpened();
    if (ActorController* controller = ActorController::Get()) {
        controller->SetMovementEnabled(false);
        controller->IsMovementSwitchEnabled = false;
    }
    auto* screen = ShowScreenAs<IActor_WarningScreen>(ActorViewOpened(), ActorViewScreenIds::VR_Warning);
    if (Constants::SkipWarningAndTutorial || mHasShownWarningThisGame) {
        // Drops a callback left from an earlier visit, so the button cannot call Continue as well
        // as the load event.
        if (screen) screen->SetUpOnClickContinue(nullptr);
        if (!environments) return;
        // Here the loaded environment takes the button's place as the signal to go on. This counts
        // on the event arriving after the subscription, though the load was started above.
        mEnvironmentLoaded = environments->OnEnvironmentLoaded.Add([this](const std::string&) {
            // Used once: a later environment load must not send the player back to
            // ConnectToServer.
            mEnvironmentLoaded.Reset();
            Continue();
        });
        return;
    }
    if (screen)
        screen->SetUpOnClickContinue([this] {
            if (ActorView* view = ActorViewOpened()) view->HideActiveScreen(false);
            Continue();
        });
}

void Actor_Warning::Continue() {
    if (VRTransition* fade = VRTransition::Get()) fade->FadeOut();
    StateMachine::Get()->ChangeState(GameState::ConnectToServer);
}

// --- Connect to server -----------------------------------------------------------------------

void Actor_ConnectToServer::OnEnter() {
    if (!_NetworkController) {
        Log::Error("Actor_ConnectToServer: no network controller");
        return;
    }
    // The callbacks may be called after this component is gone; the Ref tests false then, where a
    // plain pointer would dangle.
    platform::Ref<Actor_ConnectToServer> self(this);
    _NetworkController->ConnectToServer([self] { if (self) self->OnConnect(); }, "");
    _NetworkController->SetOnDisconnectEvent([self](Reason r) { if (self) self->OnDisconnectBeforeJoining(r); });
}

void Actor_ConnectToServer::OnConnect() {
    // A retry still waiting would replace the room state's disconnect handler: drop it.
    if (mRetry != 0) StopRoutine(mRetry);
    mRetry = 0;
    if (mWasDisconnected) {
        if (ActorView* view = ActorViewOpened()) view->HideActiveScreen(false);
        mWasDisconnected = false;
    }
    StateMachine::Get()->ChangeState(GameState::JoinRoom);
}

void Actor_ConnectToServer::OnDisconnectBeforeJoining(Reason reason) {
    if (reason != Reason::PlayerCouldNotConnect) {
        Log::Error("Got disconnect with unexpected error code " + platform::EnumName(reason));
        return;
    }
    if (auto* screen = ShowScreenAs<IActor_GameLoopScreen>(ActorViewOpened(), ActorViewScreenIds::VR_GameLoop)) {
        screen->SetMessageText(ActorMessage::ActorCouldNotConnect);
        screen->ShowMessage(false, false);
    }
    mWasDisconnected = true;
    // A second failure during the wait starts the delay afresh, so at most one retry is pending.
    if (mRetry != 0) StopRoutine(mRetry);
    mRetry = StartRoutine(ReconnectAfterDelay(_ReconnectDelay));
}

platform::Routine Actor_ConnectToServer::ReconnectAfterDelay(float seconds) {
    co_await platform::Seconds(seconds);
    // Cleared before OnEnter, whose callbacks would otherwise stop the very routine they may be
    // running in.
    mRetry = 0;
    OnEnter();
}

void Actor_ConnectToServer::OnExit(GameState) { Log::Info("Actor is connected!"); }

// --- Join room -------------------------------------------------------------------------------

void Actor_JoinRoom::OnEnter() {
    if (!_NetworkController) {
        Log::Error("Actor_JoinRoom: no network controller");
        return;
    }
    platform::Ref<Actor_JoinRoom> self(this);
    mCreateFailures = 0;
    mFailureShown = false;
    _NetworkController->SetOnDisconnectEvent([self](Reason r) { if (self) self->ResetOnDisconnect(r); });
    // Subscribed before CreateRoom so that the room id cannot be missed.
    mCreateRoom = NetworkController::OnCreateRoom().Add([this](const std::string& id) { OnReadyForDirector(id); });
    _NetworkController->CreateRoom();
    if (TutorialController* tutorial = TutorialController::Get()) tutorial->CheckIfTutorialActive();
}

void Actor_JoinRoom::OnReadyForDirector(const std::string& roomId) {
    Log::Info("Ready for director");
    StartRoutine(WriteNameOnPaper(roomId));
}

// Takes the id by value: the routine can live on over several frames, when a reference to the
// caller's string could be gone.
platform::Routine Actor_JoinRoom::WriteNameOnPaper(std::string roomId) {
    float elapsed = 0;
    while (true) {
        // The paper may not be in the scene yet, so it is looked for once a frame until
        // cPaperWaitLimit is passed. After that the name is not written.
        if (Actor_RoomNamePaper* paper = Actor_RoomNamePaper::Get()) {
            Log::Info("delay: " + StringExtensions::FloatText(elapsed));
            paper->SetRoomName(roomId);
            co_return;
        }
        co_await platform::NextFrame();
        elapsed += platform::Time::deltaTime();
        if (elapsed > cPaperWaitLimit) {
            Log::Error("Taking a very long time to get scene load!");
            co_return;
        }
    }
}

void Actor_JoinRoom::OnExit(GameState nextState) {
    // A move back to ConnectToServer leaves the room subscription and the paper as they are, and
    // announces no director.
    if (nextState == GameState::ConnectToServer) return;
    mCreateRoom.Reset();
    if (ActorNetworkedData* data = ActorNetworkedData::Get()) data->OnDirectorJoined.Invoke();
    if (Actor_RoomNamePaper* paper = Actor_RoomNamePaper::Get()) paper->BurnPaper();
}

namespace {
TutorialState TutorialStep() {
    const TutorialController* tutorial = TutorialController::Get();
    const TutorialStateMachine* steps = tutorial ? tutorial->GetTutorialStateMachine() : nullptr;
    return steps ? steps->CurrentState() : TutorialState::None;
}

// The controls steps and the replay question have the VR screen to themselves: a message put
// there instead would take away what the player is following or must answer.
bool TutorialHasTheScreen() {
    const TutorialState step = TutorialStep();
    // The range test rests on the enum's order: a step declared between these two is covered
    // without a change here. Game_SkipTutorial is tested by itself.
    return (step >= TutorialState::Tut01_Requirements && step <= TutorialState::Hint07_PickUpMap) ||
           step == TutorialState::Game_SkipTutorial;
}
}  // namespace

void Actor_JoinRoom::CreateFailed() {
    // In the tutorial the player needs no room yet; the tries go on and the message waits.
    if (!TutorialHasTheScreen()) {
        if (auto* screen = ShowScreenAs<IActor_GameLoopScreen>(ActorViewOpened(), ActorViewScreenIds::VR_GameLoop)) {
            screen->SetMessageText(ActorMessage::ActorCouldNotConnect);
            screen->ShowMessage(false, false);
            mFailureShown = true;
        }
    }
    // Each failure in a row doubles the wait up to the cap: with a first wait of 2 and a cap of
    // 15, the waits are 2, 4, 8, 15, 15. The loop stops at the cap, so a long run of failures
    // cannot overflow the delay.
    float delay = cFirstCreateRetry;
    for (int i = 0; i < mCreateFailures && delay < cLongestCreateRetry; ++i) delay *= 2;
    ++mCreateFailures;
    if (delay > cLongestCreateRetry) delay = cLongestCreateRetry;
    Log::Warning("Could not create the room; trying again in " + StringExtensions::FloatText(delay) + " s");
    if (mCreateRetry != 0) StopRoutine(mCreateRetry);
    mCreateRetry = StartRoutine(CreateAgainAfter(delay));
}

platform::Routine Actor_JoinRoom::CreateAgainAfter(float seconds) {
    co_await platform::Seconds(seconds);
    // Cleared first, because a new failure reaches CreateFailed, which would stop this routine
    // while it may still be running.
    mCreateRetry = 0;
    HideCreateFailure();
    _NetworkController->CreateRoom();
}

void Actor_JoinRoom::HideCreateFailure() {
    // Only a message this state put up is taken down; without the flag, another screen's content
    // could be hidden.
    if (!mFailureShown) return;
    mFailureShown = false;
    ActorView* view = ActorViewOpened();
    if (!view || TutorialHasTheScreen()) return;  // the tutorial has put its own screen up since
    // Past the controls the game-loop screen is the hints' as well: only the message goes.
    const TutorialState step = TutorialStep();
    if (step == TutorialState::None || step == TutorialState::Tut_Complete) {
        view->HideActiveScreen(false);
    } else if (view->GetActiveScreen() && view->GetActiveScreen()->GetScreenId() == ActorViewScreenIds::VR_GameLoop) {
        if (auto* screen = view->GetScreenAs<IActor_GameLoopScreen>(ActorViewScreenIds::VR_GameLoop))
            screen->HideMessage(false, false);
    }
}

void Actor_JoinRoom::ResetOnDisconnect(Reason reason) {
    platform::net::IRoomClient* client = platform::net::NetService::Current();
    // Still connected but in no room means only the room creation failed, so the tries go on over
    // the same connection. Other cases end the session below.
    if (reason == Reason::PlayerCouldNotConnect && client && client->IsConnected() && !client->InRoom()) {
        CreateFailed();
        return;
    }
    // A retry left waiting would create a room after the return to the warning.
    if (mCreateRetry != 0) StopRoutine(mCreateRetry);
    mCreateRetry = 0;
    mFailureShown = false;
    // Removed before Disconnect, so that the disconnect made here does not call this method again.
    _NetworkController->SetOnDisconnectEvent(nullptr);
    Log::Warning("Disconnecting");
    _NetworkController->Disconnect();
    if (Actor_RoomNamePaper* paper = Actor_RoomNamePaper::Get()) paper->PrepareForReset();
    if (RestartManager* restart = RestartManager::Get()) restart->ResetActorData();
    // The cut-short game's objectives go with its keys: the lobby shows none.
    if (VRObjectiveDisplayController* objectives = VRObjectiveDisplayController::Get()) objectives->HideObjectives();
    StateMachine::Get()->ChangeState(GameState::Warning);
    // Shown after the state change, because Actor_Warning::OnEnter puts up its own screen and
    // would take the place of a message shown earlier.
    auto* screen = ShowScreenAs<IActor_GameLoopScreen>(ActorViewOpened(), ActorViewScreenIds::VR_GameLoop);
    if (!screen) return;
    switch (reason) {
        case Reason::OtherPlayerLeftRoom:
            screen->SetMessageText(ActorMessage::DirectorLeftRoom);
            screen->ShowMessage(false, false);
            break;
        case Reason::PlayerDisconnected:
            screen->SetMessageText(ActorMessage::ActorDisconnected);
            screen->ShowMessage(false, false);
            break;
        // No text is set here: Actor_ConnectToServer shows its own message if it cannot connect.
        case Reason::PlayerCouldNotConnect: break;
        case Reason::None: Log::Error("Reached Disconnect with no valid reason"); break;
    }
}
