// The VR map's key hint and player marker, and the objective lines.
#include <gtest/gtest.h>

#include "CabinPieces.h"
#include "platform/input/KeyCode.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "world/hints/VRMapHintDisplay.h"
#include "world/hints/VRObjectiveDisplayController.h"

using namespace platform;
using cabin_world_test::CabinPieces;

namespace {

// Builds one objective line as JSON, with its box, check mark and text as children. The refs are
// full paths from the root, so Line(2) points at `Objectives/Line2/Box`; the lines must therefore
// stay children of an object named `Objectives`.
std::string Line(int i) {
    const std::string n = "Objectives/Line" + std::to_string(i);
    return R"({"name": "Line)" + std::to_string(i) + R"(", "components": [{"type": "VRObjectiveDisplay",
        "_Box": {"ref": ")" + n + R"(/Box"}, "_Checkmark": {"ref": ")" + n + R"(/Check"}, "_ObjectiveText": {"ref": ")" + n + R"(/Text"}}],
      "children": [{"name": "Box", "components": [{"type": "RectTransform"}, {"type": "Image"}]},
                   {"name": "Check", "components": [{"type": "RectTransform"}, {"type": "Image"}]},
                   {"name": "Text", "components": [{"type": "RectTransform"}, {"type": "Text"}]}]})";
}

// A 200 x 400 map of the world rectangle x -10..10, z -20..20, seen through a 200 x 100 mask.
const char* kMap = R"({"name": "Map", "components": [{"type": "VRMapHintDisplay",
      "_PositionBoundsX": [-10, 10], "_PositionBoundsZ": [-20, 20], "_MinimapScroll": true,
      "_PlayerMinimapIcon": {"ref": "Map/Mask/Picture/Player"}, "_KeyLocation": {"ref": "Map/Mask/Picture/Key"},
      "_MinimapTransform": {"ref": "Map/Mask/Picture"}, "_Mask": {"ref": "Map/Mask"}, "_Outline": {"ref": "Map/Outline"}}],
    "children": [
      {"name": "Outline", "active": false, "components": [{"type": "RectTransform"}, {"type": "Image"}]},
      {"name": "Mask", "components": [{"type": "RectTransform", "sizeDelta": [200, 100]}], "children": [
        {"name": "Picture", "components": [{"type": "RectTransform", "sizeDelta": [200, 400]}], "children": [
          {"name": "Player", "components": [{"type": "RectTransform", "sizeDelta": [10, 10]}, {"type": "Image"}]},
          {"name": "Key", "components": [{"type": "RectTransform", "sizeDelta": [40, 40], "anchorMin": [0.9, 0.05],
                                          "anchorMax": [0.9, 0.05]}, {"type": "Image"}]}]}]}]})";

// Loads the map and four objective lines together; the tests then change the networked data or
// call the displays directly, and read the resulting UI. Two devices exist side by side, so a test
// enters the one it means before asking for a singleton.
class Hints : public CabinPieces {
protected:
    void SetUp() override {
        Boot(std::string(kMap) + R"(, {"name": "Objectives", "components": [{"type": "VRObjectiveDisplayController",
            "_VRObjectives": [{"ref": "Objectives/Line0"}, {"ref": "Objectives/Line1"}, {"ref": "Objectives/Line2"},
                              {"ref": "Objectives/Line3"}]}], "children": [)" +
             Line(0) + "," + Line(1) + "," + Line(2) + "," + Line(3) + "]}");
    }
    RectTransform* Rect(const std::string& path) { return Get<RectTransform>(*actor, path); }
    VRMapHintDisplay* Map() { return Get<VRMapHintDisplay>(*actor, "Map"); }
};

}  // namespace

TEST_F(Hints, ObjectivesTickOffKeysAndThenShowTheWayOut) {
    auto* controller = Get<VRObjectiveDisplayController>(*actor, "Objectives");
    auto text = [&](int i) { return Get<Text>(*actor, "Objectives/Line" + std::to_string(i) + "/Text")->text; };
    auto check = [&](int i) { return Get<Image>(*actor, "Objectives/Line" + std::to_string(i) + "/Check")->color; };
    // The three states of a check mark: alpha 0 hides it, opaque grey marks the current objective,
    // opaque white a finished one.
    const Color blank{1, 1, 1, 0}, faded{0.5f, 0.5f, 0.5f, 1}, done{1, 1, 1, 1};
    const std::string find = "I need to find a key", out = "I need to get out of this cabin", none = "________";
    struct Case {
        int keys;
        std::vector<std::string> texts;
        std::vector<Color> checks;
    };
    for (const Case& c : {
             Case{-1, {none, none, none, none}, {blank, blank, blank, blank}},  // as at creation
             Case{0, {find, none, none, none}, {faded, blank, blank, blank}},
             Case{1, {find, find, none, none}, {done, faded, blank, blank}},
             Case{2, {find, find, find, none}, {done, done, faded, blank}},
             Case{3, {find, find, find, out}, {done, done, done, faded}},
             Case{4, {find, find, find, out}, {done, done, done, done}},  // every line ticked, none current
         }) {
        // -1 skips the call, so that case reads the lines as SetUp left them and has to stay
        // first.
        if (c.keys != -1) controller->ShowObjectives(c.keys);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(text(i), c.texts[static_cast<size_t>(i)]) << "keys " << c.keys << " line " << i;
            EXPECT_EQ(check(i), c.checks[static_cast<size_t>(i)]) << "keys " << c.keys << " line " << i;
        }
    }
    headset->SetKeys({KeyCode::Alpha1});  // the keyboard test aid
    Step(2);
    EXPECT_EQ(check(0), done);
    EXPECT_EQ(check(1), faded);
}

