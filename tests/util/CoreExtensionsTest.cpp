/*
 * Checks the coroutine helpers that run an action later, and the transform helpers that clear
 * children or turn an object about the vertical. Tests work in a private runtime that is stepped
 * by hand at 0.1 s a frame, so delays are counted in frames and do not depend on real time.
 * Routines run on a Host component, and a pending action is lost when that host is destroyed or
 * switched off.
 */
#include <gtest/gtest.h>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "util/CoroutineExtensions.h"
#include "util/TransformExtentions.h"

namespace {

using platform::GameObject;
using platform::Vec3;

// Adds nothing to Behaviour; it only gives the routines a component to run on.
class Host : public platform::Behaviour {};

class CoreExtensionsTest : public testing::Test {
protected:
    // The scope needs a constructed runtime, so mRuntime must stay declared above mScope, whatever
    // the order written here.
    CoreExtensionsTest() : mRuntime(Options()), mScope(mRuntime) {}

    static platform::RuntimeOptions Options() {
        platform::RuntimeOptions options;
        options.echoLog = false;
        options.frameTime = 0.1;
        return options;
    }

    Host* MakeHost() { return GameObject::Create("Host")->AddComponent<Host>(); }

    platform::Runtime mRuntime;
    platform::Runtime::Scope mScope;
};

TEST_F(CoreExtensionsTest, ActNextUpdateCallsOnceOnTheNextFrame) {
    Host* host = MakeHost();
    mRuntime.Step();
    int calls = 0;
    host->StartRoutine(CoroutineExtensions::ActNextUpdate([&calls] { ++calls; }));
    // Starting the routine must not call the action yet; that waits for the next step.
    EXPECT_EQ(calls, 0);
    mRuntime.Step();
    EXPECT_EQ(calls, 1);
    // Further frames show that the action runs once and is not repeated.
    mRuntime.Run(3);
    EXPECT_EQ(calls, 1);
}

TEST_F(CoreExtensionsTest, ActAfterDelayWaitsScaledSeconds) {
    Host* host = MakeHost();
    mRuntime.Step();
    platform::Time::SetTimeScale(0.5f);  // 0.05 s of game time per frame
    int calls = 0;
    // The delay is measured in game time: 0.5 s at 0.05 s a frame is ten frames. Counted in
    // unscaled time it would be over after five, and the check after nine frames would fail.
    host->StartRoutine(CoroutineExtensions::ActAfterDelay([&calls] { ++calls; }, 0.5f));
    mRuntime.Run(9);  // 0.45 s of game time
    EXPECT_EQ(calls, 0);
    // The tenth frame reaches 0.5 s; the eleventh leaves room for rounding in the sum.
    mRuntime.Run(2);
    EXPECT_EQ(calls, 1);
    mRuntime.Run(20);
    EXPECT_EQ(calls, 1);
}

TEST_F(CoreExtensionsTest, ActionIsDroppedWhenItsHostGoesAwayFirst) {
    Host* destroyed = MakeHost();
    Host* deactivated = MakeHost();
    mRuntime.Step();
    int calls = 0;
    destroyed->StartRoutine(CoroutineExtensions::ActAfterDelay([&calls] { ++calls; }, 0.3f));
    deactivated->StartRoutine(CoroutineExtensions::ActNextUpdate([&calls] { ++calls; }));
    // Both hosts go before any frame has run, so neither action has had its chance.
    platform::Object::Destroy(&destroyed->gameObject());
    deactivated->gameObject().SetActive(false);
    mRuntime.Run(10);
    // Switching the host back on must not revive its routine: it was dropped, not paused.
    deactivated->gameObject().SetActive(true);
    mRuntime.Run(2);
    EXPECT_EQ(calls, 0);
}

TEST_F(CoreExtensionsTest, ClearChildObjectsWaitsForTheEndOfTheFrame) {
    GameObject* parent = GameObject::Create("Parent");
    for (int i = 0; i < 3; ++i) GameObject::Create("Child", &parent->transform());
    GameObject* grandchild = GameObject::Create("Grandchild", &parent->transform().GetChild(0)->transform());
    // A Ref turns false once its object is gone, where a plain pointer would dangle. It shows that
    // a grandchild goes together with its parent.
    platform::Ref<GameObject> watch(grandchild);

    // Returns the transform it was given. The children still count until the frame ends, so code
    // running in the same frame can still see them.
    EXPECT_EQ(&TransformExtentions::ClearChildObjects(parent->transform()), &parent->transform());
    EXPECT_EQ(parent->transform().childCount(), 3);
    mRuntime.Step();
    EXPECT_EQ(parent->transform().childCount(), 0);
    EXPECT_FALSE(watch);
}

TEST_F(CoreExtensionsTest, ClearChildObjectsImmidiateDestroysAtOnce) {
    GameObject* parent = GameObject::Create("Parent");
    for (int i = 0; i < 3; ++i) GameObject::Create("Child", &parent->transform());
    // No step follows, so the children have to be gone when the call returns.
    EXPECT_EQ(&TransformExtentions::ClearChildObjectsImmidiate(parent->transform()), &parent->transform());
    EXPECT_EQ(parent->transform().childCount(), 0);
    // Nothing to clear is fine.
    TransformExtentions::ClearChildObjectsImmidiate(parent->transform());
}

// Compares with a small tolerance, since directions worked out from a rotation are seldom exact.
void ExpectNear(const Vec3& actual, const Vec3& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-5f);
    EXPECT_NEAR(actual.y, expected.y, 1e-5f);
    EXPECT_NEAR(actual.z, expected.z, 1e-5f);
}

TEST_F(CoreExtensionsTest, LookAtYTurnsOnlyAboutTheVertical) {
    platform::Transform& t = GameObject::Create("Looker")->transform();
    t.SetPosition({1, 0, 1});

    // From (1, 0, 1) the target lies at (0, 5, 2). Without its height that is (0, 0, 2), so
    // forward becomes +z and up stays upright.
    TransformExtentions::LookAtY(t, {1, 5, 3});  // ahead and high above
    ExpectNear(t.forward(), {0, 0, 1});
    ExpectNear(t.up(), {0, 1, 0});

    // The offset is (3, -2, 0), which leaves +x once the height is dropped.
    TransformExtentions::LookAtY(t, {4, -2, 1});
    ExpectNear(t.forward(), {1, 0, 0});
    ExpectNear(t.up(), {0, 1, 0});

    // The same target as before, but now the object turns its back to it, so forward is -x.
    TransformExtentions::LookAtY_Inverse(t, {4, -2, 1});
    ExpectNear(t.forward(), {-1, 0, 0});

    // Straight above: no horizontal direction, the rotation stays.
    TransformExtentions::LookAtY(t, {1, 9, 1});
    // The offset (0, 9, 0) has nothing left without its height, so forward is still the -x of the
    // call before.
    ExpectNear(t.forward(), {-1, 0, 0});
}

}  // namespace
