/*
 * Boots a whole device from a small temporary content folder and checks what the start-up
 * component leaves behind: the log, the role, the loaded scenes and the game state. Boot writes
 * the start scene with the wanted settings, makes and starts the runtime, and returns it before a
 * frame has been run by the test. Each test then steps it and enters its scope before asking the
 * singletons, since those answer for the runtime in scope.
 */
#include <gtest/gtest.h>

#include "app/DeviceSetup.h"
#include "flow/ActorDirectorManager.h"
#include "common/PlayerType.h"
#include "common/StateMachine.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneManager.h"
#include "support/TempContent.h"

using namespace platform;
using testing_support::TempContent;

namespace {

// A start scene of our own, so the test shows only the start-up component's work.
std::string StartScene(const std::string& loadDirect, const std::string& sceneName) {
    // loadDirect is pasted in without quotes and must be the text of a JSON boolean, "true" or
    // "false"; sceneName lands between quotes and is not escaped. A and D carry no state
    // components, so a state entered here has no object behind it.
    return R"({"objects": [
      {"name": "StartUp", "components": [
        {"type": "ActorDirectorManager", "_DirectorPlaySetScene": "DirectorSet", "_ActorPlaySetScene": "ActorSet",
         "_StateMachine": {"ref": "Flow"}, "_LoadDirectToScene": )" + loadDirect + R"(, "_SceneName": ")" + sceneName + R"("},
        {"type": "PlayerType"}]},
      {"name": "Flow", "components": [{"type": "StateMachine", "_ActorStatesParent": {"ref": "Flow/A"},
                                       "_DirectorStatesParent": {"ref": "Flow/D"}}],
       "children": [{"name": "A"}, {"name": "D"}]}]})";
}

struct Startup : ::testing::Test {
    Startup() {
        content.Write("Scenes/ActorSet.json", R"({"objects": [{"name": "ActorThings"}]})");
        content.Write("Scenes/DirectorSet.json", R"({"objects": [{"name": "DirectorThings"}]})");
        content.Write("Scenes/UI.json", R"({"objects": [{"name": "Ui"}]})");
    }
    std::unique_ptr<Runtime> Boot(VRPlayerType role, const std::string& loadDirect = "false", const std::string& scene = "") {
        // Written afresh on every call, so a test can boot twice with different settings from the
        // same folder.
        content.Write("Scenes/Start.json", StartScene(loadDirect, scene));
        cabin::app::DeviceConfig config;
        config.role = role;
        config.content = content.root();
        config.echoLog = false;
        auto rt = cabin::app::MakeDevice(config);
        // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot be used in
        // a function that returns one.
        EXPECT_TRUE(cabin::app::StartDevice(*rt, config, "Start"));
        return rt;
    }
    // Belongs to the fixture and so outlives the runtimes that the tests hold as locals and that
    // read from it.
    TempContent content;
};

std::vector<std::string> Lines(Runtime& rt) {
    std::vector<std::string> out;
    for (auto& e : rt.GetLog().Entries()) out.push_back("[" + std::string(LogLevelName(e.level)) + "] " + e.text);
    return out;
}

}  // namespace

TEST_F(Startup, TheDirectorLowersQualityLoadsItsScenesAndEntersWarning) {
    auto rt = Boot(VRPlayerType::Director);
    rt->Run(3);
    Runtime::Scope scope(*rt);
    // The whole log is compared, so an extra line fails the test too. The error is expected: D is
    // empty, yet the machine still goes to Warning.
    EXPECT_EQ(Lines(*rt), (std::vector<std::string>{
                              "[warning] Quality Level: Medium",
                              "[info] GAME STATE MACHINE -- Changing state to: Warning",
                              "[error] Vorn State Machine -- Missing state Warning in state dictionary!"}));
    EXPECT_EQ(PlayerType::CurrentType(), VRPlayerType::Director);
    EXPECT_NE(rt->GetSceneManager().GetSceneByName("UI"), nullptr);
    EXPECT_NE(rt->GetSceneManager().GetSceneByName("DirectorSet"), nullptr);
    EXPECT_EQ(rt->GetSceneManager().GetSceneByName("ActorSet"), nullptr);
}

TEST_F(Startup, TheActorKeepsItsQualityAndWaitsForItsScene) {
    auto rt = Boot(VRPlayerType::Actor);
    rt->Step();
    Runtime::Scope scope(*rt);
    EXPECT_EQ(StateMachine::Get()->CurrentState(), GameState::None);  // the scene completes at the end of frame 1
    rt->Step();
    EXPECT_EQ(StateMachine::Get()->CurrentState(), GameState::Warning);
    EXPECT_EQ(Lines(*rt).front(), "[warning] Quality Level: High");
    EXPECT_NE(rt->GetSceneManager().GetSceneByName("ActorSet"), nullptr);
}

TEST_F(Startup, TheShortcutNeedsASceneName) {
    auto withName = Boot(VRPlayerType::Actor, "true", "Cabin");
    withName->Run(3);
    {
        // Closed before the second device boots, so the two runtimes' scopes do not overlap
        // although both runtimes stay alive.
        Runtime::Scope scope(*withName);
        EXPECT_EQ(StateMachine::Get()->CurrentState(), GameState::GameLoop);
    }
    // The flag is on but the name is empty: the shortcut is passed over and the start goes to
    // Warning as usual.
    auto without = Boot(VRPlayerType::Actor, "true", "");
    without->Run(3);
    Runtime::Scope scope(*without);
    EXPECT_EQ(StateMachine::Get()->CurrentState(), GameState::Warning);
}
