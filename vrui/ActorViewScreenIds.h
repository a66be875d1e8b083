// Screen ids of the VR view (ActorView::ScreenIds). 3, 6, 7 and 8 are not shown by the game flow.
#pragma once

#include "platform/core/EnumNames.h"

// Identifies the screens of the VR view, and separately the fixed messages of its message line. A
// screen class returns its id from GetScreenId, as Actor_GameLoopScreen does with VR_GameLoop, and
// ActorView and ActorScreenBase take the enum as a template argument. The values are written out,
// so an id added in between does not renumber the others.
enum class ActorViewScreenIds {
    VR_MainMenu = 0,
    VR_HowToPlay = 1,
    VR_RoomName = 2,
    VR_LevelSelect = 3,
    VR_GameLoop = 4,
    VR_SkipTutorial = 5,
    VR_Question = 6,
    VR_AnswerReveal = 7,
    VR_Score = 8,
    VR_Information = 9,
    VR_End = 10,
    VR_Warning = 11,
};

// The VR message line's fixed messages.
enum class ActorMessage { None = 0, ActorDisconnected = 1, DirectorLeftRoom = 2, EnterCabin = 3, ActorCouldNotConnect = 4 };

// Repeats the enum by hand: a new or renamed id has to be changed here as well.
CABIN_ENUM_NAMES(ActorViewScreenIds, {ActorViewScreenIds::VR_MainMenu, "VR_MainMenu"},
                 {ActorViewScreenIds::VR_HowToPlay, "VR_HowToPlay"}, {ActorViewScreenIds::VR_RoomName, "VR_RoomName"},
                 {ActorViewScreenIds::VR_LevelSelect, "VR_LevelSelect"},
                 {ActorViewScreenIds::VR_GameLoop, "VR_GameLoop"},
                 {ActorViewScreenIds::VR_SkipTutorial, "VR_SkipTutorial"},
                 {ActorViewScreenIds::VR_Question, "VR_Question"},
                 {ActorViewScreenIds::VR_AnswerReveal, "VR_AnswerReveal"}, {ActorViewScreenIds::VR_Score, "VR_Score"},
                 {ActorViewScreenIds::VR_Information, "VR_Information"}, {ActorViewScreenIds::VR_End, "VR_End"},
                 {ActorViewScreenIds::VR_Warning, "VR_Warning"});
// None is named too, though it is no message to show: Actor_GameLoopScreen logs an error for it
// and keeps the old text.
CABIN_ENUM_NAMES(ActorMessage, {ActorMessage::None, "None"}, {ActorMessage::ActorDisconnected, "ActorDisconnected"},
                 {ActorMessage::DirectorLeftRoom, "DirectorLeftRoom"}, {ActorMessage::EnterCabin, "EnterCabin"},
                 {ActorMessage::ActorCouldNotConnect, "ActorCouldNotConnect"});
