/*
 * Writes small scene files, loads them through the scene manager and checks when their objects and
 * operations become visible. One test loads a scene directly and looks at it from inside Awake.
 * Another runs a routine that awaits two loads and an unload, logging the frame in which each wait
 * ends. The last shows how a load of an unknown name fails.
 */
#include <gtest/gtest.h>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/content/Registry.h"
#include "support/TempContent.h"

using namespace platform;
using testing_support::TempContent;

namespace {

class Loader : public Behaviour {
public:
    std::vector<std::string> log;
    Routine LoadBoth() {
        // The routine's owner lives in the Host scene, so unloading Alpha does not end it.
        SceneManager& sm = runtime().GetSceneManager();
        AsyncOp a = sm.LoadSceneAsync("Alpha");
        // Logged in the same call as the request, so "no" proves that the load doesn't happen
        // inside LoadSceneAsync.
        log.push_back(std::string("requested, loaded=") + (sm.GetSceneByName("Alpha") ? "yes" : "no"));
        co_await a;
        log.push_back("alpha@" + std::to_string(Time::frameCount()));
        co_await sm.LoadSceneAsync("Beta");
        log.push_back("beta@" + std::to_string(Time::frameCount()));
        co_await sm.UnloadSceneAsync("Alpha");
        log.push_back("unloaded@" + std::to_string(Time::frameCount()));
    }
};

// Counts, when it wakes, the scene's roots and the ones carrying another Census.
class Census : public Behaviour {
public:
    size_t roots = 0, censuses = 0;
    // Counts at wake time, since a count taken after the load would be right even if the roots had
    // been added one by one. The search covers the root itself as well as its children.
    void Awake() override {
        for (GameObject* root : gameObject().scene()->GetRootGameObjects()) {
            ++roots;
            censuses += root->GetComponentsInChildren<Census>(true).size();
        }
    }
};
// "TestCensus" is the type name scene files use for this class.
CABIN_REGISTER_COMPONENT_AS(Census, "TestCensus");

}  // namespace

TEST(SceneManagerTest, EveryRootOfALoadedFileIsInTheSceneBeforeTheFirstWakes) {
    TempContent content;
    content.Write("Scenes/Town.json", R"({"objects": [{"name": "First", "components": [{"type": "TestCensus"}]},
        {"name": "Middle"}, {"name": "Last", "children": [{"name": "Deep", "components": [{"type": "TestCensus"}]}]}]})");
    Runtime rt({.name = "t", .contentRoot = content.root(), .echoLog = false});
    Runtime::Scope scope(rt);
    ASSERT_NE(rt.GetSceneManager().LoadScene("Town"), nullptr);
    auto* first = GameObject::Find("First")->GetComponent<Census>();
    // First, Middle and Last are the roots. Deep is a child of Last, so it adds to the census
    // count but not to the roots.
    EXPECT_EQ(first->roots, 3u);
    EXPECT_EQ(first->censuses, 2u);
}

TEST(SceneManagerTest, LoadsCompleteAtTheEndOfTheFrameTheyWereAskedIn) {
    TempContent content;
    content.Write("Scenes/Alpha.json", R"({"objects": [{"name": "A"}]})");
    content.Write("Scenes/Beta.json", R"({"objects": [{"name": "B"}]})");
    content.Write("Scenes/Host.json", R"({"objects": []})");
    Runtime rt({.name = "t", .contentRoot = content.root(), .echoLog = false});
    Runtime::Scope scope(rt);
    SceneManager& sm = rt.GetSceneManager();
    EXPECT_EQ(sm.BuildList(), (std::vector<std::string>{"Alpha", "Beta", "Host"}));
    // Gives the Loader a scene of its own to live in, which stays open and active throughout.
    ASSERT_NE(sm.LoadScene("Host"), nullptr);
    auto* loader = GameObject::Create("Loader")->AddComponent<Loader>();
    rt.Step();  // frame 1
    // Alpha is done at the end of frame 2, so its waiter goes on in frame 3. That is where Beta is
    // asked for, which gives frame 4, and the unload asked for then gives frame 5.
    loader->StartRoutine(loader->LoadBoth());  // between frames: completes at the end of frame 2
    rt.Run(5);
    EXPECT_EQ(loader->log, (std::vector<std::string>{"requested, loaded=no", "alpha@3", "beta@4", "unloaded@5"}));
    EXPECT_EQ(sm.GetSceneByName("Alpha"), nullptr);
    ASSERT_NE(sm.GetSceneByName("Beta"), nullptr);
    // The index is the position in BuildList, where Beta follows Alpha at 0.
    EXPECT_EQ(sm.GetSceneByName("Beta")->buildIndex(), 1);
    EXPECT_EQ(sm.sceneCount(), 2);
    // Loading Alpha and Beta this way left the active scene alone. New objects go to the active
    // scene, so the switch below decides where "New" lands.
    EXPECT_EQ(sm.GetActiveScene()->name(), "Host");
    EXPECT_TRUE(sm.SetActiveScene(sm.GetSceneByName("Beta")));
    EXPECT_EQ(GameObject::Create("New")->scene()->name(), "Beta");
}

TEST(SceneManagerTest, AnUnknownSceneFailsItsOperationWithAnError) {
    TempContent content;
    Runtime rt({.name = "t", .contentRoot = content.root(), .echoLog = false});
    Runtime::Scope scope(rt);
    // The request still returns an operation. A failed one counts as done, so code that waits on
    // it is released and must ask succeeded().
    AsyncOp op = rt.GetSceneManager().LoadSceneAsync("Nowhere");
    rt.Step();
    EXPECT_TRUE(op.isDone());
    EXPECT_FALSE(op.succeeded());
    EXPECT_TRUE(rt.GetLog().Contains(
        LogLevel::Error, "Scene 'Nowhere' couldn't be loaded because it has not been added to the build settings"));
}
