/*
 * Exercises physics through the calls scripts make: ray, sphere and overlap queries, trigger and
 * collision messages, forces, fixed steps and the copying of transforms into the physics world.
 * The tests build small scenes, often with the fixture's Box, advance them with rt.Step or rt.Run,
 * and then read query hits, poses or the messages gathered by a MessageLog. The order of moves and
 * queries matters: a frame's first query settles the poses that later ones see, until
 * Physics::SyncTransforms or the next frame brings newer ones. Tests that loop over several rules
 * destroy their objects after each pass, so that one case cannot disturb the next.
 */
#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "platform/core/Time.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Physics.h"

using namespace platform;
using engine_test::EngineTest;
using engine_test::MessageLog;

namespace {

TEST_F(EngineTest, RaycastHitsNearestColliderOfTheMaskWithItsNormal) {
    // Box takes a name, a centre, a size and a layer. This one is centred at z = 5 and one unit
    // deep, so its front face is at 4.5.
    Box("Near", {0, 0, 5}, {2, 2, 1}, 3);
    Box("Far", {0, 0, 10}, {2, 2, 1}, 4);
    Box("Behind", {0, 0, -5}, {2, 2, 1}, 4);
    // A mask has one bit for each layer. With all bits set the nearer box wins; with bit 4 alone
    // the ray passes through Near and meets Far at 10 - 0.5 = 9.5; nothing is on layer 5. The box
    // behind the origin shares Far's layer and must not be found.
    struct Case {
        int mask;
        const char* expected;
        float distance;
    } cases[] = {{~0, "Near", 4.5f}, {1 << 4, "Far", 9.5f}, {1 << 5, nullptr, 0}};
    for (const Case& c : cases) {
        RaycastHit hit;
        const bool got = Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 100, c.mask);
        if (!c.expected) {
            EXPECT_FALSE(got) << c.mask;
            continue;
        }
        ASSERT_TRUE(got) << c.mask;
        EXPECT_EQ(hit.collider->gameObject().name(), c.expected);
        EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
        // The ray starts at the origin and runs along +z, so the hit point's z equals the
        // distance.
        EXPECT_NEAR(hit.point.z, c.distance, 1e-3f);
        EXPECT_NEAR(hit.normal.z, -1.0f, 1e-4f);
    }
    // Too short, and a rotated surface.
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 4.0f));
    auto* slope = Box("Slope", {0, -3, 0}, {4, 1, 4});
    slope->transform().SetRotation(Math::Euler(0, 0, 45));
    RaycastHit hit;
    // Mask 1 is layer 0 alone, where Box puts an object that is given no layer.
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, -1, 0}, hit, 10, 1));
    EXPECT_EQ(hit.collider->gameObject().name(), "Slope");
    EXPECT_NEAR(glm::length(hit.normal), 1.0f, 1e-4f);
    // A top face tilted by 45 degrees has a unit normal whose y is cos 45°, the square root of one
    // half.
    EXPECT_NEAR(hit.normal.y, std::sqrt(0.5f), 1e-3f);
}

// The trigger volume fills z from 2 to 4 and the solid wall z from 7 to 9, so each query shows by
// its hit whether triggers were counted.
TEST_F(EngineTest, QueriesSkipTriggersWhenAskedAndSeeSphereOverlaps) {
    auto* volume = Box("Volume", {0, 0, 3}, {2, 2, 2});
    volume->GetComponent<BoxCollider>()->SetTrigger(true);
    Box("Wall", {0, 0, 8}, {2, 2, 2});
    RaycastHit hit;
    // Without the last argument a query counts triggers as well, so the volume hides the wall.
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.collider->gameObject().name(), "Volume");
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 100, -1, QueryTriggerInteraction::Ignore));
    EXPECT_EQ(hit.collider->gameObject().name(), "Wall");
    EXPECT_EQ(Physics::RaycastAll({0, 0, 0}, {0, 0, 1}).size(), 2u);

    ASSERT_TRUE(Physics::SphereCast({0, 0, 0}, 0.5f, {0, 0, 1}, hit, 100, -1, QueryTriggerInteraction::Ignore));
    EXPECT_EQ(hit.collider->gameObject().name(), "Wall");
    // The distance is how far the sphere's centre travels until its surface touches: the wall's
    // face at 7 less the radius of 0.5.
    EXPECT_NEAR(hit.distance, 6.5f, 0.05f);

    // The point z = 5.5 is 1.5 from both the volume and the wall, so a radius of 1.6 reaches them
    // and one of 0.4 does not.
    EXPECT_TRUE(Physics::CheckSphere({0, 0, 5.5f}, 1.6f));
    EXPECT_FALSE(Physics::CheckSphere({0, 0, 5.5f}, 0.4f));
    // The sphere sits at the centre of the volume, so only the Ignore flag can make this false.
    EXPECT_FALSE(Physics::CheckSphere({0, 0, 3}, 0.5f, -1, QueryTriggerInteraction::Ignore));
    auto all = Physics::OverlapSphere({0, 0, 5.5f}, 2.0f);
    EXPECT_EQ(all.size(), 2u);
    EXPECT_TRUE(Physics::OverlapSphere({0, 0, 5.5f}, 2.0f, 1 << 7).empty());
}

