/*
 * Pins down when a Behaviour's callbacks run as objects are created, switched on and off and
 * destroyed, and which order the scene's roots keep. Recorders write "label.Callback" into the
 * list that gCalls points at, the fixture lends its own list for that, and the tests compare it
 * after stepping the Runtime. On an active object Awake and OnEnable run inside AddComponent,
 * while Start and the updates wait for a Step.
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

// Null while no fixture is alive; Note then drops the call instead of writing to a list that is
// gone.
std::vector<std::string>* gCalls = nullptr;

// The label is read at the moment of the call. On an active object Awake and OnEnable have run
// before AddComponent returns, so they are noted as "r" even if the caller sets another label on
// the result.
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

// Records nothing; it stands beside a Recorder to show that removing one component leaves the
// other.
class Plain : public Behaviour {};

// The member order matters: scope is built from rt, so rt comes first and goes last. calls is
// destroyed before both, which is why the destructor clears gCalls first; a callback that runs
// while rt is taken down would otherwise write to a dead list.
class LifecycleTest : public ::testing::Test {
protected:
    LifecycleTest() : rt({.name = "t", .echoLog = false}), scope(rt) { gCalls = &calls; }
    ~LifecycleTest() override { gCalls = nullptr; }
    Runtime rt;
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
    // Two steps, yet one Start: it belongs to the first frame alone, ahead of that frame's Update.
    EXPECT_EQ(calls, (std::vector<std::string>{"r.Awake", "r.OnEnable", "r.Start", "r.Update", "r.LateUpdate",
                                               "r.Update", "r.LateUpdate"}));
}

TEST_F(LifecycleTest, InactiveObjectsAwakeOnFirstActivationAndDeactivationDisables) {
    GameObject* parent = GameObject::Create("Parent");
    // Switched off before the child gets its component, so Awake has to wait. The child keeps its
    // own flag, activeSelf, but counts as inactive because its parent is.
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
    EXPECT_EQ(calls, (std::vector<std::string>{"r.OnDisable"}));
    calls.clear();
    // Disabling it under an inactive parent adds no second OnDisable, as it was already told when
    // the parent went off.
    r->SetEnabled(false);
    parent->SetActive(true);  // a disabled component stays quiet
    rt.Step();
    EXPECT_TRUE(calls.empty());
}

TEST_F(LifecycleTest, DestroyIsDeferredToTheEndOfTheFrameAndRefsGoNull) {
    GameObject* go = GameObject::Create("A");
    GameObject* child = GameObject::Create("Child", &go->transform());
    auto* r = child->AddComponent<Recorder>();
    // A Ref turns false once its object is destroyed. The raw pointers r and go do not, so they
    // must not be used after the second Step.
    Ref<Recorder> ref(r);
    Ref<GameObject> goRef(go);
    rt.Step();
    calls.clear();

    Object::Destroy(go);
    EXPECT_TRUE(ref);  // still there until the frame ends
    rt.Step();
    EXPECT_FALSE(ref);
    EXPECT_FALSE(goRef);
    // The frame in which Destroy was called still runs its updates, and only then come OnDisable
    // and OnDestroy. The child goes along with its parent although only the parent was named.
    EXPECT_EQ(calls, (std::vector<std::string>{"r.Update", "r.LateUpdate", "r.OnDisable", "r.OnDestroy"}));
    EXPECT_EQ(rt.GetSceneManager().GetActiveScene()->rootCount(), 0);
}

TEST_F(LifecycleTest, DestroyImmediateOfAComponentLeavesItsObject) {
    GameObject* go = GameObject::Create("A");
    auto* r = go->AddComponent<Recorder>();
    go->AddComponent<Plain>();
    Ref<Recorder> ref(r);
    // Takes effect within the call, unlike Destroy: the Ref is already empty on the next line. No
    // Step has run yet, so the list below has no Start, but Awake and OnEnable are still paired
    // with OnDisable and OnDestroy.
    Object::DestroyImmediate(r);
    EXPECT_FALSE(ref);
    EXPECT_EQ(go->GetComponent<Recorder>(), nullptr);
    EXPECT_NE(go->GetComponent<Plain>(), nullptr);
    rt.Step();
    EXPECT_EQ(calls, (std::vector<std::string>{"r.Awake", "r.OnEnable", "r.OnDisable", "r.OnDestroy"}));
}

TEST_F(LifecycleTest, AnObjectMayDestroyItselfFromAwake) {
    GameObject* holder = GameObject::Create("Holder");
    // With the holder off, Awake waits until the whole tree is built. On an active object
    // SelfDestroyer would destroy doomed inside AddComponent, and the next line would use a dead
    // object. It also lets the labels be set before Awake, so the list says "sibling.Awake" and
    // not "r.Awake".
    holder->SetActive(false);
    GameObject* doomed = GameObject::Create("Doomed", &holder->transform());
    doomed->AddComponent<SelfDestroyer>();
    doomed->AddComponent<Recorder>()->label = "doomed";
    GameObject* sibling = GameObject::Create("Sibling", &holder->transform());
    sibling->AddComponent<Recorder>()->label = "sibling";
    holder->SetActive(true);  // the sibling after the self-destroyer still wakes
    rt.Step();
    EXPECT_EQ(holder->transform().childCount(), 1);
    EXPECT_EQ(holder->transform().GetChild(0)->gameObject().name(), "Sibling");
    // No "doomed" entry: the Recorder on the destroyed object comes after SelfDestroyer and is not
    // woken any more.
    EXPECT_EQ(calls, (std::vector<std::string>{"sibling.Awake", "sibling.OnEnable", "sibling.Start", "sibling.Update",
                                               "sibling.LateUpdate"}));
}

TEST_F(LifecycleTest, ComponentsAddedDuringUpdateStartOnTheNextFrame) {
    // Adds a Recorder from inside Update, once; without done, the second Step would add another.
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
    EXPECT_EQ(calls[2], "late.Start");
    EXPECT_EQ(calls[3], "late.Update");
}

namespace {

// Names in the order of the scene's roots, so a comparison checks both who is left and where.
std::vector<std::string> RootNames(Scene& scene) {
    std::vector<std::string> names;
    for (GameObject* go : scene.GetRootGameObjects()) names.push_back(go->name());
    return names;
}

// Destroys another object from its Start, before that one has started.
class StartDestroyer : public Behaviour {
public:
    // To be set before the Step that runs Start, which hands it on as it is.
    GameObject* victim = nullptr;
    void Start() override { Object::DestroyImmediate(victim); }
};

}  // namespace

TEST_F(LifecycleTest, DestroyingManyInOneFrameKeepsTheOthersInOrder) {
    std::vector<GameObject*> objects;
    for (int i = 0; i < 12; ++i) {
        objects.push_back(GameObject::Create(std::to_string(i)));
        objects.back()->AddComponent<Recorder>()->label = std::to_string(i);
    }
    rt.Step();
    calls.clear();
    // Every other one destroyed, more made in the same frame, one of them destroyed at once.
    for (size_t i = 0; i < objects.size(); i += 2) Object::Destroy(objects[i]);
    GameObject* late = GameObject::Create("late");
    late->AddComponent<Recorder>()->label = "late";
    GameObject* gone = GameObject::Create("gone");
    gone->AddComponent<Recorder>()->label = "gone";
    Object::DestroyImmediate(gone);
    rt.Step();
    Scene& scene = *rt.GetSceneManager().GetActiveScene();
    // Of 0 to 11 the even ones go, which leaves six, and "late" makes seven. Object 5 now stands
    // behind 1 and 3, hence sibling index 2. The even entries of objects point at destroyed
    // objects from here on.
    EXPECT_EQ(RootNames(scene), (std::vector<std::string>{"1", "3", "5", "7", "9", "11", "late"}));
    EXPECT_EQ(scene.rootCount(), 7);
    EXPECT_EQ(objects[5]->transform().GetSiblingIndex(), 2);
    EXPECT_EQ(late->transform().GetSiblingIndex(), 6);
    EXPECT_EQ(GameObject::Find("late"), late);
    EXPECT_EQ(GameObject::Find("4"), nullptr);

    calls.clear();
    rt.Step();
    // The updates of the whole scene come before the first LateUpdate, both in the order of
    // creation, with no gap where objects were removed.
    EXPECT_EQ(calls, (std::vector<std::string>{"1.Update", "3.Update", "5.Update", "7.Update", "9.Update",
                                               "11.Update", "late.Update", "1.LateUpdate", "3.LateUpdate",
                                               "5.LateUpdate", "7.LateUpdate", "9.LateUpdate", "11.LateUpdate",
                                               "late.LateUpdate"}));
}

TEST_F(LifecycleTest, AnObjectDestroyedBeforeItStartsNeverStartsAndTheRestDo) {
    GameObject* a = GameObject::Create("a");
    a->AddComponent<Recorder>()->label = "a";
    GameObject* b = GameObject::Create("b");
    b->AddComponent<Recorder>()->label = "b";
    GameObject* killer = GameObject::Create("killer");
    auto* destroyer = killer->AddComponent<StartDestroyer>();
    GameObject* c = GameObject::Create("c");
    c->AddComponent<Recorder>()->label = "c";
    destroyer->victim = c;  // c is queued after the killer, in the same start pass
    // b goes while it waits for its Start, ahead of the killer in the queue; c goes during the
    // start pass itself. The two removals must not make the pass skip a or d, or start a dead
    // object.
    Object::DestroyImmediate(b);
    GameObject* d = GameObject::Create("d");
    d->AddComponent<Recorder>()->label = "d";
    // Drops the Awake and OnEnable entries and those of b's destruction, so the list below holds
    // the Step alone.
    calls.clear();
    rt.Step();
    // Traced: a starts, the killer's Start destroys c, which was awake and so gets OnDisable and
    // OnDestroy but no Start, and d starts after it.
    EXPECT_EQ(calls, (std::vector<std::string>{"a.Start", "c.OnDisable", "c.OnDestroy", "d.Start",
                                               "a.Update", "d.Update", "a.LateUpdate", "d.LateUpdate"}));
    EXPECT_EQ(RootNames(*rt.GetSceneManager().GetActiveScene()), (std::vector<std::string>{"a", "killer", "d"}));
}

TEST_F(LifecycleTest, RootsTakenAndPutBackKeepTheirOrder) {
    std::vector<GameObject*> objects;
    for (int i = 0; i < 6; ++i) objects.push_back(GameObject::Create(std::to_string(i)));
    Scene& scene = *rt.GetSceneManager().GetActiveScene();
    objects[1]->transform().SetParent(&objects[0]->transform());
    Object::DestroyImmediate(objects[3]);
    EXPECT_EQ(RootNames(scene), (std::vector<std::string>{"0", "2", "4", "5"}));
    // Back among the roots it goes to the end, not to its old place: 0 2 4 5 1. Moving 5 to the
    // front then gives 5 0 2 4 1.
    objects[1]->transform().SetParent(nullptr);
    objects[5]->transform().SetSiblingIndex(0);
    EXPECT_EQ(RootNames(scene), (std::vector<std::string>{"5", "0", "2", "4", "1"}));
    // After a reorder each root is still taken from its own place.
    Object::DestroyImmediate(objects[2]);
    Object::DestroyImmediate(objects[5]);
    EXPECT_EQ(RootNames(scene), (std::vector<std::string>{"0", "4", "1"}));
    // Without 2 and 5 the roots are 0 4 1, so object 1 has index 2. The Step that follows must not
    // remove anything more.
    EXPECT_EQ(objects[1]->transform().GetSiblingIndex(), 2);
    rt.Step();
    EXPECT_EQ(scene.rootCount(), 3);
}
