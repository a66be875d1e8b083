/*
 * Checks which item a pool hands out, when it makes a new one and what a wrong release does. Items
 * are plain numbers given out in creation order, so the returned value shows which container was
 * picked: item n sits at index n - 1. The fixture keeps a Runtime current for the whole test and
 * reads the pool's warnings back from that Runtime's log.
 */
#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "services/ObjectPool.h"

namespace {

using platform::LogLevel;

class ObjectPoolTest : public testing::Test {
protected:
    ObjectPoolTest() : mRuntime(Options()), mScope(mRuntime) {}

    // Static because it runs in the constructor's initialiser list, before the members exist.
    static platform::RuntimeOptions Options() {
        platform::RuntimeOptions options;
        options.echoLog = false;
        return options;
    }

    size_t Warnings(const std::string& text) { return mRuntime.GetLog().Count(LogLevel::Warning, text); }

    // Items numbered 1, 2, 3, ... in order of creation.
    std::function<int()> Counter() {
        // The factory holds a pointer to the fixture, so a pool built with it must not outlive the
        // test. Pools in the same test share the count.
        return [this] { return ++mMade; };
    }

    platform::Runtime mRuntime;
    // Declared after mRuntime so that it is built later and destroyed first; the scope must not
    // outlast the runtime it refers to.
    platform::Runtime::Scope mScope;
    int mMade = 0;
};

TEST_F(ObjectPoolTest, HandsOutInCircularOrderAndGrowsWhenAllAreUsed) {
    ObjectPool<int> pool(Counter(), 3);
    EXPECT_EQ(pool.Count(), 3);
    EXPECT_EQ(pool.CountUsedItems(), 0);

    // A fresh pool starts just after index 0.
    EXPECT_EQ(pool.GetItem(), 2);
    EXPECT_EQ(pool.GetItem(), 3);
    EXPECT_EQ(pool.GetItem(), 1);
    // The new item goes to index 3.
    EXPECT_EQ(pool.GetItem(), 4);  // all three taken: a fourth is made
    EXPECT_EQ(pool.Count(), 4);
    EXPECT_EQ(pool.CountUsedItems(), 4);

    pool.ReleaseItem(3);
    EXPECT_EQ(pool.CountUsedItems(), 3);
    EXPECT_EQ(pool.GetItem(), 3);  // the free container is reused before making more
    EXPECT_EQ(pool.Count(), 4);
    // Reuse must not call the factory again.
    EXPECT_EQ(mMade, 4);
}

TEST_F(ObjectPoolTest, SearchResumesAfterTheLastHandedOut) {
    ObjectPool<int> pool(Counter(), 4);
    EXPECT_EQ(pool.GetItem(), 2);  // index 1
    EXPECT_EQ(pool.GetItem(), 3);  // index 2
    pool.ReleaseItem(2);
    // Index 1 is free again, but the search goes on from index 3 and wraps.
    EXPECT_EQ(pool.GetItem(), 4);
    EXPECT_EQ(pool.GetItem(), 1);
    EXPECT_EQ(pool.GetItem(), 2);
}

TEST_F(ObjectPoolTest, SingleContainerPoolReusesIt) {
    ObjectPool<int> pool(Counter(), 1);
    EXPECT_EQ(pool.GetItem(), 1);
    pool.ReleaseItem(1);
    EXPECT_EQ(pool.GetItem(), 1);
    EXPECT_EQ(pool.Count(), 1);

    ObjectPool<int> empty(Counter(), 0);
    EXPECT_EQ(empty.Count(), 0);
    // The counter stands at 1 after the first pool, so the item made on demand here is number 2.
    EXPECT_EQ(empty.GetItem(), 2);
    EXPECT_EQ(empty.Count(), 1);
}

TEST_F(ObjectPoolTest, ReleasingTwiceOrAForeignItemOnlyWarns) {
    ObjectPool<int> pool(Counter(), 2);
    int item = pool.GetItem();
    pool.ReleaseItem(item);
    // The first release is valid and stays silent; the same text is counted again after the
    // second.
    EXPECT_EQ(Warnings("This object pool does not contain the item provided: 2"), 0u);
    pool.ReleaseItem(item);
    EXPECT_EQ(Warnings("This object pool does not contain the item provided: 2"), 1u);
    pool.ReleaseItem(99);
    EXPECT_EQ(Warnings("This object pool does not contain the item provided: 99"), 1u);
    // A refused release leaves both the size and the used count alone.
    EXPECT_EQ(pool.Count(), 2);
    EXPECT_EQ(pool.CountUsedItems(), 0);
}

TEST_F(ObjectPoolTest, SceneObjectsAreNamedInTheWarning) {
    // The factory captures this by reference, so it is declared before the pool and outlives it.
    int made = 0;
    ObjectPool<platform::GameObject*> pool(
        [&made] { return platform::GameObject::Create("Bullet" + std::to_string(++made)); }, 1);
    platform::GameObject* stranger = platform::GameObject::Create("Stranger");
    pool.ReleaseItem(stranger);
    EXPECT_EQ(Warnings("This object pool does not contain the item provided: Stranger"), 1u);
    platform::GameObject* bullet = pool.GetItem();
    EXPECT_EQ(bullet->name(), "Bullet1");
    pool.ReleaseItem(bullet);
    EXPECT_EQ(pool.CountUsedItems(), 0);
}

}  // namespace
