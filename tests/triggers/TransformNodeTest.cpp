// Transform nodes move, turn and scale a trigger object's root over time along their curve,
// then go on; a stop node halts whatever still runs on the object.
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "data/TelvoDataHandler.h"
#include "platform/core/Transform.h"
#include "triggers/TransformNodes.h"
#include "triggers/TriggerData.h"
#include "triggers/TriggerDevices.h"

using namespace triggers_test;
using platform::LogLevel;
using platform::Vec3;

namespace {

// Wraps one node's JSON members, given without braces, in a three-node graph from start through
// "n" to end, so reaching the end node shows that the node under test took its Exit. The id "n" is
// also what NodeOf() looks up.
std::string Chain(const std::string& node) {
    return R"({"nodes": [{"id": "start", "type": "StartNode"}, {"id": "n", )" + node + R"(}, {"id": "end", "type": "EndNode"}],
      "connections": [{"from": "start.Exit", "to": "n.Enter"}, {"from": "n.Exit", "to": "end.Enter"}]})";
}

// The shelf's 90 degree turn makes the book's local axes differ from the world's, which lets a
// test tell a local move from a world one. With the shelf at (2, 0, 0) and the book 1 above it,
// the book starts at world (2, 1, 0).
const char* kRoom = R"([
  {"name": "Box", "position": [0, 1, 0], "components": [{"type": "TriggerObject", "_Id": "box"}]},
  {"name": "Shelf", "position": [2, 0, 0], "rotation": [0, 90, 0],
   "children": [{"name": "Book", "position": [0, 1, 0], "components": [{"type": "TriggerObject", "_Id": "book"}]}]},
  {"name": "Fan", "components": [{"type": "TriggerObject", "_Id": "fan"}]}])";

}  // namespace

class TransformNodes : public TriggerDevices {
protected:
    bool Finished(const std::string& id) {
        return director.Logged(LogLevel::Info, "NETWORK: Receiving trigger: " + id + " name");
    }
    platform::Transform& Of(const std::string& path) { return actor.Find(path)->transform(); }
    // Needs Start() to have run, as it looks the record up in the Actor's data. The cast is
    // unchecked, so T has to be the class of the node that the record's "type" names.
    template <class T>
    T* NodeOf(const std::string& trigger) {
        auto s = actor.Enter();
        auto record = TelvoDataHandler::GetDataById<TriggerData>(TelvoDataHandler::DataType::Trigger, trigger);
        return static_cast<T*>(record->Graph()->FindNode("n"));
    }
};

// One second is 8 frames of 1/8 s, so 4 steps reach half way: x = 1 + (3 - 1) * 0.5 = 2. The
// target is compared exactly at step 8, and the graph goes on one step later.
TEST_F(TransformNodes, AScaleEndsExactlyOnItsTargetAfterItsTimeThenGoesOn) {
    Objects(kRoom);
    Trigger("Grow", Chain(R"("type": "ScaleNode", "ObjectId": "box", "_transformTime": 1, "_newScale": [3, 2, 1])"));
    Start();
    Play(actor, "Grow");
    EXPECT_EQ(Of("Box").localScale(), Vec3(1, 1, 1)) << "the base step waits one frame";
    Step(4);  // t = 0.5
    EXPECT_NEAR(Of("Box").localScale().x, 2.0f, 1e-5);
    Step(4);
    EXPECT_EQ(Of("Box").localScale(), Vec3(3, 2, 1));
    EXPECT_FALSE(Finished("Grow"));
    Step(1);
    EXPECT_TRUE(Finished("Grow"));
}

