// The game's own scares and trigger map: every record loads, acts on objects and sounds that
// the cabin really has, plays through without an error, and prints as an outline.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/GraphCommand.h"
#include "data/EnvironmentData.h"
#include "data/TelvoDataHandler.h"
#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneManager.h"
#include "platform/graph/FieldWriter.h"
#include "platform/graph/NodeRegistry.h"
#include "services/TelvoAudioController.h"
#include "support/TempContent.h"
#include "triggers/TriggerController.h"
#include "triggers/TriggerData.h"
#include "triggers/TriggerMapData.h"
#include "triggers/TriggerMapNodes.h"
#include "triggers/TriggerObjectReferenceManager.h"
#include "triggers/TriggerTimerController.h"

using platform::LogLevel;

namespace {

// A device with the trigger managers and the audio controller, in the authored cabin.
class AuthoredTriggers : public ::testing::Test {
protected:
    AuthoredTriggers()
        : rt({.name = "authored", .contentRoot = testing_support::GameContent(), .frameTime = 1.0 / 30, .echoLog = false}),
          scope(rt) {
        // The managers must exist before the cabin's scenes load, because trigger objects enter
        // their ids in the reference manager while their scene loads.
        rt.GetSceneManager().CreateScene("Managers");
        auto* audio = platform::GameObject::Create("Audio");
        audio->AddComponent<TelvoAudioController>();
        auto* managers = platform::GameObject::Create("Triggers");
        managers->AddComponent<TriggerTimerController>();
        managers->AddComponent<TriggerObjectReferenceManager>();
        controller = managers->AddComponent<TriggerController>();
        for (const char* scene : {"Cabin", "Cabin_Triggers"})
            EXPECT_NE(rt.GetSceneManager().LoadScene(scene), nullptr) << LastLine();
        rt.Step();
        triggers = TelvoDataHandler::GetData(TelvoDataHandler::DataType::Trigger);
    }
    std::string LastLine() { return rt.GetLog().Entries().empty() ? "" : rt.GetLog().Entries().back().text; }
    static std::shared_ptr<TriggerData> AsTrigger(const std::shared_ptr<ITelvoData>& r) {
        return std::dynamic_pointer_cast<TriggerData>(r);
    }

    platform::Runtime rt;
    // Declared after the runtime, so it is built after it and destroyed before it. It stays open
    // for the whole test, which is why the tests here call the managers without entering a scope.
    platform::Runtime::Scope scope;
    TriggerController* controller = nullptr;
    std::vector<std::shared_ptr<ITelvoData>> triggers;
};

// Node types spell the field for an object id differently. A spelling not listed here goes
// unchecked, so a node type with a new one needs its field added.
const std::set<std::string> kObjectFields = {"SceneObjectId", "SceneObjId", "ObjectId", "_ObjectId", "_NonPlayerTargetId"};

}  // namespace

TEST_F(AuthoredTriggers, EveryScareIsACompleteRecordWhoseNodesUseEveryKindAndNameRealObjectsAndSounds) {
    ASSERT_GE(triggers.size(), 15u);
    std::set<std::string> kinds;
    for (auto& data : triggers) {
        auto t = AsTrigger(data);
        ASSERT_NE(t, nullptr);
        SCOPED_TRACE(t->Id());
        EXPECT_FALSE(t->Name.empty());
        EXPECT_NE(t->Description, "Trigger Description");
        EXPECT_FALSE(t->LocationId.empty());
        EXPECT_GE(t->Cooldown, 5.0f);
        ASSERT_NE(t->Graph(), nullptr);
        bool hasStart = false;
        for (auto& node : t->Graph()->nodes()) {
            kinds.insert(node->TypeName());
            hasStart |= std::string(node->TypeName()) == "StartNode";
            platform::graph::FieldWriter fields;
            // The registry writes out a node of whatever type as named fields, so the loop below
            // finds ids by field name and needs no knowledge of the node classes.
            platform::graph::NodeRegistry::Of(*node)->write(*node, fields);
            for (auto& [key, value] : fields.result().items()) {
                // Reading a number or a flag as a string would throw, and ids are strings anyway.
                if (!value.is_string()) continue;
                const std::string id = value.get<std::string>();
                if (key == "ObjectId" && std::string(node->TypeName()) == "HapticNode") continue;  // not consulted
                if (key == "_NonPlayerTargetId" && id.empty()) continue;                          // follows the player
                if (kObjectFields.count(key)) {
                    EXPECT_NE(controller->ObjectReferenceManager()->GetSceneObjectById(id), nullptr)
                        << node->id() << "." << key << " names no trigger object of the cabin: " << id;
                }
                if (key == "AudioId") {
                    EXPECT_TRUE(TelvoAudioController::Get()->HasAudioModule(id)) << node->id() << ": no sound " << id;
                }
            }
        }
        // Checked for each record, because playing a graph without a start node enters nothing and
        // logs nothing, so the scare would be silently dead.
        EXPECT_TRUE(hasStart);
    }
    // Kinds are gathered over all the scares together, so one use anywhere is enough. Removing the
    // last scare that uses a kind fails here.
    for (const std::string kind : {"AudioNode", "LightNode", "FogNode", "ParticleNode", "PhysicsNode", "AddForceNode",
                                    "HapticNode", "FollowNode", "MaterialSwapNode", "ToggleObjectNode", "TorchNode",
                                    "TriggerAnimationNode", "TimerNode", "WaitForOutOfView", "ResetNode", "RotateNode",
                                    "ScaleNode", "TranslateNode", "StopTransformNode", "ShutDownNode", "EndNode"})
        EXPECT_TRUE(kinds.count(kind)) << "no scare uses " << kind;
}

