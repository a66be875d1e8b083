// A whole game on the game's own content, through its states and the devices' own messages: the
// VR player (its autopilot: head and hand poses, grip and buttons on the headset) knocks, picks
// up the three keys by hand and walks out; the Director, tapped by hand here, picks a story and,
// after the win, plays again. Checked on the way: what each key found changes on the Director's
// console and in its copy of the cabin, what the third key does to the doors, and what the
// restart leaves for the next game before the next knock.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <set>
#include <nlohmann/json.hpp>

#include "app/play/ActorAutopilot.h"
#include "app/play/ScreenReader.h"
#include "director/GameLoopScreen.h"
#include "director/GameLoopTriggerController.h"
#include "flow/LobbyWalk.h"
#include "net/ActorNetworkedData.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Transform.h"
#include "platform/ui/UiInput.h"
#include "support/TempContent.h"
#include "triggers/TriggerMapData.h"
#include "triggers/TriggerMapGraph.h"
#include "world/EnvironmentManager.h"
#include "world/doors/DoorController.h"
#include "world/doors/DoorObject.h"
#include "world/doors/LockObject.h"
#include "world/items/ItemController.h"
#include "world/keys/KeyObjectManager.h"

using namespace flow_test;
using platform::LogLevel;
using platform::Vec3;
using KeyState = ActorNetworkedData::KeyState;

namespace {

constexpr const char* kStory = "The Poltergeist";
constexpr const char* kStoryId = "ScenarioPoltergeist";
constexpr const char* kPlayAgain = "/End/ContinueButton";
constexpr int cMostFramesPerKey = 90 * 240;

// What the console offers in each act of a story, read from the authored trigger map: the
// story's exit from the scenario node, then act after act, each adding to the last offer when
// it keeps the previous triggers. Also the scenario node's own offer (the stories).
struct AuthoredMap {
    std::vector<std::string> stories;
    std::vector<std::vector<std::string>> acts;  // acts[0] is act 1

    explicit AuthoredMap(const std::string& storyId) {
        std::ifstream in(testing_support::GameContent() / "Data/TriggerMap/Cabin.json");
        const nlohmann::json graph = nlohmann::json::parse(in).at("Graph");
        auto idOf = [](const nlohmann::json& ref) {
            const std::string asset = ref.at("asset");
            return asset.substr(asset.rfind('/') + 1);
        };
        auto node = [&](const std::string& id) -> const nlohmann::json& {
            for (const auto& n : graph.at("nodes"))
                if (n.at("id") == id) return n;
            throw std::runtime_error("no node " + id);
        };
        auto nextAct = [&](const std::string& port) -> std::string {
            for (const auto& c : graph.at("connections")) {
                const std::string from = c.at("from"), to = c.at("to");
                if (from != port) continue;
                const std::string id = to.substr(0, to.find('.'));
                if (node(id).at("type") == "ActNode") return id;
            }
            return {};
        };
        std::string exit;
        for (const auto& n : graph.at("nodes")) {
            if (n.at("type") != "ScenarioNode") continue;
            const auto& exits = n.at("triggerExits");
            for (size_t i = 0; i < exits.size(); ++i) {
                stories.push_back(idOf(exits[i]));
                if (stories.back() == storyId) exit = n.at("id").get<std::string>() + ".triggerExits " + std::to_string(i);
            }
        }
        std::vector<std::string> offer;
        for (std::string act = nextAct(exit); !act.empty(); act = nextAct(act + ".Exit")) {
            const auto& n = node(act);
            if (!n.value("PreservePreviousTriggers", false)) offer.clear();
            for (const auto& t : n.at("triggers")) offer.push_back(idOf(t));
            acts.push_back(offer);
        }
    }
};

class AGame : public Lobby {
protected:
    void SetUp() override {
        d.StartReturning();
        std::string roomName;
        ASSERT_TRUE(Meet(roomName));
        vr = std::make_unique<cabin::play::ActorAutopilot>(*d.actor().rt);
    }

    // Frames with the VR player playing, until `done` (false when the frames ran out).
    bool Play(const std::function<bool()>& done, int frames) {
        for (int i = 0; i < frames; ++i) {
            d.Step();
            vr->Tick();
            if (done()) return true;
        }
        return false;
    }