TEST_F(EngineTest, DisabledOrDeactivatedCollidersLeaveTheWorld) {
    auto* wall = Box("Wall", {0, 0, 5}, {2, 2, 1});
    EXPECT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}));
    // No frame runs between this and the next ray: switching a collider off takes effect at once,
    // unlike a move.
    wall->GetComponent<BoxCollider>()->SetEnabled(false);
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}));
    wall->GetComponent<BoxCollider>()->SetEnabled(true);
    wall->SetActive(false);
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}));
    wall->SetActive(true);
    // Begins a new frame, so the ray below is its first query and settles the wall's pose at z =
    // 5.
    rt.Step();
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    wall->transform().SetPosition({0, 0, 7});
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);  // queries see poses as of the frame's first query
    Physics::SyncTransforms();
    // After the sync the same ray sees the wall at z = 7, its front face at 6.5.
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_NEAR(hit.distance, 6.5f, 1e-3f);
    wall->transform().SetPosition({0, 0, 8});
    rt.Step();  // and from the next frame on
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_NEAR(hit.distance, 7.5f, 1e-3f);
}

// Plain pointers that do not keep the objects alive. Once a test destroys the volume or the mover,
// that pointer and its log must not be used again.
struct TriggerScene {
    GameObject* volume;
    GameObject* mover;
    MessageLog* volumeLog;
    MessageLog* moverLog;
};

// Builds a trigger box two units wide at the origin and a small sphere well outside it at x = -5.
// Only the mover has a Rigidbody, and without one on either side the pair would send no messages.
TriggerScene MakeTriggerScene() {
    TriggerScene s;
    s.volume = GameObject::Create("Volume");
    s.volume->AddComponent<BoxCollider>()->SetTrigger(true);
    s.volume->GetComponent<BoxCollider>()->SetSize({2, 2, 2});
    s.volumeLog = s.volume->AddComponent<MessageLog>();
    s.mover = GameObject::Create("Mover");
    s.mover->transform().SetPosition({-5, 0, 0});
    s.mover->AddComponent<SphereCollider>()->SetRadius(0.25f);
    auto* body = s.mover->AddComponent<Rigidbody>();
    // A kinematic body ignores gravity, so the mover stays exactly where a test puts it.
    body->SetKinematic(true);
    s.moverLog = s.mover->AddComponent<MessageLog>();
    return s;
}

TEST_F(EngineTest, TriggerReportsEnterAndExitForAMovingBody) {
    TriggerScene s = MakeTriggerScene();
    rt.Run(3);
    EXPECT_TRUE(s.volumeLog->lines.empty());
    s.mover->transform().SetPosition({0, 0, 0});
    rt.Run(3);
    // Comparing the whole list also proves that staying inside for several frames does not repeat
    // the enter message.
    EXPECT_EQ(s.volumeLog->lines, (std::vector<std::string>{"TriggerEnter:Mover"}));
    EXPECT_EQ(s.moverLog->lines, (std::vector<std::string>{"TriggerEnter:Volume"}));
    s.mover->transform().SetPosition({5, 0, 0});
    rt.Run(3);
    EXPECT_EQ(s.volumeLog->lines, (std::vector<std::string>{"TriggerEnter:Mover", "TriggerExit:Mover"}));
    EXPECT_EQ(s.moverLog->Count("TriggerExit:Volume"), 1);
}

