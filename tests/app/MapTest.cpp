// The top-down map and the replay it draws from: the floor plan read from a scene's colliders,
// the SVG a person opens, and replay files, whole, broken and cut off.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <regex>
#include <sstream>

#include "app/map/FloorPlan.h"
#include "app/map/MapSvg.h"
#include "app/play/PlaySession.h"
#include "app/replay/Replay.h"
#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "world/actor/ActorDeathTrigger.h"
#include "world/actor/DirectorCameraController.h"
#include "world/actor/EndingObjectGrabbable.h"
#include "world/doors/DoorObject.h"
#include "world/keys/KeyObject.h"
#include "support/TempContent.h"

namespace {

using namespace platform;
using cabin::map::ShapeKind;

// The search resumes one character after the start of the last match, so overlapping matches count
// too: "aa" occurs twice in "aaa". The callers pass the whole attribute with its closing quote,
// class="wall" for instance, so a longer class name that begins the same way is not counted.
size_t Occurrences(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// A two-room hut: floors under two room objects, four walls, a table, a crate that moves, a
// beam overhead, a pit that kills and one camera.
struct Hut {
    // Holds the scene and its objects, so a Hut has to outlive the plan reading done on it. The
    // constructor's scope ends with the constructor, which is why a test that reads the hut opens
    // a Runtime::Scope of its own on rt.
    Runtime rt{{.name = "map", .echoLog = false}};
    Scene* scene = nullptr;

    // The size is the full extent, not half of it: a wall 2.5 high is placed at y 1.25 to stand on
    // y 0, and a floor 0.1 thick at y -0.05 has its top at 0. A null parent makes a root object.
    // The yaw is in degrees.
    GameObject* Box(const char* name, GameObject* parent, Vec3 at, Vec3 size, float yaw = 0) {
        auto* o = GameObject::Create(name, parent ? &parent->transform() : nullptr);
        o->transform().SetPosition(at);
        o->transform().SetRotation(Math::Euler(0, yaw, 0));
        o->AddComponent<BoxCollider>()->SetSize(size);
        return o;
    }

    Hut() {
        // GameObject::Create is given neither a runtime nor a scene, so this has to be in place
        // before the first object is made.
        Runtime::Scope scope(rt);
        scene = rt.GetSceneManager().CreateScene("Hut");
        auto* hut = GameObject::Create("Hut");
        auto* kitchen = GameObject::Create("Kitchen", &hut->transform());
        auto* bedroom = GameObject::Create("Bedroom", &hut->transform());
        // Both floors bear the same name, so the plan has to take the room names from their
        // parents. The kitchen's floor covers x 0 to 4 and the bedroom's x 4 to 8, both z 0 to 4,
        // which puts the room centres at x 2 and x 6.
        Box("Floor", kitchen, {2, -0.05f, 2}, {4, 0.1f, 4});
        Box("Floor", bedroom, {6, -0.05f, 2}, {4, 0.1f, 4});
        Box("NorthWall", hut, {4, 1.25f, 4.1f}, {8, 2.5f, 0.2f});
        Box("SouthWall", hut, {4, 1.25f, -0.1f}, {8, 2.5f, 0.2f});
        Box("WestWall", hut, {-0.1f, 1.25f, 2}, {0.2f, 2.5f, 4});
        // The quarter turn swaps the extents: the wall covers x 3 to 5 and z 2.9 to 3.1. Reading
        // the size without the rotation would give a wall along z instead. The way between the
        // rooms at z 1 stays open, and the path test walks through there.
        Box("MiddleWall", hut, {4, 1.25f, 3}, {0.2f, 2.5f, 2}, 90);  // turned: thin along z
        Box("Table", kitchen, {1.5f, 0.4f, 1.5f}, {1.2f, 0.8f, 0.8f}, 30);
        // Its underside is at 2.6 - 0.15 = 2.45, above a standing player's head, so it must not
        // turn up as furniture or as a wall.
        Box("Beam", hut, {4, 2.6f, 2}, {8, 0.3f, 0.3f});
        auto* crate = Box("Crate", bedroom, {6, 0.3f, 1}, {0.6f, 0.6f, 0.6f});
        // The Rigidbody is what sets the crate apart from the table: both are boxes standing on a
        // floor, but something that moves has no fixed place on a plan.
        crate->AddComponent<Rigidbody>();
        // Covers x 6.5 to 7.5 and z 2.5 to 3.5, with its top level with the floor. The test of the
        // caught player relies on this place: the player's last steps end at (6, 2.6), just short
        // of it.
        auto* pit = Box("Pit", bedroom, {7, -0.5f, 3}, {1, 1, 1});
        pit->GetComponent<BoxCollider>()->SetTrigger(true);
        pit->AddComponent<ActorDeathTrigger>();
        auto* cameraObject = GameObject::Create("HallCamera", &hut->transform());
        cameraObject->transform().SetPosition({0.5f, 2.2f, 3.5f});
        // Pitched 20 degrees down as well as turned, so the plan has to get the heading of 135 out
        // of a combined rotation.
        cameraObject->transform().SetRotation(Math::Euler(20, 135, 0));
        auto* camera = cameraObject->AddComponent<Camera>();
        auto* cameras = GameObject::Create("Cameras")->AddComponent<DirectorCameraController>();
        // The plan is expected to call the camera by this entry's CAM1 and not by its object's
        // name, HallCamera.
        cameras->directorCameras.push_back({"CAM1", camera, "Kitchen", 1});
        auto* door = GameObject::Create("BedroomDoor", &hut->transform());
        door->transform().SetPosition({4, 0, 1});
        door->AddComponent<DoorObject>()->_DoorId = "Bedroom";
        auto* key = GameObject::Create("KitchenKey", &kitchen->transform());
        key->transform().SetPosition({1, 0.9f, 3});
        key->AddComponent<KeyObject>()->SpawnLocation = KeyObject::Location::Kitchen;
        // Has to come after the component is set up only in reading order; what matters is that
        // the plan reader must look at inactive objects as well, or the key would be missing from
        // the map.
        key->SetActive(false);  // keys wait hidden until revealed
        GameObject::Create("Exit", &hut->transform())->AddComponent<EndingObjectGrabbable>();
    }
};

TEST(FloorPlan, SortsTheBuildingsCollidersAndNamesTheRooms) {
    Hut hut;
    Runtime::Scope scope(hut.rt);
    const auto plan = cabin::map::ReadFloorPlan(*hut.scene);
    EXPECT_EQ(plan.Count(ShapeKind::Floor), 2u);
    // North, south, west and middle: the hut has no east wall. The middle one is counted only if
    // its footprint is taken after the rotation or its shape is judged without regard to
    // direction.
    EXPECT_EQ(plan.Count(ShapeKind::Wall), 4u) << "the turned wall is a wall too";
    EXPECT_EQ(plan.Count(ShapeKind::Furniture), 1u) << "the crate moves and the beam is overhead";
    EXPECT_EQ(plan.Count(ShapeKind::Death), 1u);
    ASSERT_EQ(plan.rooms.size(), 2u);
    EXPECT_EQ(plan.rooms[0].name, "Kitchen");
    EXPECT_NEAR(plan.rooms[0].centre.x, 2, 1e-3);
    EXPECT_NEAR(plan.rooms[1].centre.x, 6, 1e-3);
    EXPECT_EQ(plan.Count("door"), 1u);
    EXPECT_EQ(plan.Count("key"), 1u) << "a hidden key's place is on the map";
    EXPECT_EQ(plan.Count("exit"), 1u);
    for (const auto& p : plan.places) {
        if (p.kind == "door") {
            EXPECT_EQ(p.id, "Bedroom");
        }
        if (p.kind == "key") {
            EXPECT_EQ(p.area, "Kitchen");
        }
    }
    // Must be an ASSERT: with no camera in the plan, find_if below would return end() and the next
    // line would dereference it.
    ASSERT_EQ(plan.Count("camera"), 1u);
    const auto& camera = *std::find_if(plan.places.begin(), plan.places.end(), [](auto& p) { return p.kind == "camera"; });
    EXPECT_EQ(camera.id, "CAM1");
    EXPECT_NEAR(camera.yaw, 135, 0.5);
    EXPECT_GT(camera.fieldOfView, 60) << "the cone is the horizontal angle, wider than the vertical";

    // The table is turned 30 degrees: its corners are too.
    for (const auto& s : plan.shapes)
        if (s.kind == ShapeKind::Furniture) {
            EXPECT_EQ(s.room, "Kitchen");
            // Corners 0 and 3 are the two ends of one side along the depth, so on an unturned box
            // they share their x. Turned 30 degrees, the table's 0.8 m depth sets them 0.8 * sin
            // 30 = 0.4 m apart in x, well over the 0.1 asked for.
            EXPECT_GT(std::abs(s.corners[0].x - s.corners[3].x), 0.1f);
        }
    // The bounds take in the thickness of the walls: the west wall's centre at -0.1 less half of
    // 0.2 gives -0.2, and the north wall's 4.1 plus 0.1 gives 4.2. The floors alone would give 0
    // and 4.
    EXPECT_NEAR(plan.min.x, -0.2f, 1e-3);
    EXPECT_NEAR(plan.max.z, 4.2f, 1e-3);
}

TEST(MapSvg, DrawsOneElementPerFootprintAndPlaceWithALegendAndScale) {
    Hut hut;
    Runtime::Scope scope(hut.rt);
    const auto plan = cabin::map::ReadFloorPlan(*hut.scene);
    const std::string svg = cabin::map::DrawMapSvg(plan);
    // These counts repeat those of the plan test above for the same hut, so a difference here
    // comes from the drawing and not from the reading of the scene.
    EXPECT_EQ(Occurrences(svg, "class=\"wall\""), 4u);
    EXPECT_EQ(Occurrences(svg, "class=\"floor\""), 2u);
    EXPECT_EQ(Occurrences(svg, "class=\"furniture\""), 1u);
    EXPECT_EQ(Occurrences(svg, "class=\"death\""), 1u);
    EXPECT_EQ(Occurrences(svg, "class=\"camera\""), 1u);
    EXPECT_EQ(Occurrences(svg, "class=\"cone\""), 1u);
    EXPECT_EQ(Occurrences(svg, "class=\"room\""), 2u);
    EXPECT_EQ(Occurrences(svg, "class=\"door\""), 1u);
    EXPECT_EQ(Occurrences(svg, "class=\"key\""), 1u);
    EXPECT_EQ(Occurrences(svg, "class=\"exit\""), 1u);
    EXPECT_NE(svg.find("id=\"legend\""), std::string::npos);
    EXPECT_NE(svg.find(" m</text>"), std::string::npos) << "a scale bar";
    EXPECT_EQ(svg.find("class=\"step\""), std::string::npos) << "no path without a replay";
}

// Walking through a wall is found; walking through a doorway, under a beam, into a wall and back,
// or teleporting past one is not.
TEST(FloorPlan, FindsTheWallsAWalkedPathGoesThrough) {
    Hut hut;
    Runtime::Scope scope(hut.rt);
    const auto plan = cabin::map::ReadFloorPlan(*hut.scene);
    using cabin::map::Point;
    // Gives steps + 1 points with both ends included, evenly spaced: from x 2 to x 6 in 40 steps
    // is 41 points 0.1 m apart. The steps must not be 0, and the spacing has to stay short enough
    // to count as walking, since a long step is taken for a teleport.
    auto walk = [](Point from, Point to, int steps) {
        std::vector<Point> points;
        for (int i = 0; i <= steps; ++i)
            points.push_back({from.x + (to.x - from.x) * i / steps, from.z + (to.z - from.z) * i / steps});
        return points;
    };
    struct Case {
        const char* what;
        std::vector<Point> path;
        std::vector<std::string> walls;
    };
    // The south wall fills z -0.2 to 0, so z -0.1 is its middle. The path goes that deep and
    // returns to the side it came from; entering a wall is therefore not enough, the path has to
    // leave it on the other side. The turning point is in the list twice, which adds a step of no
    // length.
    std::vector<Point> leanAndBack = walk({1, 0.4f}, {1, -0.1f}, 5);
    for (const Point& p : walk({1, -0.1f}, {1, 0.4f}, 5)) leanAndBack.push_back(p);
    // The south wall case steps through z 0.3, 0.1, -0.1 and -0.3, so no single step spans the
    // wall: the side on which the path went in has to be remembered across the point inside. The
    // last case crosses the same wall in one step of 2 m, from z 0.5 to -1.5, which is too long
    // for a walk and names no wall.
    const std::vector<Case> cases = {
        {"kitchen to bedroom under the beam", walk({2, 1}, {6, 1}, 40), {}},
        {"through the turned wall", walk({4, 2.5f}, {4, 3.5f}, 10), {"Hut/MiddleWall"}},
        {"out through the south wall, a point inside it", walk({1, 0.3f}, {1, -0.3f}, 3), {"Hut/SouthWall"}},
        {"a head leant into the wall and back", leanAndBack, {}},
        {"a teleport past the south wall", {{1, 1}, {1, 0.5f}, {1, -1.5f}, {1, -2}}, {}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> walls;
        for (const auto& crossing : cabin::map::WallCrossings(plan, c.path)) walls.push_back(crossing.wall);
        // Comparing the whole lists also catches a wall reported twice for one passage, which a
        // check for its name alone would let through.
        EXPECT_EQ(walls, c.walls) << c.what;
    }
}

// A step farther than any walk (a teleport, a placement at the start) is drawn as a jump, not a walk.
TEST(MapSvg, ATeleportIsDrawnAsAJumpNotAWalk) {
    Hut hut;
    Runtime::Scope scope(hut.rt);
    const auto plan = cabin::map::ReadFloorPlan(*hut.scene);
    cabin::map::MapOverlay overlay;
    // The steps are 0.3 m, 4.7 m and about 0.22 m long. The middle one is the jump, which leaves
    // two walked steps from four points.
    overlay.path = {{0.0, {1, 1}, 0}, {0.1, {1.3f, 1}, 0}, {0.2, {6, 1}, 0}, {0.3, {6.2f, 1.1f}, 0}};
    const std::string svg = cabin::map::DrawMapSvg(plan, &overlay);
    EXPECT_EQ(Occurrences(svg, "class=\"step\""), 2u);
    EXPECT_EQ(Occurrences(svg, "class=\"jump\""), 1u);
}

// A scare fired again on the same spot gets one label for all; the keys go on top of the scares.
TEST(MapSvg, RepeatedScaresShareALabelAndKeysAreDrawnOverThem) {
    Hut hut;
    Runtime::Scope scope(hut.rt);
    const auto plan = cabin::map::ReadFloorPlan(*hut.scene);
    cabin::map::MapOverlay overlay;
    overlay.path = {{0.0, {1, 1}, 0}, {9.0, {1.2f, 1}, 0}};
    // Three of the Whispers lie within about 0.3 m of the first and the fourth Whisper at (3, 3)
    // is some 2.8 m off, so two labels are expected. The key comes second in time but has to be
    // drawn after the scares, so the drawing order cannot simply follow the list.
    overlay.marks = {{1, "scare", "Whisper", {1, 1}},     {2, "key", "key 1", {1, 1}}, {3, "scare", "Whisper", {1.3f, 1}},
                     {4, "scare", "Whisper", {1.1f, 1.2f}}, {5, "scare", "Whisper", {3, 3}}};
    const std::string svg = cabin::map::DrawMapSvg(plan, &overlay);
    // Merging concerns the labels alone: the four scares keep their own marks.
    EXPECT_EQ(Occurrences(svg, "class=\"mark scare\""), 4u);
    EXPECT_EQ(Occurrences(svg, ">Whisper ×3</text>"), 1u);
    // The closing tag right after the name keeps the "×3" label out of this count.
    EXPECT_EQ(Occurrences(svg, ">Whisper</text>"), 1u) << "the one far off is labelled on its own";
    // SVG paints later elements over earlier ones, so being on top means that the first key mark
    // comes after the last scare mark in the text.
    EXPECT_GT(svg.find("class=\"mark key\""), svg.rfind("class=\"mark scare\""));
}

// A camera's cone ends at the first wall standing in its view; a low wall, a wall behind it and
// the wall it is fixed in hide nothing.
TEST(FloorPlan, ACamerasViewStopsAtTheFirstWallInIt) {
    using cabin::map::Footprint;
    using cabin::map::Point;
    // A wall 4 m wide across the view and 0.2 m thick, centred on z, so the face towards a camera
    // at the origin is 0.1 m nearer than z. The corners go round the outline in order, as a
    // footprint's do. The top is the height that decides whether the camera looks over it.
    auto wall = [](float z, float top) {
        Footprint f;
        f.kind = ShapeKind::Wall;
        f.corners = {Point{-2, z - 0.1f}, Point{2, z - 0.1f}, Point{2, z + 0.1f}, Point{-2, z + 0.1f}};
        f.top = top;
        return f;
    };
    struct Case {
        const char* what;
        std::vector<Footprint> walls;
        float yaw;
        Point at;
        float farthest;  // of the cone's points from the camera
    };
    // The cone is 40 degrees wide, so its edge rays run 20 degrees off the axis and are the
    // longest when a flat wall stops them. For the wall at 2 m the face is at 1.9 and the edge
    // reaches 1.9 / cos 20 = 2.02 m; for the one at 1 m it is 0.9 / cos 20 = 0.96 m. There the ray
    // is 0.69 m off the axis at most, well within the wall's 2 m on either side. Where nothing
    // hides the view, the full range of 4 is expected.
    const std::vector<Case> cases = {
        {"a wall 2 m ahead", {wall(2, 2.5f)}, 0, {0, 0}, 1.9f / std::cos(0.0174533f * 20)},
        {"the nearer of two walls", {wall(3, 2.5f), wall(1, 2.5f)}, 0, {0, 0}, 0.9f / std::cos(0.0174533f * 20)},
        {"a low wall is looked over", {wall(2, 1.0f)}, 0, {0, 0}, 4},
        {"a wall behind the camera", {wall(-1, 2.5f)}, 0, {0, 0}, 4},
        {"the wall the camera is fixed in", {wall(0, 2.5f)}, 0, {0, 0.05f}, 4},
    };
    for (const Case& c : cases) {
        cabin::map::FloorPlan plan;
        plan.shapes = c.walls;
        cabin::map::Place camera;
        camera.kind = "camera";
        camera.at = c.at;
        camera.yaw = c.yaw;
        // The angle and the range are what the expected lengths in the cases are worked out from;
        // changing either means changing those too.
        camera.fieldOfView = 40;
        camera.range = 4;
        const auto cone = cabin::map::ViewCone(plan, camera);
        // Fewer than three points enclose no area, and the loop below would then measure something
        // that is not a cone.
        ASSERT_GE(cone.size(), 3u) << c.what;
        float farthest = 0;
        for (const Point& p : cone) farthest = std::max(farthest, std::hypot(p.x - c.at.x, p.z - c.at.z));
        EXPECT_NEAR(farthest, c.farthest, 0.02f) << c.what;
    }
}

// The path begins where the play set first stands the player (not with a jump from where the
// rig waited), and a player caught in the pit is drawn in it, not where the death camera looks
// from; two devices hearing the same two knocks make "knock ×2".
TEST(MapSvg, ThePathStartsWherePlacedAndTheCaughtPlayerIsInThePit) {
    Hut hut;
    Runtime::Scope scope(hut.rt);
    const auto plan = cabin::map::ReadFloorPlan(*hut.scene);
    std::string replayText = R"({"t":"header","format":"cabin-replay","version":1,"scene":"Hut"})"
                             "\n";
    double t = 0;
    // Writes a head position at the current time and moves the clock on by a tenth, so the lines
    // come out in time order, which the parser insists on.
    auto sample = [&](float x, float z) {
        replayText += R"({"t":"sample","time":)" + std::to_string(t) + R"(,"head":{"p":[)" + std::to_string(x) + ",1.6," +
                      std::to_string(z) + "]}}\n";
        t += 0.1;
    };
    // The clock already stands at the next sample, so 0.05 less puts the event halfway between the
    // last sample and the next one. Events written in a row get the same time: the four knocks all
    // happen at 1.55.
    auto event = [&](const std::string& fields) {
        replayText += R"({"t":"event","time":)" + std::to_string(t - 0.05) + "," + fields + "}\n";
    };
    // From here to the first placed point at (2, 1) is about 2.24 m, which would be drawn as a
    // jump if the waiting samples were kept in the path.
    for (int i = 0; i < 5; ++i) sample(0, 0);  // the rig waits at the origin
    // Eleven points, from (2, 1) to (6, 2.6), each about 0.43 m from the one before. They make the
    // ten steps counted below.
    for (int i = 0; i <= 10; ++i) sample(2 + 0.4f * i, 1 + 0.16f * i);  // placed, then walks to the pit's edge
    // The devices alternate, so one knock heard twice has to be told from a second knock: the same
    // moment from the other device is dropped, while a repeat from the same device counts. Four
    // events thus leave two marks.
    event(R"("device":"actor","kind":"knock","at":[6,1.6,2.6])");
    event(R"("device":"director","kind":"knock","at":[6,1.6,2.6])");
    event(R"("device":"actor","kind":"knock","at":[6,1.6,2.6])");
    event(R"("device":"director","kind":"knock","at":[6,1.6,2.6])");
    // The view is 2 m away in z from the pit's centre at (7, 3). The end event below carries this
    // same place, so the mark can land in the pit only if it is moved there.
    sample(7, 1.0f);  // the death camera's view
    event(R"("device":"actor","kind":"end","result":"ActorLost","at":[7,1.6,1.0])");
    sample(7, 1.0f);
    std::istringstream in(replayText);
    cabin::replay::Replay replay;
    std::string error;
    ASSERT_TRUE(cabin::replay::ParseReplay(in, "lost.jsonl", replay, error)) << error;
    const auto overlay = cabin::replay::OverlayOf(replay, std::nullopt);
    const std::string svg = cabin::map::DrawMapSvg(plan, &overlay);

    EXPECT_EQ(Occurrences(svg, "class=\"jump\""), 0u) << "neither the placement nor the death camera is drawn as a walk's jump";
    EXPECT_EQ(Occurrences(svg, "class=\"step\""), 10u);
    EXPECT_EQ(Occurrences(svg, ">knock ×2</text>"), 1u);
    EXPECT_EQ(Occurrences(svg, "class=\"mark knock\""), 2u);

    std::smatch pit, caught;
    // The points attribute stands before the class in the element, so the match gives a place
    // inside the pit's polygon and the search back from it finds where that polygon begins.
    ASSERT_TRUE(std::regex_search(svg, pit, std::regex("class=\"death\"[^>]*>")));
    const std::string pitPolygon = svg.substr(svg.rfind("<polygon points=\"", pit.position(0)));
    std::regex number("(-?[0-9.]+),(-?[0-9.]+)");
    double cx = 0, cy = 0;
    int corners = 0;
    // 17 is the length of <polygon points=" and so the offset of the first coordinate; the list
    // runs to the next quote.
    const std::string points = pitPolygon.substr(17, pitPolygon.find('"', 17) - 17);
    for (auto it = std::sregex_iterator(points.begin(), points.end(), number); it != std::sregex_iterator(); ++it, ++corners)
        cx += std::stod((*it)[1]), cy += std::stod((*it)[2]);
    ASSERT_EQ(corners, 4);
    ASSERT_TRUE(std::regex_search(svg, caught, std::regex("class=\"mark lost\"><title>[^<]*</title><circle cx=\"([-0-9.]+)\" cy=\"([-0-9.]+)\"")));
    // The mean of the four corners is the pit's centre in the picture's own units. The death view
    // shares the centre's x, so it is the check of y that tells the pit from the place in the
    // event.
    EXPECT_NEAR(std::stod(caught[1]), cx / 4, 1.0);
    EXPECT_NEAR(std::stod(caught[2]), cy / 4, 1.0);
}

// Merging repeated moments finds the first one of a label nearby among a few neighbours: many
// marks, each of many labels fired again and again in its own place, and each label once.
TEST(MapSvg, ManyRepeatedMarksMergeIntoOneLabelEach) {
    // The plan has no shapes and is given its extent by hand, so that the marks, which reach x and
    // z 57, lie within it.
    cabin::map::FloorPlan plan;
    plan.max = {60, 60};
    cabin::map::MapOverlay overlay;
    overlay.path = {{0.0, {0, 0}, 0}, {1.0, {0.5f, 0}, 0}};
    // 400 spots on a 20 by 20 grid 3 m apart, 100 marks on each: 40,000 in all. A label is shared
    // by every 40th spot, two rows or 6 m away, so merging by name alone would join ten spots into
    // one. The repeats stray by 0.06 m at most in x and 0.04 m in z.
    constexpr int cSpots = 400, cRepeats = 100;
    // The rounds are the outer loop, so two marks of the same spot are 400 entries apart in the
    // list. Comparing a mark with just the one before it would merge nothing.
    for (int r = 0; r < cRepeats; ++r)
        for (int spot = 0; spot < cSpots; ++spot)
            overlay.marks.push_back({0.5, "scare", "S" + std::to_string(spot % 40),
                                     {3.0f * (spot % 20) + 0.01f * (r % 7), 3.0f * (spot / 20) + 0.01f * (r % 5)}});
    const std::string svg = cabin::map::DrawMapSvg(plan, &overlay);
    EXPECT_EQ(Occurrences(svg, "class=\"mark scare\""), size_t(cSpots) * cRepeats);
    EXPECT_EQ(Occurrences(svg, " ×100</text>"), size_t(cSpots));
    EXPECT_EQ(Occurrences(svg, ">S7 ×100</text>"), size_t(cSpots / 40));
}

// The game's own cabin: every collider footprint, door, key place and camera is drawn once, and
// each room's name sits on its own floor, clear of the other rooms.
TEST(MapSvg, TheAuthoredCabinDrawsEachPieceOnceAndNamesEachRoomOnItsOwnFloor) {
    Runtime rt({.name = "map", .contentRoot = testing_support::GameContent(), .echoLog = false});
    Runtime::Scope scope(rt);
    Scene* scene = rt.GetSceneManager().LoadScene("Cabin");
    ASSERT_NE(scene, nullptr);
    const auto plan = cabin::map::ReadFloorPlan(*scene);
    const std::string svg = cabin::map::DrawMapSvg(plan);
    // The number of footprints is taken from the plan, so the scene can gain or lose a collider
    // without breaking this. The doors, keys, cameras and exit below are fixed numbers, and a
    // change of those in the scene has to be made here as well.
    EXPECT_EQ(Occurrences(svg, "class=\"wall\""), plan.Count(ShapeKind::Wall));
    EXPECT_EQ(Occurrences(svg, "class=\"floor\""), plan.Count(ShapeKind::Floor));
    EXPECT_EQ(Occurrences(svg, "class=\"furniture\""), plan.Count(ShapeKind::Furniture));
    EXPECT_EQ(Occurrences(svg, "class=\"death\""), 1u);
    EXPECT_EQ(Occurrences(svg, "class=\"door\""), 3u);
    EXPECT_EQ(Occurrences(svg, "class=\"key\""), 11u);
    EXPECT_EQ(Occurrences(svg, "class=\"camera\""), 6u);
    EXPECT_EQ(Occurrences(svg, "class=\"exit\""), 1u);
    EXPECT_EQ(plan.Count("padlock"), 2u) << "the kitchen's and the bedroom's";
    EXPECT_EQ(Occurrences(svg, "class=\"padlock\""), 0u) << "no door is locked before a game";
    EXPECT_EQ(Occurrences(svg, ">kit (torch, map)</text>"), 1u);
    EXPECT_EQ(Occurrences(svg, "class=\"kit\""), 1u) << "the crate the kit lies on";
    cabin::map::MapOverlay locked;
    // The flag goes with the list: an empty list of locked doors can mean that all are open or
    // that nothing is known of them. Locking one of the two doors that have a padlock has to draw
    // that padlock and not the other.
    locked.hasDoorStates = true;
    locked.lockedDoors = {"Kitchen"};
    EXPECT_EQ(Occurrences(cabin::map::DrawMapSvg(plan, &locked), "class=\"padlock\""), 1u);

    // The picture holds the building and what stands around it; the grounds' floor runs on past
    // its edge.
    std::smatch size;
    ASSERT_TRUE(std::regex_search(svg, size, std::regex("width=\"([0-9.]+)\" height=\"([0-9.]+)\"")));
    // The bounds for the corners: the full height, but the width less 230, so a corner farther
    // right than that counts as outside the map.
    const double mapRight = std::stod(size[1]) - 230, height = std::stod(size[2]);
    bool floorPastTheEdge = false;
    const std::regex polygon("<polygon points=\"([^\"]*)\" class=\"(floor|wall|furniture)\"");
    const std::regex corner("(-?[0-9.]+),(-?[0-9.]+)");
    for (auto it = std::sregex_iterator(svg.begin(), svg.end(), polygon); it != std::sregex_iterator(); ++it) {
        const std::string points = (*it)[1], kind = (*it)[2];
        for (auto c = std::sregex_iterator(points.begin(), points.end(), corner); c != std::sregex_iterator(); ++c) {
            const double x = std::stod((*c)[1]), y = std::stod((*c)[2]);
            const bool inside = x >= 0 && x <= mapRight && y >= 0 && y <= height;
            // One floor corner beyond the bounds is enough, whereas the walls and the furniture
            // must have every corner within them.
            if (kind == "floor") floorPastTheEdge |= !inside;
            else EXPECT_TRUE(inside) << kind << " at " << x << "," << y;
        }
    }
    EXPECT_TRUE(floorPastTheEdge) << "the empty ground is cropped";

    struct Box {
        // Starts inside out, with the least values huge and the greatest ones hugely negative, so
        // the first corner sets all four. Until then it holds no point, so a room without a floor
        // fails the check below instead of passing unseen.
        float x0 = 1e9f, z0 = 1e9f, x1 = -1e9f, z1 = -1e9f;
        // The comparisons are strict: a point on the line shared by two adjoining floors is held
        // by neither.
        bool Holds(cabin::map::Point p) const { return p.x > x0 && p.x < x1 && p.z > z0 && p.z < z1; }
    };
    std::map<std::string, Box> floors;
    for (const auto& f : plan.shapes)
        if (f.kind == ShapeKind::Floor)
            for (const auto& c : f.corners) {
                // A room with several floor pieces gets one box around them all, as the first use
                // of a name makes an empty box and the later ones widen it.
                Box& b = floors[f.room];
                b = {std::min(b.x0, c.x), std::min(b.z0, c.z), std::max(b.x1, c.x), std::max(b.z1, c.z)};
            }
    ASSERT_EQ(plan.rooms.size(), 7u);  // the grounds and six rooms
    for (const auto& room : plan.rooms) {
        EXPECT_TRUE(floors[room.name].Holds(room.centre)) << room.name;
        const Box& own = floors[room.name];
        for (const auto& [other, box] : floors) {
            // A floor box that takes in the whole of this room's, as ground under the building
            // does, necessarily holds its centre too, so it is left out of the check.
            const bool around = box.x0 <= own.x0 && box.z0 <= own.z0 && box.x1 >= own.x1 && box.z1 >= own.z1;
            if (other != room.name && !around) {
                EXPECT_FALSE(box.Holds(room.centre)) << room.name << " is named inside " << other;
            }
        }
    }
}

// Three samples and four events in time order, with the events between the samples. The front door
// is locked in the first two samples and open in the third, the key's index counts from 0, and the
// scare's name holds characters that would break the SVG if written as they are. The tests below
// rely on these times and counts.
const char* cReplay =
    R"({"t":"header","format":"cabin-replay","version":1,"scene":"Hut"}
{"t":"sample","time":0.0,"head":{"p":[1,1.7,1],"yaw":0},"doors":[{"id":"Front","locked":true}]}
{"t":"event","time":0.05,"device":"actor","kind":"state","state":"GameLoop","at":[1,1.7,1]}
{"t":"sample","time":0.1,"head":{"p":[1.5,1.7,1],"yaw":90},"doors":[{"id":"Front","locked":true}]}
{"t":"event","time":0.15,"device":"actor","kind":"key","index":0,"at":[1.5,1.7,1]}
{"t":"sample","time":0.2,"head":{"p":[2,1.7,1.5],"yaw":45},"doors":[{"id":"Front","locked":false}]}
{"t":"event","time":0.22,"device":"actor","kind":"scare","name":"Flicker <lights> & fog","at":[2,1.7,1.5]}
{"t":"event","time":0.3,"device":"actor","kind":"end","result":"ActorWon","at":[2,1.7,1.5]}
)";

TEST(Replay, ReadsBackAndDrawsThePathTheMomentsAndTheDoorsAtAMoment) {
    std::istringstream in(cReplay);
    cabin::replay::Replay replay;
    std::string error;
    ASSERT_TRUE(cabin::replay::ParseReplay(in, "run.jsonl", replay, error)) << error;
    EXPECT_EQ(replay.samples.size(), 3u);
    EXPECT_EQ(replay.events.size(), 4u);

    auto whole = cabin::replay::OverlayOf(replay, std::nullopt);
    ASSERT_EQ(whole.path.size(), 3u);
    EXPECT_FLOAT_EQ(whole.path[2].at.x, 2);
    EXPECT_FLOAT_EQ(whole.path[2].at.z, 1.5f);
    // The four events less the state change leave the key, the scare and the end, in that order.
    // The key's index 0 becomes "key 1" in its label.
    ASSERT_EQ(whole.marks.size(), 3u) << "state changes are not marked on the map";
    EXPECT_EQ(whole.marks[0].label, "key 1");
    EXPECT_EQ(whole.marks[2].kind, "won");
    EXPECT_TRUE(whole.lockedDoors.empty());

    // At 0.12 the samples of 0.0 and 0.1 have happened and of the events just the state change at
    // 0.05, which has no mark. The door is still locked, as the latest sample by then says; the
    // whole replay above ends with it open.
    auto early = cabin::replay::OverlayOf(replay, 0.12);
    EXPECT_EQ(early.path.size(), 2u);
    EXPECT_EQ(early.marks.size(), 0u);
    EXPECT_EQ(early.lockedDoors, std::vector<std::string>{"Front"});

    Hut hut;
    Runtime::Scope scope(hut.rt);
    const std::string svg = cabin::map::DrawMapSvg(cabin::map::ReadFloorPlan(*hut.scene), &whole);
    EXPECT_EQ(Occurrences(svg, "class=\"step\""), whole.path.size() - 1) << "one segment between each two samples";
    EXPECT_NE(svg.find("Flicker &lt;lights&gt; &amp; fog"), std::string::npos) << "names are escaped";
    EXPECT_NE(svg.find("class=\"player\""), std::string::npos);
}

TEST(Replay, ABrokenFileNamesItsLine) {
    // Names no scene, and the cases that go on after it expect an error from a later line, so a
    // header without a scene has to be accepted.
    const std::string header = R"({"t":"header","format":"cabin-replay","version":1})";
    const std::string sample = R"({"t":"sample","time":1,"head":{"p":[0,1.7,0]}})";
    struct Case {
        std::string text;
        const char* error;
    };
    // Lines are counted from 1 with blank ones included, and 0 stands for a file without any. A
    // broken last line is called cut off if no line break follows it; the 1e400 case ends in one
    // and is reported as bad JSON instead. 1e39 fits a double but not a float, so it fails as a
    // position, whereas 1e400 is too large even for a double. The last case is 70000 spaces and
    // two braces, 70002 bytes.
    const Case cases[] = {
        {"", "run.jsonl:0: empty file"},
        {R"({"t":"sample"})", "run.jsonl:1: not a replay"},
        {R"({"t":"header","format":"cabin-replay","version":9})", "run.jsonl:1: replay version 9"},
        {header + "\n" + sample + "\n" + R"({"t":"sample","time":2,"head":{"p":[0,1.7,0]})", "run.jsonl:3: the last line is cut off"},
        {header + "\n[1,2]\n" + sample, "run.jsonl:2: not a JSON object"},
        {header + "\n" + R"({"t":"event","kind":"key"})", "run.jsonl:2: an event without a time"},
        {header + "\n" + R"({"t":"sample","time":1})", "run.jsonl:2: a sample without the head's position"},
        {header + "\n" + R"({"t":"event","time":1})", "run.jsonl:2: an event without a kind"},
        {header + "\n" + sample + "\n" + R"({"t":"sample","time":0.5,"head":{"p":[0,1.7,0]}})",
         "run.jsonl:3: time runs backwards"},
        {header + "\n" + R"({"t":"frame","time":1})", "run.jsonl:2: unknown line type \"frame\""},
        {R"({"t":5})", "run.jsonl:1: not a replay"},
        {R"({"t":"header","format":"cabin-replay","version":"1"})", "run.jsonl:1: replay version \"1\""},
        {"\n\n\n", "run.jsonl:3: no header line, only blank lines"},
        {header + "\n" + R"({"t":"sample","time":1,"head":5})", "run.jsonl:2: a sample without the head's position"},
        {header + "\n" + R"({"t":"sample","time":1,"head":{"p":[1e39,1.7,-1e39]}})", "run.jsonl:2: a sample without the head's position"},
        {header + "\n" + R"({"t":"sample","time":1e400,"head":{"p":[0,1.7,0]}})" + "\n", "run.jsonl:2: not a JSON object"},
        {header + "\n" + R"({"t":"sample","time":-1,"head":{"p":[0,1.7,0]}})", "run.jsonl:2: a time of -1"},
        {header + "\n" + std::string(70000, ' ') + "{}", "run.jsonl:2: a line of 70002 bytes"},
    };
    for (const Case& c : cases) {
        std::istringstream in(c.text);
        cabin::replay::Replay replay;
        std::string error;
        EXPECT_FALSE(cabin::replay::ParseReplay(in, "run.jsonl", replay, error)) << c.text;
        // rfind with position 0 can match just at the start, so this asks that the error begins
        // with the expected text and leaves the rest of the message free.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
    }
}

// Fields of the wrong type or size are read as missing: nothing throws, overflows or draws inf.
TEST(Replay, OddFieldsDrawAsMissingNeverAsGarbage) {
    // The key's index is the largest int, so adding 1 for its label would overflow. The last line
    // has no line break but is complete JSON, and has to be read rather than refused as cut off.
    std::istringstream in(R"({"t":"header","format":"cabin-replay","version":1}
{"t":"sample","time":1,"head":{"p":[0,1.7,0],"yaw":"north"},"doors":[5,{"id":7,"locked":"yes"}]}
{"t":"event","time":2,"kind":"key","index":2147483647,"at":[1,0,1]}
{"t":"event","time":3,"kind":"door","locked":"no","door":9,"at":[1,0,1]}
{"t":"event","time":4,"kind":"scare","name":[1],"at":[1e39,0,1]}
{"t":"event","time":5,"kind":"end","result":1,"at":[0,0,0]})");
    cabin::replay::Replay replay;
    std::string error;
    ASSERT_TRUE(cabin::replay::ParseReplay(in, "odd.jsonl", replay, error)) << error;
    const auto overlay = cabin::replay::OverlayOf(replay, std::nullopt);
    Hut hut;
    Runtime::Scope scope(hut.rt);
    const std::string svg = cabin::map::DrawMapSvg(cabin::map::ReadFloorPlan(*hut.scene), &overlay);
    EXPECT_EQ(svg.find("inf"), std::string::npos);
    EXPECT_EQ(svg.find("nan"), std::string::npos);
    EXPECT_EQ(overlay.marks.size(), 2u) << "the key and the end; the scare's place is garbage and the door is not unlocked";
}

TEST(Replay, FilesThatAreNoReplayFileAreRefusedUnread) {
    std::string error;
    cabin::replay::Replay replay;
    // The device yields zeros without end, so the kind of file has to be checked before reading: a
    // reader looking for the end of a line here would not come back.
    EXPECT_FALSE(cabin::replay::ReadReplay("/dev/zero", replay, error));
    EXPECT_EQ(error, "/dev/zero: not a regular file, expected a replay file");
}

// A scripted run: both autopilots walk the lobby to PreScenario with the recorder on.
TEST(Replay, ARecordedLobbyHoldsItsStatesInOrderAndSamplesTenTimesASecond) {
    // The process id keeps runs at the same time out of each other's folder. The folder is removed
    // first as well, since what an earlier run left in it would make the pair returning players,
    // and their states would differ from those expected below.
    const auto folder = std::filesystem::temp_directory_path() / ("cabin-replay-test-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    cabin::play::PlaySettings settings;
    settings.content = std::filesystem::path(CABIN_SOURCE_DIR) / "content";
    settings.userData = folder;
    settings.record = folder / "replay.jsonl";
    std::FILE* quiet = std::fopen("/dev/null", "w");
    {
        // The inner block ends the session before its output file is closed and before the replay
        // is read back, so the recorder is done with the file by then.
        cabin::play::PlaySession session(settings, quiet);
        std::string error;
        ASSERT_TRUE(session.Start(error)) << error;
        // The limit on frames turns a lobby that gets stuck into a failed check instead of a test
        // that hangs.
        for (int frame = 0; frame < 20000 && !session.BothIn(GameState::PreScenario); ++frame) session.Step();
        ASSERT_TRUE(session.BothIn(GameState::PreScenario));
    }
    std::fclose(quiet);

    cabin::replay::Replay replay;
    std::string error;
    ASSERT_TRUE(cabin::replay::ReadReplay(settings.record, replay, error)) << error;
    // The fallback of 0 differs from the expected 1, so a header without a seed fails too.
    EXPECT_EQ(replay.header.value("seed", 0), 1);
    std::vector<std::string> actor, director;
    for (const auto& e : replay.events)
        if (e["kind"] == "state") (e["device"] == "actor" ? actor : director).push_back(e["state"]);
    EXPECT_EQ(actor, (std::vector<std::string>{"Warning", "JoinRoom", "PreScenario"}));
    EXPECT_EQ(director, (std::vector<std::string>{"Warning", "HowToPlay", "JoinRoom", "PreScenario"}));

    ASSERT_GT(replay.samples.size(), 10u);
    const double last = replay.events.back()["time"].get<double>();
    // One sample per tenth of a second up to the last event: a last event at 60 s asks for 600
    // samples, give or take two for the start and the end.
    EXPECT_NEAR(static_cast<double>(replay.samples.size()), last / 0.1, 2.0);
    for (size_t i = 1; i < replay.samples.size(); ++i) {
        const double gap = replay.samples[i]["time"].get<double>() - replay.samples[i - 1]["time"].get<double>();
        // A sample falls on a frame and not exactly on the tenth, so a gap may be off by up to
        // 0.02 s. The count above could still be right with a pause and a burst that cancel out;
        // this rules that out.
        EXPECT_GT(gap, 0.08);
        EXPECT_LT(gap, 0.12);
    }
    std::filesystem::remove_all(folder);
}

}  // namespace