TEST_F(AuthoredTriggers, EveryScarePlaysAndShutsDownInTheCabinWithoutAnError) {
    // What the cabin says on its own without a player rig (the same frames, no scares) is not
    // the scares' concern; anything else they make it say is.
    auto complaints = [&] {
        // Emptying the log at the end makes each call cover only the frames since the call before.
        // Repeats fold into one line, and the level in front keeps a warning apart from an error
        // with the same text.
        std::set<std::string> lines;
        for (const auto& e : rt.GetLog().Entries())
            if (e.level != LogLevel::Info) lines.insert(std::string(platform::LogLevelName(e.level)) + ": " + e.text);
        rt.GetLog().Clear();
        return lines;
    };
    // 40 seconds at 30 frames a second, 1200 frames. The quiet run takes 1230, as many as the 1200
    // plus 30 of the run with scares, so a complaint that comes late in the cabin's own time is in
    // the baseline too.
    const int frames = 30 * 40;
    rt.Run(frames + 30);
    const std::set<std::string> baseline = complaints();
    // All scares start in the same frame and overlap, so a line reported below may come from two
    // of them acting on one object.
    for (auto& data : triggers) controller->PlayTrigger(data->Id());
    rt.Run(frames);
    controller->ShutDownTriggers();
    // One more second, so that complaints from the shut-down chains and what they set going are
    // still caught.
    rt.Run(30);
    for (const auto& line : complaints())
        if (!baseline.count(line)) ADD_FAILURE() << line;
}

TEST_F(AuthoredTriggers, TheCabinMapOffersThreeScenariosOfThreeActsEach) {
    auto env = rt.GetResources().Load<EnvironmentData>("Data/Environment/Cabin");
    ASSERT_NE(env, nullptr);
    ASSERT_NE(env->TriggerMap(), nullptr);
    TriggerMapGraph& map = *env->TriggerMap()->Graph();
    std::vector<std::string> autos;
    // Declared after the vector its handler writes to, so it is destroyed first.
    platform::Subscription s = map.OnAutoTriggerActivated.Add([&](const std::string& id) { autos.push_back(id); });
    map.Reset();
    auto* scenario = dynamic_cast<ScenarioNode*>(map.Current);
    ASSERT_NE(scenario, nullptr) << "the map opens on the scenario choice";
    ASSERT_GE(scenario->GetTriggers().size(), 3u);
    bool preserved = false, finals = false;
    for (auto& pick : scenario->GetTriggers()) {
        SCOPED_TRACE(pick->Id());
        // The previous pick left the map three acts on, so it has to return to the scenario
        // choice. Clearing the list after the reset keeps only what this scenario fires.
        map.Reset();
        autos.clear();
        dynamic_cast<ScenarioNode*>(map.Current)->ChooseScenario(pick->Id());
        // Holds node addresses: three entries at the end prove three different acts, where a map
        // looping back to the same act would give fewer.
        std::set<ITriggerMapNode*> acts;
        for (int key = 0; key < 3; ++key) {
            auto* act = dynamic_cast<ActNode*>(map.Current);
            ASSERT_NE(act, nullptr) << "act " << key + 1;
            acts.insert(act);
            EXPECT_FALSE(act->GetTriggers().empty());
            // Gathered over all scenarios, like the final-trigger flag below: one act that keeps
            // earlier triggers, and one final trigger, anywhere in the map will do.
            preserved |= act->PreservePreviousTriggers();
            for (auto& t : act->GetTriggers()) {
                ASSERT_NE(t, nullptr);
                EXPECT_TRUE(TelvoDataHandler::DataExists(TelvoDataHandler::DataType::Trigger, t->Id()));
                finals |= t->IsFinalTrigger;
            }
            // Called after the third act as well, so auto triggers on the way out of the last act
            // are collected too.
            map.Continue();
        }
        EXPECT_EQ(acts.size(), 3u);
        EXPECT_FALSE(autos.empty()) << "the scenario fires auto triggers between acts";
        for (auto& id : autos) EXPECT_TRUE(TelvoDataHandler::DataExists(TelvoDataHandler::DataType::Trigger, id)) << id;
    }
    EXPECT_TRUE(preserved);
    EXPECT_TRUE(finals);
    map.Reset();
}

TEST(AuthoredTriggerOutlines, EveryTriggerAndTheMapPrintWithoutAnError) {
    const std::string content = testing_support::GameContent().string();
    std::ostringstream out, err;
    EXPECT_TRUE(cabin::app::PrintGraphs(content, "", "", out, err)) << err.str();
    EXPECT_EQ(err.str(), "");
    // This is the exact printed text, spacing included, so a change to the outline's layout or to
    // this scare's name, place or cooldown has to be repeated here.
    EXPECT_NE(out.str().find("Trigger BooksFall \"Falling Books\"  location=Cabin_Hall  cooldown=20s\n"), std::string::npos)
        << out.str();
    EXPECT_NE(out.str().find("  release: PhysicsNode  _ObjectId=\"hall_books\"  _EnablePhysics=true\n"
                             "    Exit -> thud\n"),
              std::string::npos);

    std::ostringstream mapOut, mapErr;
    EXPECT_TRUE(cabin::app::PrintGraphs(content, "", "Cabin", mapOut, mapErr)) << mapErr.str();
    EXPECT_NE(mapOut.str().find("  choose: ScenarioNode  triggerExits=[Data/Trigger/ScenarioPoltergeist, "),
              std::string::npos)
        << mapOut.str();

    std::ostringstream none, noneErr;
    EXPECT_FALSE(cabin::app::PrintGraphs(content, "Nope", "", none, noneErr));
    // Compared whole, so a failed lookup may print this one line and nothing more.
    EXPECT_EQ(noneErr.str(), "cabin graph: no trigger 'Nope' in " + content + "/Data/Trigger\n");
}