TEST_F(TransformNodes, TranslationsMoveInWorldOrLocalSpaceAlongTheirAxis) {
    Objects(kRoom);
    Trigger("Lift", Chain(R"("type": "TranslateNode", "ObjectId": "box", "_transformTime": 0.5, "_moveAxis": "Y", "_moveDistance": 2)"));
    Trigger("Slide", Chain(R"("type": "TranslateNode", "ObjectId": "book", "_transformTime": 0.5, "_moveAxis": "Z",
                             "_moveDistance": 1, "ApplyLocalTransform": true)"));
    Start();
    Play(actor, "Lift");
    Play(actor, "Slide");
    // Eight frames are 1 s, twice the time of the moves, which leaves room for the waiting frame
    // and the step to the end node. The box goes from y = 1 to 1 + 2 = 3.
    Step(8);
    EXPECT_NEAR(glm::length(Of("Box").position() - Vec3(0, 3, 0)), 0, 1e-5);
    EXPECT_NEAR(glm::length(Of("Shelf/Book").localPosition() - Vec3(0, 1, 1)), 0, 1e-5);
    // Local +Z of a shelf turned 90 degrees is world +X.
    EXPECT_NEAR(glm::length(Of("Shelf/Book").position() - Vec3(3, 1, 0)), 0, 1e-4);
    EXPECT_TRUE(Finished("Lift"));
    EXPECT_TRUE(Finished("Slide"));
}

TEST_F(TransformNodes, NoAxisNoTimeOrNoObjectChangeNothing) {
    Objects(kRoom);
    Trigger("Nowhere", Chain(R"("type": "TranslateNode", "ObjectId": "box", "_transformTime": 0.5, "_moveDistance": 2)"));
    Trigger("Instant", Chain(R"("type": "RotateNode", "ObjectId": "box", "_rotateAxis": "Y", "_rotateAmount": 90)"));
    Trigger("Nobody", Chain(R"("type": "ScaleNode", "ObjectId": "nope", "_transformTime": 0.5, "_newScale": [2, 2, 2])"));
    Start();
    // The value 7 is put straight into the loaded graph, so this must come after Start() and
    // before Play().
    NodeOf<TranslateNode>("Nowhere")->_moveAxis = static_cast<Axis>(7);
    Play(actor, "Nowhere");
    Step(4);
    EXPECT_FALSE(Finished("Nowhere")) << "it still takes its time";
    Step(2);
    EXPECT_TRUE(Finished("Nowhere"));
    EXPECT_EQ(Of("Box").position(), Vec3(0, 1, 0));

    Play(actor, "Instant");
    Step(1);
    EXPECT_TRUE(Finished("Instant"));
    EXPECT_NEAR(Of("Box").eulerAngles().y, 0, 1e-3);

    Play(actor, "Nobody");
    Step(10);
    EXPECT_FALSE(Finished("Nobody")) << "without its object the branch ends";
}

TEST_F(TransformNodes, ALoopingTurnOutlivesItsGraphUntilAStopHaltsItWhereItIs) {
    Objects(kRoom);
    Trigger("Spin", Chain(R"("type": "RotateNode", "ObjectId": "fan", "_transformTime": 0.5, "_rotateAxis": "Y",
                            "_rotateAmount": 40, "_Looping": true)"));
    Trigger("Halt", Chain(R"("type": "StopTransformNode", "ObjectId": "fan")"));
    Trigger("Turn", Chain(R"("type": "RotateNode", "ObjectId": "box", "_transformTime": 0.5, "_rotateAxis": "Y", "_rotateAmount": 40)"));
    Start();
    Play(actor, "Spin");
    Play(actor, "Turn");
    Step(9);
    // The single turn's last step is the one before its time ran out: 3/4 of the way.
    EXPECT_NEAR(Of("Box").eulerAngles().y, 30, 1e-3);
    EXPECT_TRUE(Finished("Turn"));
    Step(12);  // each turn starts where the last one's last step left it
    // Turns of 40 degrees that began again from 0 could not pass 40, so more than 80 shows them
    // adding up: at 30 degrees a turn, it takes a third one.
    const float before = Of("Fan").eulerAngles().y;
    EXPECT_GT(before, 80);
    EXPECT_FALSE(Finished("Spin"));
    Play(actor, "Halt");
    const float halted = Of("Fan").eulerAngles().y;
    // Ten frames are 1.25 s, over two turn times, so a loop still running would show. The
    // reference angle is the one read after the stop, not `before`.
    Step(10);
    EXPECT_FLOAT_EQ(Of("Fan").eulerAngles().y, halted);
    EXPECT_FALSE(Finished("Spin"));
    EXPECT_FALSE(Finished("Halt")) << "the stop's branch ends with it";
}