    template <class T>
    static T* Find(Device& device) {
        auto scope = device.Enter();
        auto& scenes = device.rt->GetSceneManager();
        for (int i = 0; i < scenes.sceneCount(); ++i)
            for (platform::GameObject* root : scenes.GetSceneAt(i)->GetRootGameObjects())
                if (auto found = root->GetComponentsInChildren<T>(true); !found.empty()) return found.front();
        return nullptr;
    }
    static ActorNetworkedData& Data(Device& device) {
        auto scope = device.Enter();
        return *ActorNetworkedData::Get();
    }
    // The keys shown in a device's cabin, by name.
    static std::vector<std::string> ShownKeys(Device& device) {
        auto scope = device.Enter();
        std::vector<std::string> names;
        for (auto& key : KeyObjectManager::Get()->AllKeys)
            if (key && key->gameObject().activeInHierarchy()) names.push_back(key->gameObject().name());
        return names;
    }
    // Every key in view on a device, in any scene (a hand or the belt, too).
    static std::vector<std::string> KeysInView(Device& device) {
        auto scope = device.Enter();
        std::vector<std::string> paths;
        auto& scenes = device.rt->GetSceneManager();
        for (int i = 0; i < scenes.sceneCount(); ++i)
            for (platform::GameObject* root : scenes.GetSceneAt(i)->GetRootGameObjects())
                for (KeyObject* key : root->GetComponentsInChildren<KeyObject>()) paths.push_back(key->gameObject().Path());
        return paths;
    }
    // The keys the VR device chose, in the order it reveals them, and where they lie.
    std::vector<platform::GameObject*> ChosenKeys() {
        auto scope = d.actor().Enter();
        std::vector<platform::GameObject*> keys;
        for (auto& key : KeyObjectManager::Get()->KeyObjects()) keys.push_back(key ? &key->gameObject() : nullptr);
        return keys;
    }
    std::vector<std::string> Offered() {
        GameLoopScreen* console = Find<GameLoopScreen>(d.director());
        auto scope = d.director().Enter();
        return console && console->TriggerController() ? console->TriggerController()->AvailableTriggerIds() : std::vector<std::string>{};
    }
    // The doors of the VR device's cabin with a locked padlock.
    std::set<std::string> LockedPadlocks() {
        auto scope = d.actor().Enter();
        std::set<std::string> doors;
        for (const auto& door : DoorController::Get()->_Doors)
            if (door && door->IsLocked()) doors.insert(door->DoorId());
        return doors;
    }
    TriggerMapGraph* DirectorsMap() {
        auto scope = d.director().Enter();
        const auto& environment = EnvironmentManager::Get()->GetActiveEnvironmentData();
        return environment && environment->TriggerMap() ? environment->TriggerMap()->Graph().get() : nullptr;
    }

    // The Director's console in act `act`: header markers up to it complete, its own started;
    // the minimap's key marker on the key the VR player looks for next (none after the third);
    // and that key, alone, in the Director's copy of the cabin.
    void ExpectConsoleInAct(int act) {
        SCOPED_TRACE("act " + std::to_string(act));
        GameLoopScreen* console = Find<GameLoopScreen>(d.director());
        ASSERT_NE(console, nullptr);
        auto scope = d.director().Enter();
        ASSERT_EQ(map.acts.size(), 3u);
        EXPECT_EQ(Offered(), map.acts.at(static_cast<size_t>(std::min(act, 3) - 1)));
        for (size_t i = 0; i < console->_HeaderAnimators.size(); ++i) {
            platform::Animator* marker = console->_HeaderAnimators[i].get();
            ASSERT_NE(marker, nullptr);
            EXPECT_TRUE(marker->gameObject().activeSelf());
            const int at = static_cast<int>(i);
            const bool expected = at < act    ? marker->GetTrigger(GameLoopScreen::cActComplete)
                                  : at == act ? marker->GetTrigger(GameLoopScreen::cActStart) && !marker->GetTrigger(GameLoopScreen::cActComplete)
                                              : marker->GetTrigger(GameLoopScreen::cReset);
            EXPECT_TRUE(expected) << "marker " << i;
        }
        const int looking = act - 1;  // the key index being looked for
        for (size_t k = 0; k < console->_KeyImages.size(); ++k)
            EXPECT_EQ(console->_KeyImages[k]->color.a, static_cast<int>(k) == looking ? 1.0f : 0.0f) << "key image " << k;
        const auto chosen = ChosenKeys();
        if (looking > 2) return;
        Vec3 where;
        {
            auto actorScope = d.actor().Enter();
            where = chosen.at(static_cast<size_t>(looking))->transform().position();
        }
        const auto& marker = *console->_Keys.at(static_cast<size_t>(looking));
        EXPECT_NEAR(marker.anchorMin.x, (where.x - console->_PositionBoundsX.x) / (console->_PositionBoundsX.y - console->_PositionBoundsX.x), 1e-4);
        EXPECT_NEAR(marker.anchorMin.y, (where.z - console->_PositionBoundsZ.x) / (console->_PositionBoundsZ.y - console->_PositionBoundsZ.x), 1e-4);
        EXPECT_EQ(ShownKeys(d.director()), (std::vector<std::string>{chosen[static_cast<size_t>(looking)]->name()}));
    }

