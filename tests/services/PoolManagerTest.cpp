/*
 * Checks the prefab pool: copies are made ahead or on demand under a root transform, handed out
 * active, and taken back inactive for reuse. Both tests build a manager by hand and give it a root
 * before using it. The counts come from the root's children and from the status line that
 * PrintStatus logs.
 */
#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/core/Transform.h"
#include "services/TelvoPoolManager.h"
#include "support/TempContent.h"

using namespace platform;

TEST(TelvoPoolManagerTest, SpawnsReusesAndReportsItsPools) {
    testing_support::TempContent content;
    content.Write("Prefabs/Bat.json", R"({"name": "Bat"})");
    Runtime rt({.name = "t", .contentRoot = content.root(), .echoLog = false});
    Runtime::Scope scope(rt);
    auto* manager = GameObject::Create("Pools")->AddComponent<TelvoPoolManager>();
    manager->root = &GameObject::Create("PoolRoot")->transform();
    auto bat = rt.GetResources().Load<Prefab>("Prefabs/Bat");
    ASSERT_TRUE(bat);

    manager->WarmPool(bat, 2);
    EXPECT_EQ(manager->root->childCount(), 2);
    EXPECT_FALSE(manager->root->GetChild(0)->gameObject().activeSelf());  // waiting, not shown
    // A second warm-up for the same prefab is refused and adds nothing, as the later count of 3
    // children shows: 2 warmed and 1 made on demand.
    manager->WarmPool(bat, 2);
    EXPECT_TRUE(rt.GetLog().Contains(LogLevel::Error, "Pool for prefab Bat has already been created"));

    GameObject* a = manager->SpawnObject(bat, {1, 2, 3}, Math::Identity());
    GameObject* b = manager->SpawnObject(bat);
    GameObject* c = manager->SpawnObject(bat);  // both were out: a third is made
    EXPECT_TRUE(a->activeSelf() && b->activeSelf() && c->activeSelf());
    EXPECT_EQ(a->transform().position(), Vec3(1, 2, 3));
    EXPECT_EQ(manager->root->childCount(), 3);
    manager->PrintStatus();
    EXPECT_TRUE(rt.GetLog().Contains(LogLevel::Info, "Object Pool for Prefab: Bat In Use: 3 Total 3"));

    manager->ReleaseObject(b);
    EXPECT_FALSE(b->activeSelf());
    // The released copy comes back as the same object, active again, so the pool does not grow.
    EXPECT_EQ(manager->SpawnObject(bat), b);  // a free copy before a new one
    manager->ReleaseObject(b);
    // The first release already took b out of use, so the second finds no pool that counts it as
    // handed out and only warns.
    manager->ReleaseObject(b);
    EXPECT_TRUE(rt.GetLog().Contains(LogLevel::Warning, "No pool contains the object: Bat"));
}

TEST(TelvoPoolManagerTest, CopiesDestroyedFromOutsideLeaveTheirPool) {
    testing_support::TempContent content;
    content.Write("Prefabs/Bat.json", R"({"name": "Bat"})");
    Runtime rt({.name = "t", .contentRoot = content.root(), .echoLog = false});
    Runtime::Scope scope(rt);
    auto* manager = GameObject::Create("Pools")->AddComponent<TelvoPoolManager>();
    GameObject* poolRoot = GameObject::Create("PoolRoot");
    manager->root = &poolRoot->transform();
    auto bat = rt.GetResources().Load<Prefab>("Prefabs/Bat");

    // One copy back in the pool, one in use: both go with their parent, as a scene change does.
    manager->ReleaseObject(manager->SpawnObject(bat));
    manager->SpawnObject(bat);
    Object::Destroy(poolRoot);
    // Destroy takes effect with the frame, so the step is needed before the pool can notice that
    // its copies are gone.
    rt.Step();

    // The old root went with its object, so new copies need another parent.
    manager->root = &GameObject::Create("PoolRoot2")->transform();
    GameObject* fresh = manager->SpawnObject(bat);
    ASSERT_NE(fresh, nullptr);
    EXPECT_TRUE(fresh->activeSelf());
    EXPECT_EQ(fresh->transform().parent(), manager->root.get());
    manager->PrintStatus();
    // The total of 1 is the fresh copy alone: what was destroyed with the old root is counted
    // neither as free nor as in use.
    EXPECT_TRUE(rt.GetLog().Contains(LogLevel::Info, "Object Pool for Prefab: Bat In Use: 1 Total 1"));
}