// A body that disappears while inside must still produce an exit, or the volume would go on
// counting it as present.
TEST_F(EngineTest, TriggerReportsExitWhenTheBodyInsideGoesAway) {
    enum class How { Destroy, Deactivate, DisableCollider };
    for (How how : {How::Destroy, How::Deactivate, How::DisableCollider}) {
        TriggerScene s = MakeTriggerScene();
        // Inside the volume, which reaches from -1 to 1 on x.
        s.mover->transform().SetPosition({0.5f, 0, 0});
        rt.Run(3);
        ASSERT_EQ(s.volumeLog->Count("TriggerEnter:Mover"), 1);
        switch (how) {
            case How::Destroy: Object::Destroy(s.mover); break;
            case How::Deactivate: s.mover->SetActive(false); break;
            case How::DisableCollider: s.mover->GetComponent<SphereCollider>()->SetEnabled(false); break;
        }
        rt.Run(3);
        EXPECT_EQ(s.volumeLog->Count("TriggerExit:Mover"), 1) << static_cast<int>(how);
        if (how == How::DisableCollider) {
            // The collider's own object is still active: it hears the exit too.
            EXPECT_EQ(s.moverLog->Count("TriggerExit:Volume"), 1);
            // The mover has not moved, so switching its collider back on inside the volume counts
            // as a fresh enter, the second in this log.
            s.mover->GetComponent<SphereCollider>()->SetEnabled(true);
            rt.Run(2);
            EXPECT_EQ(s.volumeLog->Count("TriggerEnter:Mover"), 2);
        }
        Object::DestroyImmediate(s.volume);
        // In the Destroy case the mover is already gone, and its pointer must not be used again.
        if (how != How::Destroy) Object::DestroyImmediate(s.mover);
        rt.Run(1);
    }
}

TEST_F(EngineTest, TriggerWithoutAnyBodyStaysSilent) {
    auto* volume = Box("Volume", {0, 0, 0}, {2, 2, 2});
    volume->GetComponent<BoxCollider>()->SetTrigger(true);
    auto* log = volume->AddComponent<MessageLog>();
    // Spans x from 0 to 1 and so overlaps the volume, but neither object has a Rigidbody.
    Box("Static", {0.5f, 0, 0}, {1, 1, 1});
    rt.Run(3);
    EXPECT_TRUE(log->lines.empty());
}

TEST_F(EngineTest, KinematicBodyFollowsItsTransform) {
    auto* go = GameObject::Create("Hand");
    go->AddComponent<SphereCollider>()->SetRadius(0.5f);
    auto* body = go->AddComponent<Rigidbody>();
    body->SetKinematic(true);
    rt.Run(2);
    go->transform().SetPosition({3, 1, 2});
    rt.Run(2);
    // The comparison is exact: the simulation must not write even a slightly rounded pose back to
    // a kinematic body's transform.
    EXPECT_EQ(go->transform().position(), Vec3(3, 1, 2));  // gravity does not move it
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({3, 1, -5}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.collider->gameObject().name(), "Hand");
    // From z = -5 to the near side of the sphere at 2 - 0.5 = 1.5.
    EXPECT_NEAR(hit.distance, 6.5f, 1e-3f);

    // A kinematic body pushes a dynamic one out of its way.
    auto* ball = GameObject::Create("Ball");
    ball->transform().SetPosition({0, 0, 0});
    ball->AddComponent<SphereCollider>()->SetRadius(0.5f);
    // Without gravity, only the hand's push can move the ball.
    ball->AddComponent<Rigidbody>()->SetUseGravity(false);
    go->transform().SetPosition({-2, 0, 0});
    rt.Run(2);
    for (int i = 0; i < 60; ++i) {
        // Sixty moves of 0.05 carry the hand from x = -2 to 1. The two spheres touch when their
        // centres are one unit apart, with the hand at -1, so it has two more units in which to
        // push the ball.
        go->transform().Translate({0.05f, 0, 0});
        rt.Step();
    }
    EXPECT_GT(ball->transform().position().x, 0.3f);
}

