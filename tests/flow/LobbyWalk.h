// The lobby played by hand on two devices: the steps a person takes on each, shared by the
// lobby tests.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "support/TwoDevices.h"

namespace flow_test {

using testing_support::Device;
using testing_support::TwoDevices;

// Widget paths, by the ends a person would recognise.
inline constexpr const char* kWarningContinue = "/Warning/ContinueButton";
inline constexpr const char* kSkipTutorial = "/SkipTutorial/DeclineButton";
inline constexpr const char* kHowToPlayNext = "/HowToPlay/NextButton";
inline constexpr const char* kRoomNameInput = "/JoinRoom/RoomNameInput";
inline constexpr const char* kJoinButton = "/JoinRoom/JoinButton";
inline constexpr const char* kHowToPlayButton = "/JoinRoom/HowToPlayButton";
inline constexpr const char* kFeedback = "/JoinRoom/FeedbackText";
inline constexpr const char* kPaperName = "RoomNamePaper/Note/RoomName";
inline constexpr const char* kVrMessage = "/GameLoop/Message/MessageText";

// The messages configured on the Director's join-room screen, by message type name.
const std::map<std::string, std::string>& JoinRoomMessages();
// The texts configured on the VR game-loop screen, by field name.
const std::map<std::string, std::string>& ActorMessages();

class Lobby : public ::testing::Test {
protected:
    explicit Lobby(platform::net::LocalHubSettings hub = {}) : d(std::move(hub)) {}
    // Steps until the widget shows on the device, then taps it.
    ::testing::AssertionResult TapWhenShown(Device& device, const std::string& suffix, int maxFrames = 900);
    // Warning → replay question skipped → the room name on the paper, which is returned.
    ::testing::AssertionResult ActorToPaper(std::string& roomName);
    // The Actor comes back by itself after a lost connection: replay question → new paper.
    ::testing::AssertionResult ActorBackToPaper(std::string& roomName);
    // Warning → (how-to-play pages while they come) → the join-room screen.
    ::testing::AssertionResult DirectorToJoinRoom(Device& director);
    ::testing::AssertionResult DirectorToJoinRoom() { return DirectorToJoinRoom(d.director()); }
    // Types `text` into the room field and presses join, then lets `frames` frames pass.
    ::testing::AssertionResult TypeAndJoin(Device& director, const std::string& text, int frames = 20);
    ::testing::AssertionResult TypeAndJoin(const std::string& text, int frames = 20) {
        return TypeAndJoin(d.director(), text, frames);
    }
    // The Director's tap on the console's button titled `title` (a story, a scare).
    static ::testing::AssertionResult TapStory(Device& director, const std::string& title);
    // Both devices in PreScenario (stepping up to `maxFrames`).
    ::testing::AssertionResult BothIn(GameState state, int maxFrames = 300);
    std::string Feedback(Device& director) { return TwoDevices::TextOf(director, kFeedback); }
    std::string Feedback() { return Feedback(d.director()); }

    // The whole lobby: both devices in PreScenario; returns the room's name.
    ::testing::AssertionResult Meet(std::string& roomName);

    TwoDevices d;
};

std::string Lower(std::string text);

}  // namespace flow_test
