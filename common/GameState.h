// The game-flow states. The numbers travel over the network in SendSyncGameState: never
// change them. Values 5, 7 to 14, 19 and 20 are reserved and never entered.
#pragma once

#include <cstdint>

#include "platform/core/EnumNames.h"

// None is the resting value: StateMachine starts there, calls no OnExit when leaving it and runs
// no updates while in it. No enumerator has the number 1, and a cast from int32_t is not checked
// by the language, so a received number can match no state at all.
enum class GameState : int32_t {
    None = 0,
    Warning = 2,
    HowToPlay = 3,
    ConnectToServer = 4,
    ChangeServer = 5,
    JoinRoom = 6,
    PlayerNameEntry = 7,
    StartNewGame = 8,
    LevelSelect = 9,
    WaitingForVRPlayer = 10,
    ActorQuestion = 11,
    DirectorQuestion = 12,
    AnswerReveal = 13,
    Scoring = 14,
    EndGame = 15,
    PreScenario = 16,
    ChooseScenario = 17,
    GameLoop = 18,
    ActorLose = 19,
    ActorWin = 20,
    Restart = 21,
};

// Pairs each state with the text that EnumName puts in the state machine's log lines. The reserved
// states are listed too, and a state added to the enum needs its own entry here.
CABIN_ENUM_NAMES(GameState, {GameState::None, "None"}, {GameState::Warning, "Warning"},
                 {GameState::HowToPlay, "HowToPlay"}, {GameState::ConnectToServer, "ConnectToServer"},
                 {GameState::ChangeServer, "ChangeServer"}, {GameState::JoinRoom, "JoinRoom"},
                 {GameState::PlayerNameEntry, "PlayerNameEntry"}, {GameState::StartNewGame, "StartNewGame"},
                 {GameState::LevelSelect, "LevelSelect"}, {GameState::WaitingForVRPlayer, "WaitingForVRPlayer"},
                 {GameState::ActorQuestion, "ActorQuestion"}, {GameState::DirectorQuestion, "DirectorQuestion"},
                 {GameState::AnswerReveal, "AnswerReveal"}, {GameState::Scoring, "Scoring"},
                 {GameState::EndGame, "EndGame"}, {GameState::PreScenario, "PreScenario"},
                 {GameState::ChooseScenario, "ChooseScenario"}, {GameState::GameLoop, "GameLoop"},
                 {GameState::ActorLose, "ActorLose"}, {GameState::ActorWin, "ActorWin"},
                 {GameState::Restart, "Restart"});