TEST_F(EngineTest, DynamicBodyFallsAndVelocityChangeAddsExactly) {
    auto* go = GameObject::Create("Crate");
    go->transform().SetPosition({0, 10, 0});
    go->AddComponent<BoxCollider>();
    auto* body = go->AddComponent<Rigidbody>();
    body->SetMass(5);
    // Free fall for half a second covers about 1.2 m and reaches about 4.9 m/s; the limits below
    // leave room for stepping error.
    rt.Run(45);  // half a second
    EXPECT_LT(go->transform().position().y, 9.0f);
    EXPECT_LT(body->velocity().y, -4.0f);

    const Vec3 before = body->velocity();
    // VelocityChange ignores mass, so the full vector is added although the body weighs 5. It
    // shows in velocity() at once, with no step in between.
    body->AddForce({1, 2, 3}, ForceMode::VelocityChange);
    const Vec3 after = body->velocity();
    EXPECT_NEAR(after.x - before.x, 1.0f, 1e-5f);
    EXPECT_NEAR(after.y - before.y, 2.0f, 1e-5f);
    EXPECT_NEAR(after.z - before.z, 3.0f, 1e-5f);
    body->AddForce({0, 0, 10}, ForceMode::Impulse);  // mass 5: +2 m/s
    EXPECT_NEAR(body->velocity().z - after.z, 2.0f, 1e-5f);

    // Without gravity and with a velocity change, one fixed step moves it by v·dt.
    body->SetUseGravity(false);
    body->SetVelocity({0, 0, 0});
    const Vec3 p0 = go->transform().position();
    body->AddForce({2, 0, 0}, ForceMode::VelocityChange);
    const float dt = Time::fixedDeltaTime();
    const int steps = world().stepCount();
    rt.Run(3);
    // Frames and fixed steps need not match one to one, so the expected distance uses the steps
    // really taken: 2 m/s times dt for each.
    const int taken = world().stepCount() - steps;
    EXPECT_NEAR(go->transform().position().x - p0.x, 2.0f * dt * taken, 1e-4f);
}

TEST_F(EngineTest, DynamicBodyRestsOnTheFloorWithCollisionMessages) {
    // The floor's top face is at y = 0, so a crate one unit high comes to rest with its centre at
    // 0.5.
    auto* floor = Box("Floor", {0, -0.5f, 0}, {20, 1, 20});
    auto* floorLog = floor->AddComponent<MessageLog>();
    auto* crate = GameObject::Create("Crate");
    crate->transform().SetPosition({0, 2, 0});
    crate->AddComponent<BoxCollider>();
    crate->AddComponent<Rigidbody>();
    auto* crateLog = crate->AddComponent<MessageLog>();
    rt.Run(180);
    EXPECT_NEAR(crate->transform().position().y, 0.5f, 0.05f);
    // Each side gets a single enter message, and the contact that goes on after it is counted in
    // `stays`.
    EXPECT_EQ(crateLog->Count("CollisionEnter:Floor"), 1);
    EXPECT_EQ(floorLog->Count("CollisionEnter:Crate"), 1);
    EXPECT_GT(crateLog->stays, 10);
    ASSERT_GT(crateLog->last.contactCount(), 0);
    EXPECT_NEAR(crateLog->last.GetContact(0).normal.y, 1.0f, 1e-3f);  // the floor's surface, facing the crate
    // The same contact seen from the other side: the floor's log gets the opposite normal.
    EXPECT_NEAR(floorLog->last.GetContact(0).normal.y, -1.0f, 1e-3f);
    crate->transform().SetPosition({0, 5, 0});  // teleport away
    rt.Run(2);
    EXPECT_EQ(crateLog->Count("CollisionExit:Floor"), 1);
}

// The None pass is the control: it shows that the crate does land in this scene, so falling
// through in the other passes is the work of the rule.
TEST_F(EngineTest, IgnoredPairsAndLayersDoNotCollide) {
    enum class Rule { None, Pair, Layers };
    for (Rule rule : {Rule::None, Rule::Pair, Rule::Layers}) {
        auto* floor = Box("Floor", {0, -0.5f, 0}, {20, 1, 20}, 9);
        auto* crate = GameObject::Create("Crate");
        crate->SetLayer(13);
        crate->transform().SetPosition({0, 1, 0});
        auto* box = crate->AddComponent<BoxCollider>();
        crate->AddComponent<Rigidbody>();
        auto* log = crate->AddComponent<MessageLog>();
        if (rule == Rule::Pair) Physics::IgnoreCollision(*box, *floor->GetComponent<BoxCollider>());
        if (rule == Rule::Layers) Physics::IgnoreLayerCollision(13, 9);
        // One second of free fall from y = 1 ends near -3.9, well past the -1 checked below.
        rt.Run(90);
        if (rule == Rule::None) {
            EXPECT_NEAR(crate->transform().position().y, 0.5f, 0.05f);
            EXPECT_EQ(log->Count("CollisionEnter:Floor"), 1);
        } else {
            EXPECT_LT(crate->transform().position().y, -1.0f) << static_cast<int>(rule);
            EXPECT_TRUE(log->lines.empty());
        }
        // This answers for the pair rule only; a layer rule keeps the two apart without being
        // reported here.
        EXPECT_EQ(world().GetIgnoreCollision(*box, *floor->GetComponent<BoxCollider>()), rule == Rule::Pair);
        // The layer rule is set by layer numbers and not on the two objects, so it is lifted
        // separately from destroying them.
        Physics::IgnoreLayerCollision(13, 9, false);
        Object::DestroyImmediate(floor);
        Object::DestroyImmediate(crate);
    }
}

