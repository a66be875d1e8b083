// The tutorial's step ids.
#pragma once

#include <cstdint>

#include "platform/core/EnumNames.h"

// Keys of the state machine's step map. None is the idle value, for which the machine's Update
// does nothing. The numbers don't give the order of play: Game_SkipTutorial (11) leads to step 1
// or to 12.
enum class TutorialState : int32_t {
    None = 0,
    Tut01_Requirements = 1,
    Tut02_PickUpTorch = 2,
    Tut03_ReleaseTorch = 3,
    Tut04_ArmMovement = 4,
    Tut05_SwitchMovement = 5,
    Tut06_TeleMovement = 6,
    Hint07_PickUpMap = 7,
    Hint08_KnockDoor = 8,
    Hint09_KeyCollected = 9,
    Hint10_KeyUsed = 10,
    Game_SkipTutorial = 11,
    Tut_Complete = 12,
};

// The state machine's log lines get their text through EnumName, so a new id needs its entry here
// as well as in the enum.
CABIN_ENUM_NAMES(TutorialState, {TutorialState::None, "None"}, {TutorialState::Tut01_Requirements, "Tut01_Requirements"},
                 {TutorialState::Tut02_PickUpTorch, "Tut02_PickUpTorch"},
                 {TutorialState::Tut03_ReleaseTorch, "Tut03_ReleaseTorch"},
                 {TutorialState::Tut04_ArmMovement, "Tut04_ArmMovement"},
                 {TutorialState::Tut05_SwitchMovement, "Tut05_SwitchMovement"},
                 {TutorialState::Tut06_TeleMovement, "Tut06_TeleMovement"},
                 {TutorialState::Hint07_PickUpMap, "Hint07_PickUpMap"},
                 {TutorialState::Hint08_KnockDoor, "Hint08_KnockDoor"},
                 {TutorialState::Hint09_KeyCollected, "Hint09_KeyCollected"},
                 {TutorialState::Hint10_KeyUsed, "Hint10_KeyUsed"},
                 {TutorialState::Game_SkipTutorial, "Game_SkipTutorial"},
                 {TutorialState::Tut_Complete, "Tut_Complete"});