    AuthoredMap map{kStoryId};
    std::unique_ptr<cabin::play::ActorAutopilot> vr;
};

TEST_F(AGame, EachKeyPickedUpByHandMovesTheDirectorOnAndTheRestartStartsAfresh) {
    Device& actor = d.actor();
    Device& director = d.director();

    // The VR player knocks on the front door; the Director picks the story.
    ASSERT_TRUE(Play([&] { return TwoDevices::StateOf(director) == GameState::ChooseScenario; }, 90 * 60)) << "no knock";
    ASSERT_TRUE(Play([&] { return !TwoDevices::Visible(director, "Text", "/GameLoop/TriggerButtons/Trigger1/Title").empty(); }, 90));
    ASSERT_TRUE(TapStory(director, kStory));
    ASSERT_TRUE(Play([&] { return TwoDevices::StateOf(actor) == GameState::GameLoop && Data(director).GetKeyState(0) == KeyState::Initialized; }, 90));
    Play([] { return false; }, 3);
    {
        auto scope = actor.Enter();
        ASSERT_NE(DoorController::Get()->FrontDoor(), nullptr);
        EXPECT_TRUE(DoorController::Get()->FrontDoor()->IsOpen) << "the game opens the front door";
    }
    EXPECT_EQ(ShownKeys(actor), (std::vector<std::string>{ChosenKeys().at(0)->name()}));
    ExpectConsoleInAct(1);

    // Each key the VR player picks up moves the Director to the next act and the next key.
    for (int found = 1; found <= 3; ++found) {
        ASSERT_TRUE(Play([&] { return Data(director).KeysFound() == found; }, cMostFramesPerKey))
            << "key " << found << " was not found; the VR player's log ends " << TwoDevices::Lines(actor).back();
        EXPECT_EQ(Data(actor).KeysFound(), found);
        Play([] { return false; }, 3);  // the console rebuilds its offer a frame later
        ExpectConsoleInAct(found + 1);
        // The Director names the next key to find to the VR device.
        for (int k = found; k < ActorNetworkedData::cNumberOfKeys; ++k)
            EXPECT_EQ(Data(actor).GetKeyState(k), k == found ? KeyState::Initialized : KeyState::NotInitialized) << "key " << k;
    }

    // From the third key on no door shuts behind the player, nor locks: they walk out the way
    // they came, through the front door, which now gives way to their hand.
    const size_t fromThirdKey = TwoDevices::Lines(actor).size();
    const auto lockedAtThirdKey = LockedPadlocks();
    ASSERT_TRUE(Play([&] { return TwoDevices::StateOf(actor) == GameState::EndGame; }, cMostFramesPerKey)) << "the VR player never got out";
    EXPECT_EQ(Data(director).EndState(), ActorNetworkedData::GameEndState::ActorWon);
    const auto afterThirdKey = TwoDevices::Lines(actor, fromThirdKey);
    EXPECT_NE(std::find(afterThirdKey.begin(), afterThirdKey.end(), "[info] Open Door: Front"), afterThirdKey.end())
        << "the front door did not give way to the player's hand";
    for (const auto& line : afterThirdKey) EXPECT_EQ(line.find("Close Door: "), std::string::npos) << line;
    for (const auto& door : LockedPadlocks()) EXPECT_EQ(lockedAtThirdKey.count(door), 1u) << door << " locked after the third key";

    // "Play again" at once: both devices reset and reload; the next game waits for the knock.
    vr.reset();  // the VR player stands still from here
    ASSERT_TRUE(TapWhenShown(director, kPlayAgain));
    ASSERT_TRUE(BothIn(GameState::PreScenario, 900));
    ASSERT_TRUE(d.StepUntil([&] { return !TwoDevices::Visible(director, "Text", "/GameLoop/WaitingMessage").empty(); }, 90));
    d.Step(90);  // the torch and the map come back to the belt
    for (Device* device : {&actor, &director}) {
        SCOPED_TRACE(device == &actor ? "VR device" : "Director");
        EXPECT_EQ(Data(*device).KeysFound(), 0);
        for (int k = 0; k < ActorNetworkedData::cNumberOfKeys; ++k) EXPECT_EQ(Data(*device).GetKeyState(k), KeyState::NotInitialized);
        EXPECT_TRUE(ShownKeys(*device).empty());
        EXPECT_TRUE(KeysInView(*device).empty()) << "a key of the last game is still about";
    }
    {
        auto scope = actor.Enter();
        std::vector<std::string> belt;
        for (auto* item : TelvoStudios::ItemSystem::ItemController::Get()->EquippedItems())
            belt.push_back(platform::EnumName(item->GetItemType()));
        std::sort(belt.begin(), belt.end());
        EXPECT_EQ(belt, (std::vector<std::string>{"map", "torch"}));
        EXPECT_NE(platform::GameObject::Find("VRBody/VRRig/ToolBelt/TorchSlot/Torch"), nullptr);
        EXPECT_NE(platform::GameObject::Find("VRBody/VRRig/ToolBelt/MapSlot/Map"), nullptr);
    }
    EXPECT_TRUE(TwoDevices::Visible(actor, "Text", "/End/WinPage/Title").empty()) << "the VR player still sees the end";
    TriggerMapGraph* graph = DirectorsMap();
    ASSERT_NE(graph, nullptr);
    EXPECT_EQ(graph->Current, graph->FirstNodeOfType(ITriggerMapNode::NodeType::ScenarioNode)) << "the map is not back at the story choice";
    EXPECT_EQ(Offered(), map.stories);
    EXPECT_EQ(TwoDevices::StateOf(director), GameState::PreScenario);
}

}  // namespace