TEST_F(EngineTest, FixedStepLengthChangesAtRunTime) {
    auto* go = GameObject::Create("Crate");
    go->AddComponent<SphereCollider>();
    auto* body = go->AddComponent<Rigidbody>();
    body->SetUseGravity(false);
    body->SetVelocity({1, 0, 0});
    Time::SetFixedDeltaTime(0.01f);
    const int steps = world().stepCount();
    rt.Run(90);  // one second
    // Ninety frames are one second, which holds 100 steps of 0.01 s; the margin of two covers
    // where the first and last steps fall.
    EXPECT_NEAR(world().stepCount() - steps, 100, 2);
    EXPECT_NEAR(go->transform().position().x, 1.0f, 0.03f);
}

TEST_F(EngineTest, TwoRuntimesHaveSeparateWorlds) {
    Box("Wall", {0, 0, 5}, {2, 2, 1});
    Runtime other({.name = "other", .echoLog = false});
    {
        // Makes the other runtime current for this block only. When the scope ends, the fixture's
        // runtime is current again and the last ray finds the wall.
        Runtime::Scope s(other);
        EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}));
    }
    EXPECT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}));
}

TEST_F(EngineTest, CapsuleAndScaledCollidersHaveTheirSize) {
    auto* capsule = GameObject::Create("Capsule");
    auto* c = capsule->AddComponent<CapsuleCollider>();
    c->SetRadius(0.5f);
    // The height includes both rounded ends, so the top is at 3 / 2 = 1.5 above the centre.
    c->SetHeight(3.0f);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, hit));
    EXPECT_NEAR(hit.point.y, 1.5f, 0.02f);
    capsule->transform().SetLocalScale({1, 2, 1});
    // A query has already run in this frame, so without the sync the next ray would still meet the
    // unscaled capsule.
    Physics::SyncTransforms();
    ASSERT_TRUE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, hit));
    EXPECT_NEAR(hit.point.y, 3.0f, 0.02f);
    // Bounds extents are half sizes: 3 units high times a scale of 2, halved.
    EXPECT_NEAR(c->bounds().extents.y, 3.0f, 1e-4f);
}

