/*
 * Switches environments in a single runtime, over small scenes and records written to a temporary
 * content folder. Boot must run before anything else uses the manager: it loads the device scene,
 * sets the role and starts recording each announcement with the scene active at that moment. A
 * switch takes several frames, so the tests ask for one, run some frames and then read the record
 * and the loaded scenes. The role decides the path: the Director's device switches at once, while
 * the VR device holds the switch back until a fade exists.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/PlayerType.h"
#include "net/ActorNetworkedData.h"
#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/render/Renderer.h"
#include "support/TempContent.h"
#include "vrui/VRTransition.h"
#include "world/EnvironmentManager.h"

using namespace platform;

namespace {

struct Environments : ::testing::Test {
    // Woods has a companion scene, named after it with "_Triggers" added, and Lake has none, so
    // switches with and without a companion are both covered.
    Environments() {
        content.Write("Data/Environment/Woods.json", R"({"type": "EnvironmentData", "_Id": "Woods", "_SceneName": "Woods"})");
        content.Write("Data/Environment/Lake.json", R"({"type": "EnvironmentData", "_Id": "Lake", "_SceneName": "Lake"})");
        content.Write("Scenes/Woods.json", R"({"objects": [{"name": "Trees"}]})");
        content.Write("Scenes/Woods_Triggers.json", R"({"objects": [{"name": "WoodsTriggers"}]})");
        content.Write("Scenes/Lake.json", R"({"objects": [{"name": "Water"}]})");
        content.Write("Scenes/Device.json", R"({"objects": [
          {"name": "Role", "components": [{"type": "PlayerType"}, {"type": "ActorNetworkedData"}]},
          {"name": "Environments", "components": [{"type": "EnvironmentManager",
                                                   "_DefaultEnvironment": {"asset": "Data/Environment/Woods"}}]}]})");
    }
    // The order matters: PlayerType and EnvironmentManager are components of the Device scene, so
    // neither can be fetched before it is loaded, and the role is set before any switch is asked
    // for.
    void Boot(VRPlayerType role) {
        rt = std::make_unique<Runtime>(RuntimeOptions{.name = "t", .contentRoot = content.root(), .echoLog = false});
        scope = std::make_unique<Runtime::Scope>(*rt);
        ASSERT_NE(rt->GetSceneManager().LoadScene("Device"), nullptr);
        PlayerType::Get()->SetType(role);
        manager = EnvironmentManager::Get();
        // The active scene is noted during the callback itself, so an announcement made too early
        // would show the previous scene's name or "-".
        loaded = manager->OnEnvironmentLoaded.Add([this](const std::string& id) {
            Scene* active = rt->GetSceneManager().GetActiveScene();
            heard.push_back(id + " in " + (active ? active->name() : "-"));
        });
    }
    bool Loaded(const char* scene) { return rt->GetSceneManager().GetSceneByName(scene) != nullptr; }
    // The object stays inactive until its renderer and start state are set, so the fade doesn't
    // start up without them.
    VRTransition* AddFade(VRTransition::FadeState start) {
        GameObject* go = GameObject::Create("Fade");
        go->SetActive(false);
        auto* fade = go->AddComponent<VRTransition>();
        fade->_SphereRenderer = go->AddComponent<MeshRenderer>();
        fade->_StartState = start;
        go->SetActive(true);
        return fade;
    }

    // Members are destroyed from last to first: the scope ends before its runtime, and the runtime
    // before the content folder it reads.
    testing_support::TempContent content;
    std::unique_ptr<Runtime> rt;
    std::unique_ptr<Runtime::Scope> scope;
    EnvironmentManager* manager = nullptr;
    Subscription loaded;
    std::vector<std::string> heard;
};

}  // namespace

TEST_F(Environments, TheDirectorSwitchesWithoutAFadeAndWithTheCompanionScenes) {
    Boot(VRPlayerType::Director);
    manager->LoadDefaultEnvironment();
    rt->Run(4);
    EXPECT_EQ(heard, (std::vector<std::string>{"Woods in Woods"}));  // announced once the scene is active
    EXPECT_TRUE(Loaded("Woods_Triggers"));
    EXPECT_EQ(manager->GetActiveEnvironmentSceneName(), "Woods");

    manager->ChangeEnvironment("Lake");
    rt->Run(5);
    EXPECT_EQ(heard.back(), "Lake in Lake");
    EXPECT_FALSE(Loaded("Woods"));
    // The companion goes with its environment even though Lake brings none to replace it.
    EXPECT_FALSE(Loaded("Woods_Triggers"));

    // An id without a record reloads the active environment and still answers with the id asked.
    manager->ChangeEnvironment("Nowhere");
    rt->Run(5);
    EXPECT_EQ(heard.back(), "Nowhere in Lake");
    // The data stays that of the environment really loaded; only the announcement carries the
    // unknown id.
    EXPECT_EQ(manager->GetActiveEnvironmentData()->Id(), "Lake");
}

TEST_F(Environments, TheVrDeviceWaitsForItsFadeAndReportsItsLoadState) {
    Boot(VRPlayerType::Actor);
    manager->LoadDefaultEnvironment();
    // Ten frames are more than a whole switch takes elsewhere in these tests, so the silence shows
    // waiting and not slowness.
    rt->Run(10);
    EXPECT_TRUE(heard.empty());  // no fade yet: the switch waits
    EXPECT_FALSE(rt->GetLog().Contains(LogLevel::Info, "Env Manager: Loading Scene"));

    VRTransition* fade = AddFade(VRTransition::FadeState::In);  // already dark
    rt->Step();
    EXPECT_TRUE(rt->GetLog().Contains(LogLevel::Info, "Env Manager: Loading Scene"));  // the frame it appeared
    rt->Run(4);
    EXPECT_EQ(heard, (std::vector<std::string>{"Woods in Woods"}));
    EXPECT_TRUE(rt->GetLog().Contains(LogLevel::Info, "Sending Actor Loaded:False"));
    EXPECT_TRUE(rt->GetLog().Contains(LogLevel::Info, "Sending Actor Loaded:True"));
    EXPECT_EQ(fade->CurrentState(), VRTransition::FadeState::In);  // stays dark for the caller to lift
}

TEST_F(Environments, SwitchesAskedTogetherRunInTurnAndLeaveNoCompanionBehind) {
    // Written only for this test, so that Lake has no companion in the others.
    content.Write("Scenes/Lake_Triggers.json", R"({"objects": [{"name": "LakeTriggers"}]})");
    Boot(VRPlayerType::Director);
    // Counts the loaded companions, since a lookup by name can't tell one copy from two.
    auto companions = [&] {
        int n = 0;
        for (int i = 0; i < rt->GetSceneManager().sceneCount(); ++i)
            if (rt->GetSceneManager().GetSceneAt(i)->name().ends_with("_Triggers")) ++n;
        return n;
    };
    manager->ChangeEnvironment("Woods");
    manager->ChangeEnvironment("Woods");  // the same frame: once loaded, once switched again
    rt->Run(12);
    // Both requests are answered, the second by a full reload, and the first load's companion is
    // gone by the end.
    EXPECT_EQ(heard, (std::vector<std::string>{"Woods in Woods", "Woods in Woods"}));
    EXPECT_EQ(companions(), 1);

    // Two copies left by older content: both go with the next switch.
    ASSERT_NE(rt->GetSceneManager().LoadScene("Woods_Triggers"), nullptr);
    // One copy came with the last switch and one was just loaded by hand. The switch to Lake must
    // remove both and add its own, which brings the count back to 1.
    ASSERT_EQ(companions(), 2);
    manager->ChangeEnvironment("Lake");
    rt->Run(6);
    EXPECT_EQ(heard.back(), "Lake in Lake");
    EXPECT_FALSE(Loaded("Woods_Triggers"));
    EXPECT_TRUE(Loaded("Lake_Triggers"));
    EXPECT_EQ(companions(), 1);
}