TEST_F(Hints, TheKeyMarkerPointsNearTheKeyButStaysInsideTheMapAndReturnsAfterTheThirdKey) {
    auto* marker = Rect("Map/Mask/Picture/Key");
    // A key in the far corner of the bounds: the offset may push the marker out, the clamp keeps it in.
    for (int i = 0; i < 40; ++i) {
        auto s = actor->Enter();
        Map()->SetMinimapPosition(*marker, {10, 0, 20}, true, false);
        // The far corner maps to anchor 1 on both axes. The marker measures 40 by 40 on a 200 by
        // 400 picture, so the highest anchors allowed are 1 - 0.2 = 0.8 and 1 - 0.1 = 0.9. The
        // tiny extra absorbs float rounding.
        EXPECT_LE(marker->anchorMin.x, 1 - 40.0f / 200 + 1e-6f);
        EXPECT_LE(marker->anchorMin.y, 1 - 40.0f / 400 + 1e-6f);
        EXPECT_GE(marker->anchorMin.x, 0.8f - 0.05f - 1e-6f);  // within a quarter of its size of the spot
        EXPECT_EQ(marker->anchorMin, marker->anchorMax);
    }
    {
        auto s = actor->Enter();
        actor->data->SetKeyPositions({{0, 0, 0}, {5, 0, 10}, {-10, 0, -20}});
        actor->data->SetKeyState(0, ActorNetworkedData::KeyState::Initialized);
    }
    EXPECT_TRUE(Logged(*actor, LogLevel::Info, "Hint Display: Updating key 0"));
    // Key 0 lies at the origin, the middle of both bounds, hence 0.5. A quarter of the marker is
    // 10 units, which is 10/200 = 0.05 across the picture but 10/400 = 0.025 up it.
    EXPECT_NEAR(marker->anchorMin.x, 0.5f, 0.05f + 1e-5f);
    EXPECT_NEAR(marker->anchorMin.y, 0.5f, 0.025f + 1e-5f);
    EXPECT_FLOAT_EQ(Get<Image>(*actor, "Map/Mask/Picture/Key")->color.a, 0.5f);
    {
        auto s = actor->Enter();
        for (int i = 0; i < 3; ++i) actor->data->SetKeyState(i, ActorNetworkedData::KeyState::Found);
    }
    // Index 3 is one past the last of the three stored positions, so there is no key left to point
    // at.
    EXPECT_TRUE(Logged(*actor, LogLevel::Info, "Hint Display: Updating key 3"));
    EXPECT_EQ(marker->anchorMin, (Vec2{0.9f, 0.05f}));  // back where it was authored
}

TEST_F(Hints, ThePlayerMarkerScrollsTheMapWithinItsLimits) {
    auto* picture = Rect("Map/Mask/Picture");
    auto* player = Rect("Map/Mask/Picture/Player");
    actor->data->ActorPosition = {0, 0, 20};  // the top edge of the map
    actor->data->ActorRotation = {0, 90, 0};
    Step(1);
    // x 0 lies halfway through -10..10, giving 0.5; z 20 gives (20 + 20) / 40 = 1.
    EXPECT_EQ(player->anchorMin, (Vec2{0.5f, 1}));
    EXPECT_FLOAT_EQ(picture->anchoredPosition.y, -145);  // would be -310, held at the lower limit
    // The yaw is applied with its sign turned: -90 about z reads back as 270.
    EXPECT_NEAR(player->transform().localEulerAngles().z, 270, 1e-3);

    actor->data->ActorPosition = {0, 0, -20};  // the bottom edge
    Step(1);
    EXPECT_FLOAT_EQ(picture->anchoredPosition.y, 0);  // would be 155, held at the upper limit

    // z -18 gives the anchor (-18 + 20) / 40 = 0.05, which is 20 units up the 400-unit picture.
    // This step relies on the one before it having left the picture at 0.
    actor->data->ActorPosition = {0, 0, -18};  // inside the mask, clear of the leeway: the map stays
    Step(1);
    EXPECT_FLOAT_EQ(picture->anchoredPosition.y, 0);
}

TEST_F(Hints, TheDirectorsDeviceHasNoMapHint) {
    EXPECT_EQ(Any(*director, "Map"), nullptr);
    {
        auto s = director->Enter();
        EXPECT_EQ(VRMapHintDisplay::Get(), nullptr);
        director->data->SetKeyState(0, ActorNetworkedData::KeyState::Initialized);
    }
    EXPECT_FALSE(Logged(*director, LogLevel::Info, "Hint Display: Updating key"));
    // Rules out a wrong path or absent content: the same name is found on the Actor's device, so
    // the null result above is particular to the Director's.
    EXPECT_NE(Any(*actor, "Map"), nullptr);
}