// The world copies only the poses that moved: every way a script can move a collider must
// still reach it, between fixed steps or within a frame.
TEST_F(EngineTest, EveryWayAScriptMovesAColliderReachesTheWorld) {
    // One way of moving a box, with the distance at which its ray should hit afterwards. The move
    // gets both the box and its parent, since moving the parent has to carry the collider along.
    struct Case {
        const char* name;
        void (*move)(GameObject& box, GameObject& holder);
        float distance;  // of a ray from z = 0 along +z at the box's x; 0: no hit
        int mask = -1;
    };
    const Case cases[] = {
        {"itself", [](GameObject& b, GameObject&) { b.transform().SetPosition(b.transform().position() + Vec3(0, 0, 5)); }, 9.5f},
        {"its parent", [](GameObject&, GameObject& h) { h.transform().Translate({0, 0, 5}); }, 9.5f},
        {"there and back", [](GameObject& b, GameObject&) {
             // Two moves in one frame, +5 and -3: the world has to end up with their sum, which
             // puts the front face at 4.5 + 2 = 6.5.
             b.transform().Translate({0, 0, 5});
             b.transform().Translate({0, 0, -3});
         }, 6.5f},
        {"scaled", [](GameObject& b, GameObject&) { b.transform().SetLocalScale({1, 1, 3}); }, 3.5f},
        {"its layer", [](GameObject& b, GameObject&) { b.SetLayer(5); }, 0.0f, ~(1 << 5)},
        {"turned away", [](GameObject& b, GameObject&) { b.transform().SetLocalPosition({0, 8, 5}); }, 0.0f},
    };
    std::vector<GameObject*> boxes;
    for (size_t i = 0; i < std::size(cases); ++i) {
        auto* holder = GameObject::Create(std::string("Holder ") + cases[i].name);
        // Ten units between holders keep the boxes apart, so each ray can meet only the box of its
        // own case.
        holder->transform().SetPosition({10.0f * static_cast<float>(i), 0, 0});
        auto* box = GameObject::Create(cases[i].name, &holder->transform());
        box->transform().SetLocalPosition({0, 0, 5});
        box->AddComponent<BoxCollider>();
        boxes.push_back(box);
    }
    // Lets the world take in the starting poses first. The loop after it confirms the 4.5 they all
    // begin from, so later differences come from the moves alone.
    rt.Run(3);
    RaycastHit hit;
    for (size_t i = 0; i < std::size(cases); ++i) {
        const float x = 10.0f * static_cast<float>(i);
        ASSERT_TRUE(Physics::Raycast({x, 0, 0}, {0, 0, 1}, hit, 50)) << cases[i].name;
        EXPECT_NEAR(hit.distance, 4.5f, 1e-3f) << cases[i].name;
    }
    // All the moves are made before a single step and without a sync, so the step itself has to
    // pick up each change.
    for (size_t i = 0; i < std::size(cases); ++i) cases[i].move(*boxes[i], *boxes[i]->parent());
    rt.Step();
    for (size_t i = 0; i < std::size(cases); ++i) {
        const float x = 10.0f * static_cast<float>(i);
        const bool got = Physics::Raycast({x, 0, 0}, {0, 0, 1}, hit, 50, cases[i].mask);
        // Zero is the table's mark for no hit and is stored as that exact value, so comparing
        // floats for equality works here.
        if (cases[i].distance == 0.0f) {
            EXPECT_FALSE(got) << cases[i].name;
            continue;
        }
        ASSERT_TRUE(got) << cases[i].name;
        EXPECT_EQ(hit.collider->gameObject().name(), cases[i].name);
        EXPECT_NEAR(hit.distance, cases[i].distance, 1e-3f) << cases[i].name;
    }

    // Moved after a query in the same frame: seen there once synced, or on the next frame.
    boxes[0]->transform().Translate({0, 0, 10});
    // The comma operator casts the ray first and then yields the distance it wrote into hit. The
    // loop above has already queried in this frame, so the box is still seen at z = 10, although
    // its transform is at 20.
    EXPECT_NEAR((Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 50), hit.distance), 9.5f, 1e-3f);
    Physics::SyncTransforms();
    EXPECT_NEAR((Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 50), hit.distance), 19.5f, 1e-3f);
}

TEST_F(EngineTest, ABodyTeleportedBetweenStepsStaysWhereItWasPutAndCarriesItsTriggers) {
    Box("Floor", {0, -0.5f, 0}, {20, 1, 20});
    auto* crate = GameObject::Create("Crate");
    crate->transform().SetPosition({0, 0.5f, 0});
    crate->AddComponent<BoxCollider>();
    auto* body = crate->AddComponent<Rigidbody>();
    auto* sensor = Box("Sensor", {0, 2.5f, 0}, {0.2f, 0.2f, 0.2f});
    sensor->GetComponent<BoxCollider>()->SetTrigger(true);
    // Reparenting keeps the world position, which leaves the sensor 2 units above the crate's
    // centre.
    sensor->transform().SetParent(&crate->transform());
    rt.Run(30);
    EXPECT_NEAR(crate->transform().position().y, 0.5f, 0.05f);

    // With no gravity and no velocity left, a crate that drifts after the teleport can only have
    // been moved by a stale pose.
    body->SetUseGravity(false);
    body->SetVelocity({0, 0, 0});
    crate->transform().SetPosition({8, 6, 0});
    rt.Run(2);
    // If the body's old pose overwrote the transform, the crate would be back near x = 0 on the
    // floor.
    EXPECT_NEAR(crate->transform().position().x, 8.0f, 1e-3f);
    EXPECT_NEAR(crate->transform().position().y, 6.0f, 0.05f);
    RaycastHit hit;
    // The ray passes at y = 8, the crate's new height of 6 plus the sensor's offset of 2. The
    // crate itself ends at 6.5, so only a sensor that was carried along can be hit, at 5 - 0.1 =
    // 4.9.
    ASSERT_TRUE(Physics::Raycast({8, 8, -5}, {0, 0, 1}, hit, 20));
    EXPECT_EQ(hit.collider->gameObject().name(), "Sensor");
    EXPECT_NEAR(hit.distance, 4.9f, 0.05f);
}

}  // namespace