namespace {
// A first-time VR player: the autopilot plays the whole tutorial, its hints run in the game.
class AFirstGame : public AGame {
protected:
    void SetUp() override {
        d.Start();
        vr = std::make_unique<cabin::play::ActorAutopilot>(*d.actor().rt);
    }
};
}  // namespace

// A connection lost just after the first key (while its hint is up) takes the VR player back to
// the warning with nothing of the cut-short game left in view: no objectives, and the replay
// question stays until it is answered, which brings a new room.
TEST_F(AFirstGame, ALostConnectionAfterAKeyLeavesNothingOfTheOldGameInViewAndTheReplayQuestionStays) {
    Device& actor = d.actor();
    Device& director = d.director();
    ASSERT_TRUE(Play([&] { return !TwoDevices::TextOf(actor, kPaperName).empty(); }, 90 * 120)) << "no paper";
    const std::string oldRoom = TwoDevices::TextOf(actor, kPaperName);
    ASSERT_TRUE(DirectorToJoinRoom());
    ASSERT_TRUE(TypeAndJoin(Lower(oldRoom), 1));
    ASSERT_TRUE(Play([&] { return TwoDevices::StateOf(director) == GameState::ChooseScenario; }, 90 * 60)) << "no knock";
    ASSERT_TRUE(Play([&] { return !TwoDevices::Visible(director, "Text", "/GameLoop/TriggerButtons/Trigger1/Title").empty(); }, 90));
    ASSERT_TRUE(TapStory(director, kStory));
    ASSERT_TRUE(Play([&] { return Data(actor).KeysFound() == 1; }, cMostFramesPerKey)) << "no key found";
    Play([] { return false; }, 3);
    EXPECT_EQ(TwoDevices::TextOf(actor, "Objectives/Line1/Text"), "I need to find a key");

    vr.reset();
    d.hub.ForceTimeout(*actor.client, platform::net::DisconnectCause::ClientTimeout);
    ASSERT_TRUE(d.StepUntil([&] { return TwoDevices::Logged(actor, LogLevel::Warning, "Disconnecting"); }, 30));
    for (int line = 0; line < 4; ++line)
        EXPECT_EQ(TwoDevices::TextOf(actor, "Objectives/Line" + std::to_string(line) + "/Text"), "________") << "line " << line;
    ASSERT_TRUE(d.StepUntil([&] { return !TwoDevices::Visible(actor, "Button", kSkipTutorial).empty(); }, 90 * 10));
    d.Step(90 * 6);  // past the key hint's four seconds
    EXPECT_FALSE(TwoDevices::Visible(actor, "Button", kSkipTutorial).empty()) << "the replay question went";
    ASSERT_EQ(TwoDevices::Tap(actor, kSkipTutorial), platform::UiInputResult::Delivered);
    ASSERT_TRUE(d.StepUntil([&] {
        const std::string room = TwoDevices::TextOf(actor, kPaperName);
        return !room.empty() && room != oldRoom;
    }, 90 * 5));
}
