/*
 * Checks which instance TelvoSingleton hands out when a second one appears, when the current one
 * is destroyed and when two runtimes live side by side. AddManager sets the conflict rules on a
 * sleeping object and then wakes it, so the conflict is settled inside that call. Get() answers
 * for the runtime whose Scope was opened last. The tests hold Ref handles to see which component
 * or object survived.
 */
#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "services/TelvoSingleton.h"

using namespace platform;

namespace {

class Manager : public TelvoSingleton<Manager> {};
class Extra : public Behaviour {};

struct Devices : ::testing::Test {
    Runtime rt{{.name = "t", .echoLog = false}};
    // Declared after rt, so it is destroyed first, while the runtime it refers to still exists.
    Runtime::Scope scope{rt};
};

Manager* AddManager(GameObject* go, TelvoSingletonBase::DestroyPatton rule, TelvoSingletonBase::DestroyTarget target) {
    // Set the rules before the object wakes, as a scene file would.
    go->SetActive(false);
    auto* m = go->AddComponent<Manager>();
    m->_DuplicateConflictRule = rule;
    m->_DuplicateDestroyTarget = target;
    // Waking can destroy m at once, when another instance exists and the target is NewObject.
    // Callers therefore check the result through a Ref.
    go->SetActive(true);
    return m;
}

}  // namespace

using Rule = TelvoSingletonBase::DestroyPatton;
using Target = TelvoSingletonBase::DestroyTarget;

TEST_F(Devices, ASecondInstanceIsResolvedByItsRules) {
    // The rule says how much is destroyed, the target says on which side. With SceneObject and
    // OldObject, fresh becomes current and the whole First object goes, while Second stays.
    struct Case {
        Rule rule;
        Target target;
        bool newWins;
        bool objectGone;
    } cases[] = {
        {Rule::Component, Target::NewObject, false, false},
        {Rule::Component, Target::OldObject, true, false},
        {Rule::SceneObject, Target::NewObject, false, true},
        {Rule::SceneObject, Target::OldObject, true, true},
    };
    for (const auto& c : cases) {
        GameObject* first = GameObject::Create("First");
        // The old instance has the same rules in each case, so the differing results come from the
        // newcomer's rules.
        Ref<Manager> old(AddManager(first, Rule::Component, Target::NewObject));
        GameObject* second = GameObject::Create("Second");
        second->AddComponent<Extra>();
        // Taken before the conflict, because AddManager may destroy either object and leave the
        // raw pointers stale.
        Ref<GameObject> secondRef(second);
        Ref<GameObject> firstRef(first);
        Ref<Manager> fresh(AddManager(second, c.rule, c.target));

        // Destroyed within the creation step, not at the end of the frame.
        EXPECT_EQ(Manager::Get(), c.newWins ? fresh.get() : old.get());
        EXPECT_EQ(static_cast<bool>(fresh), c.newWins);
        EXPECT_EQ(static_cast<bool>(old), !c.newWins);
        GameObject* loserObject = c.newWins ? firstRef.get() : secondRef.get();
        if (c.objectGone) {
            EXPECT_EQ(loserObject, nullptr);
        } else {
            ASSERT_NE(loserObject, nullptr);
        }
        rt.Step();
        Object::Destroy(firstRef.get());
        Object::Destroy(secondRef.get());
        // Destroy takes effect during this step, so the next case starts with no instance.
        rt.Step();
        EXPECT_EQ(Manager::Get(), nullptr);
    }
}

TEST_F(Devices, DestroyingTheInstanceEmptiesTheAccessorUntilANewOne) {
    GameObject* go = GameObject::Create("M");
    auto* m = go->AddComponent<Manager>();
    EXPECT_EQ(Manager::Get(), m);
    // Removes the component but keeps its object, and Get() must be empty without a step in
    // between.
    Object::DestroyImmediate(m);
    EXPECT_EQ(Manager::Get(), nullptr);
    auto* again = go->AddComponent<Manager>();
    EXPECT_EQ(Manager::Get(), again);
}

TEST(SingletonPerDevice, EachRuntimeHasItsOwn) {
    Runtime a({.name = "a", .echoLog = false});
    Runtime b({.name = "b", .echoLog = false});
    Manager* ma;
    {
        Runtime::Scope s(a);
        ma = GameObject::Create("M")->AddComponent<Manager>();
    }
    Runtime::Scope s(b);
    EXPECT_EQ(Manager::Get(), nullptr);
    Manager* mb = GameObject::Create("M")->AddComponent<Manager>();
    EXPECT_EQ(Manager::Get(), mb);
    // Opened inside the scope of b: the innermost scope decides, and a still has its own manager.
    Runtime::Scope back(a);
    EXPECT_EQ(Manager::Get(), ma);
}
