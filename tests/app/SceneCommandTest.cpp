// cabin scene: the outline of the authored cabin, and a scene that does not load.
#include <gtest/gtest.h>

#include <sstream>

#include "app/SceneCommand.h"
#include "support/TempContent.h"

namespace {

bool Has(const std::string& text, const std::string& line) { return text.find(line) != std::string::npos; }

// The outline with every run of spaces inside a line cut to one (columns are padded).
std::string Squeezed(const std::string& text) {
    std::string out;
    // A space is dropped only when the last character kept is also a space. Newlines are kept, so
    // an indented line still begins with one space, which the checks below rely on when they look
    // for " Kitchen Kitchen/KeyOnTable".
    for (char c : text)
        if (!(c == ' ' && !out.empty() && out.back() == ' ')) out += c;
    return out;
}

}  // namespace

TEST(SceneCommand, OutlinesTheCabinsRoomsDoorsKeyPlacesItemsAndVolumes) {
    std::ostringstream out;
    ASSERT_TRUE(cabin::app::PrintSceneOutline(testing_support::GameContent().string(), "Cabin", VRPlayerType::Actor, out));
    const std::string text = Squeezed(out.str());
    for (const char* line : {"Rooms\n", "Doors\n", "Items\n", "Volumes\n", "Grab reactions\n", "Lights\n", "Director cameras\n"})
        EXPECT_TRUE(Has(text, line)) << line;
    // The spaces on both sides make this match the room's own name and not a path such as
    // "Hall/FrontDoor".
    EXPECT_TRUE(Has(text, " Hall ")) << text;
    EXPECT_TRUE(Has(text, " Kitchen ")) << text;
    EXPECT_TRUE(Has(text, "Hall/FrontDoor shut, unlocked (no padlock) front door, handle, area, knocker (Door_Knock)"))
        << text;
    EXPECT_TRUE(Has(text, "Hall/KitchenDoor shut, unlocked (1 padlock) handle, area")) << text;
    // These counts come from the authored scene, so adding or removing a key place there means
    // changing them here.
    EXPECT_TRUE(Has(text, "Key places (Any 5, Kitchen 3, Bedroom 3)")) << text;
    EXPECT_TRUE(Has(text, " Kitchen Kitchen/KeyOnTable")) << text;
    EXPECT_TRUE(Has(text, " torch PlayerKit/Torch")) << text;
    EXPECT_TRUE(Has(text, " death ")) << text;
    EXPECT_TRUE(Has(text, " knocker ")) << text;
    EXPECT_TRUE(Has(text, "KitchenCupboard: Drawer")) << text;
}

TEST(SceneCommand, AMissingSceneFailsWithAMessage) {
    testing_support::TempContent content;
    // The folder does hold a scene, so it is the name alone that cannot be found.
    content.Write("Scenes/Other.json", R"({"objects": []})");
    std::ostringstream out;
    // The message goes to standard error and not to `out`, so capturing has to start before the
    // call.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(cabin::app::PrintSceneOutline(content.root().string(), "Nowhere", VRPlayerType::Actor, out));
    EXPECT_TRUE(Has(testing::internal::GetCapturedStderr(), "cabin scene: the scene 'Nowhere' cannot be loaded"));
}
