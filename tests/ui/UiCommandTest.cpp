/*
 * Runs the UI listing on the content from GameContent() and checks what it prints. A known screen
 * lists its widgets on stdout by full path, with type, text and state; an unknown one returns
 * false and is named on stderr. Capture has to start before the call, because text printed earlier
 * is not collected.
 */
#include <gtest/gtest.h>

#include "app/UiCommand.h"
#include "support/TempContent.h"

namespace {

TEST(UiCommand, JoinRoomShowsTheInputTheButtonAndTheFeedback) {
    testing::internal::CaptureStdout();
    ASSERT_TRUE(cabin::app::PrintUiView(testing_support::GameContent().string(), "DirectorView", "JoinRoom", false));
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string join = "UIRoot/DirectorViewUI/Root/JoinRoomSlot/JoinRoom/";
    EXPECT_NE(out.find(join + "RoomNameInput  InputField \"\"  [visible] [interactable]"), std::string::npos) << out;
    EXPECT_NE(out.find(join + "JoinButton  Button  [visible] [interactable]"), std::string::npos) << out;
    EXPECT_NE(out.find(join + "FeedbackText  Text \"Ask the Actor"), std::string::npos) << out;
    // A find that gives npos is the wanted outcome here, unlike in the checks above.
    EXPECT_EQ(out.find("Warning/"), std::string::npos) << "hidden screens are not listed";
}

TEST(UiCommand, AnUnknownScreenFails) {
    testing::internal::CaptureStderr();
    EXPECT_FALSE(cabin::app::PrintUiView(testing_support::GameContent().string(), "DirectorView", "Nope", false));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("no screen 'Nope'"), std::string::npos);
}

}  // namespace
