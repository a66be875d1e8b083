/*
 * Pins the sign and order conventions of the maths helpers by turning known axes and comparing the
 * results with hand-worked vectors. The first group needs no device, as it calls plain functions
 * and compares vectors or the angle between two rotations. The last test builds a parent and child
 * inside a current runtime and follows a pose from local to world space and back. Its steps share
 * those two objects, so each block starts from the pose the one before it left.
 */
#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Runtime.h"
#include "platform/core/Transform.h"

using namespace platform;

namespace {
// Compares by component, so a failure shows which axis is off. The default eps absorbs float error
// from sines and cosines.
void ExpectNear(const Vec3& a, const Vec3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}
}  // namespace

TEST(MathConventions, EulerRotatesForwardAsTheAxesSay) {
    struct Case {
        Vec3 euler;
        Vec3 forward;
    } cases[] = {
        {{0, 0, 0}, {0, 0, 1}},
        {{0, 90, 0}, {1, 0, 0}},    // positive yaw turns forward to the right
        {{0, -90, 0}, {-1, 0, 0}},
        {{90, 0, 0}, {0, -1, 0}},   // positive pitch tips forward down
        {{0, 0, 90}, {0, 0, 1}},    // roll keeps forward
    };
    for (const auto& c : cases) ExpectNear(Math::Euler(c.euler) * Math::Forward(), c.forward);
    // Roll turns right to up.
    ExpectNear(Math::Euler(0, 0, 90) * Math::Right(), {0, 1, 0});
}

TEST(MathConventions, EulerOrderIsRollThenPitchThenYaw) {
    const Quat q = Math::Euler(30, 45, 60);
    // The rightmost factor acts on a vector first, so the 60 degree roll comes before pitch and
    // yaw.
    const Quat expected = Math::AngleAxis(45, Math::Up()) * Math::AngleAxis(30, Math::Right()) *
                          Math::AngleAxis(60, Math::Forward());
    EXPECT_LT(Math::Angle(q, expected), 1e-3f);
}

TEST(MathConventions, ToEulerRoundTrips) {
    const Vec3 cases[] = {{10, 20, 30}, {0, 270, 0}, {350, 5, 100}, {45, 180, 0}, {0, 0, 0}};
    for (const Vec3& e : cases) {
        const Quat q = Math::Euler(e);
        // Compares rotations, not angles, because different Euler triples can describe the same
        // turn.
        EXPECT_LT(Math::Angle(Math::Euler(Math::ToEuler(q)), q), 1e-2f) << e.x << "," << e.y << "," << e.z;
    }
    ExpectNear(Math::ToEuler(Math::Euler(10, 20, 30)), {10, 20, 30}, 1e-3f);
}

TEST(MathConventions, LookRotationFacesTheDirection) {
    ExpectNear(Math::LookRotation({1, 0, 0}) * Math::Forward(), {1, 0, 0});
    ExpectNear(Math::LookRotation({0, 0, -1}) * Math::Up(), {0, 1, 0});
    ExpectNear(Math::LookRotation({0, 1, 0}) * Math::Forward(), {0, 1, 0});  // straight up still works
}

TEST(TransformHierarchy, WorldPoseComposesThroughParents) {
    Runtime rt({.name = "t", .echoLog = false});
    Runtime::Scope scope(rt);
    GameObject* parent = GameObject::Create("Parent");
    GameObject* child = GameObject::Create("Child", &parent->transform());
    parent->transform().SetPosition({10, 0, 0});
    parent->transform().SetEulerAngles({0, 90, 0});
    child->transform().SetLocalPosition({0, 0, 2});
    // The parent's yaw turns local (0, 0, 2) into (2, 0, 0), and its position adds 10 on x.
    ExpectNear(child->transform().position(), {12, 0, 0});
    ExpectNear(child->transform().forward(), {1, 0, 0});

    child->transform().SetPosition({0, 0, 0});
    // The world offset from the parent is (-10, 0, 0), and undoing the 90 degree yaw makes it (0,
    // 0, -10).
    ExpectNear(child->transform().localPosition(), {0, 0, -10});

    // Re-parenting keeps the world pose unless told otherwise.
    child->transform().SetParent(nullptr);
    ExpectNear(child->transform().position(), {0, 0, 0});
    child->transform().SetParent(&parent->transform(), false);
    // With false the local position (0, 0, 0) is kept instead, so the child lands on its parent.
    ExpectNear(child->transform().position(), {10, 0, 0});
    EXPECT_EQ(parent->transform().Find("Child"), &child->transform());
}
