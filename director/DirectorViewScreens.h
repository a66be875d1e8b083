// Screen ids of the Director's view. Screens 3 to 10 are not shown by the game flow.
#pragma once

#include "platform/core/EnumNames.h"

// Gives each screen of the view a fixed number and, in the table that follows, a name. Screens
// report their own value through GetScreenId, as EndScreen does with End and GameLoopScreen with
// GameLoop. The values are written out and don't follow the order of play, so lines may be moved
// without renumbering a screen.
enum class DirectorViewScreens {
    Landing = 0,
    JoinRoom = 1,
    Options = 2,
    PlayerNameEntry = 3,
    RandomPlayerScreen = 4,
    WaitForVRPlayer = 5,
    LevelSelect = 6,
    ActorAnswerQuestion = 7,
    AnswerQuestion = 8,
    AnswerReveal = 9,
    Score = 10,
    GameLoop = 11,
    End = 12,
    HowToPlay = 13,
    Restart = 14,
    Warning = 15,
};

// Pairs all sixteen values with names spelled like the enumerators; a new screen needs a pair here
// too.
CABIN_ENUM_NAMES(DirectorViewScreens, {DirectorViewScreens::Landing, "Landing"},
                 {DirectorViewScreens::JoinRoom, "JoinRoom"}, {DirectorViewScreens::Options, "Options"},
                 {DirectorViewScreens::PlayerNameEntry, "PlayerNameEntry"},
                 {DirectorViewScreens::RandomPlayerScreen, "RandomPlayerScreen"},
                 {DirectorViewScreens::WaitForVRPlayer, "WaitForVRPlayer"},
                 {DirectorViewScreens::LevelSelect, "LevelSelect"},
                 {DirectorViewScreens::ActorAnswerQuestion, "ActorAnswerQuestion"},
                 {DirectorViewScreens::AnswerQuestion, "AnswerQuestion"},
                 {DirectorViewScreens::AnswerReveal, "AnswerReveal"}, {DirectorViewScreens::Score, "Score"},
                 {DirectorViewScreens::GameLoop, "GameLoop"}, {DirectorViewScreens::End, "End"},
                 {DirectorViewScreens::HowToPlay, "HowToPlay"}, {DirectorViewScreens::Restart, "Restart"},
                 {DirectorViewScreens::Warning, "Warning"});
