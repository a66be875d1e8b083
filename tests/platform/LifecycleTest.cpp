/*
 * Drives objects through a Runtime frame by frame with Step and compares the callbacks they
 * received with an exact list. Recorder appends "label.callback" through a global pointer to the
 * list of the running test, which the fixture sets and clears. AddComponent and SetActive can run
 * Awake and OnEnable on the spot, while Start and the updates wait for Step, so what is checked
 * between two steps matters.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Transform.h"

using namespace platform;

namespace {

// Null outside a test, in which case Recorder drops its notes. The list belongs to the fixture.
std::vector<std::string>* gCalls = nullptr;

class Recorder : public Behaviour {
public:
    std::string label = "r";
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override { Note("Update"); }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
    void Note(const char* what) {
        if (gCalls) gCalls->push_back(label + "." + what);
    }
};

// Destroys its own object from Awake, as a singleton duplicate does.
class SelfDestroyer : public Behaviour {
public:
    void Awake() override { Object::DestroyImmediate(&gameObject()); }
};

// Has no callbacks; it stands for a neighbour that must survive.
class Plain : public Behaviour {};

class LifecycleTest : public ::testing::Test {
protected:
    LifecycleTest() : rt({.name = "t", .echoLog = false}), scope(rt) { gCalls = &calls; }
    // This body runs before the members are destroyed, and `calls` goes first of them. Clearing
    // the pointer here keeps callbacks raised while rt shuts down from writing to a dead vector.
    ~LifecycleTest() override { gCalls = nullptr; }
    Runtime rt;
    // Declared after rt, which it refers to, so it ends before rt does. GameObject::Create takes
    // no runtime and relies on this scope.
    Runtime::Scope scope;
    std::vector<std::string> calls;
};

}  // namespace

TEST_F(LifecycleTest, CallbacksArriveInOrderAndStartPrecedesTheFirstUpdate) {
    GameObject* go = GameObject::Create("A");
    go->AddComponent<Recorder>();
    EXPECT_EQ(calls, (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
    rt.Step();
    rt.Step();
    EXPECT_EQ(calls, (std::vector<std::string>{"r.Awake", "r.OnEnable", "r.Start", "r.Update", "r.LateUpdate",
                                               "r.Update", "r.LateUpdate"}));
}

TEST_F(LifecycleTest, InactiveObjectsAwakeOnFirstActivationAndDeactivationDisables) {
    GameObject* parent = GameObject::Create("Parent");
    parent->SetActive(false);
    GameObject* child = GameObject::Create("Child", &parent->transform());
    auto* r = child->AddComponent<Recorder>();
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(child->activeSelf());
    EXPECT_FALSE(child->activeInHierarchy());
    rt.Step();
    EXPECT_TRUE(calls.empty());

    parent->SetActive(true);
    rt.Step();
    EXPECT_EQ(calls, (std::vector<std::string>{"r.Awake", "r.OnEnable", "r.Start", "r.Update", "r.LateUpdate"}));
    calls.clear();
    parent->SetActive(false);
    rt.Step();
    // Deactivation gives OnDisable once, and the following step adds no update.
    EXPECT_EQ(calls, (std::vector<std::string>{"r.OnDisable"}));
    calls.clear();
    // Done while the object is inactive, so it brings no OnDisable either.
    r->SetEnabled(false);
    parent->SetActive(true);  // a disabled component stays quiet
    rt.Step();
    EXPECT_TRUE(calls.empty());
}

TEST_F(LifecycleTest, DestroyIsDeferredToTheEndOfTheFrameAndRefsGoNull) {
    GameObject* go = GameObject::Create("A");
    GameObject* child = GameObject::Create("Child", &go->transform());
    auto* r = child->AddComponent<Recorder>();
    Ref<Recorder> ref(r);
    Ref<GameObject> goRef(go);
    rt.Step();
    calls.clear();

    Object::Destroy(go);
    EXPECT_TRUE(ref);  // still there until the frame ends
    // The condemned object still gets its updates in this frame; removal follows LateUpdate.
    rt.Step();
    EXPECT_FALSE(ref);
    EXPECT_FALSE(goRef);
    EXPECT_EQ(calls, (std::vector<std::string>{"r.Update", "r.LateUpdate", "r.OnDisable", "r.OnDestroy"}));
    EXPECT_EQ(rt.GetSceneManager().GetActiveScene()->rootCount(), 0);
}

TEST_F(LifecycleTest, DestroyImmediateOfAComponentLeavesItsObject) {
    GameObject* go = GameObject::Create("A");
    auto* r = go->AddComponent<Recorder>();
    go->AddComponent<Plain>();
    Ref<Recorder> ref(r);
    Object::DestroyImmediate(r);
    EXPECT_FALSE(ref);
    EXPECT_EQ(go->GetComponent<Recorder>(), nullptr);
    EXPECT_NE(go->GetComponent<Plain>(), nullptr);
    // The step adds nothing: the Recorder left before its Start was due.
    rt.Step();
    EXPECT_EQ(calls, (std::vector<std::string>{"r.Awake", "r.OnEnable", "r.OnDisable", "r.OnDestroy"}));
}

TEST_F(LifecycleTest, AnObjectMayDestroyItselfFromAwake) {
    GameObject* holder = GameObject::Create("Holder");
    holder->SetActive(false);
    GameObject* doomed = GameObject::Create("Doomed", &holder->transform());
    doomed->AddComponent<SelfDestroyer>();
    // The holder is inactive, so Awake hasn't run and the label can be set in time. SelfDestroyer
    // was added first and wakes first, so this Recorder never gets a call.
    doomed->AddComponent<Recorder>()->label = "doomed";
    GameObject* sibling = GameObject::Create("Sibling", &holder->transform());
    sibling->AddComponent<Recorder>()->label = "sibling";
    holder->SetActive(true);  // the sibling after the self-destroyer still wakes
    rt.Step();
    EXPECT_EQ(holder->transform().childCount(), 1);
    EXPECT_EQ(holder->transform().GetChild(0)->gameObject().name(), "Sibling");
    EXPECT_EQ(calls, (std::vector<std::string>{"sibling.Awake", "sibling.OnEnable", "sibling.Start", "sibling.Update",
                                               "sibling.LateUpdate"}));
}

TEST_F(LifecycleTest, ComponentsAddedDuringUpdateStartOnTheNextFrame) {
    struct Spawner : Behaviour {
        bool done = false;
        void Update() override {
            if (!done) gameObject().AddComponent<Recorder>()->label = "late";
            done = true;
        }
    };
    GameObject::Create("A")->AddComponent<Spawner>();
    rt.Step();
    // Named "late" only after Awake and OnEnable ran inside AddComponent; no LateUpdate before Start.
    EXPECT_EQ(calls, (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
    rt.Step();
    // The first two entries are from the frame before, so new ones begin at index 2.
    EXPECT_EQ(calls[2], "late.Start");
    EXPECT_EQ(calls[3], "late.Update");
}
