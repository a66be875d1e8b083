// The game-loop console as authored: acts in the header, the key being looked for on the
// minimap, the VR player's marker, the buttons rebuilt a frame after the offer for the main
// camera's location, and one trigger per tap however often the screen was shown.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "data/TelvoDataHandler.h"
#include "triggers/TriggerData.h"
#include "director/DirectorView.h"
#include "director/GameLoopCameraController.h"
#include "director/GameLoopScreen.h"
#include "director/GameLoopTriggerController.h"
#include "net/ActorNetworkedData.h"
#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/ui/UiInput.h"
#include "support/TempContent.h"
#include "ui/TelvoUIManager.h"
#include "world/actor/DirectorCameraController.h"

using namespace platform;

namespace {

// The order of the first three members matters: the scope is destroyed before the runtime it
// refers to, and the runtime before the temporary folder used as its content root.
struct Console : ::testing::Test {
    testing_support::TempContent content;
    std::unique_ptr<Runtime> rt;
    std::unique_ptr<Runtime::Scope> scope;
    DirectorView* view = nullptr;
    GameLoopScreen* screen = nullptr;
    ActorNetworkedData* actor = nullptr;
    std::vector<std::string> selected;

    void SetUp() override {
        namespace fs = std::filesystem;
        // Prefabs and fonts are copied from the game, so the console is built as shipped, while
        // the trigger records come only from this fixture and stay under the tests' control.
        for (const char* folder : {"Prefabs", "Fonts"})
            fs::copy(testing_support::GameContent() / folder, content.root() / folder, fs::copy_options::recursive);
        auto trigger = [&](const std::string& id, const std::string& location) {
            content.Write("Data/Trigger/" + id + ".json", R"({"type": "TriggerData", "Id": ")" + id + R"(", "Name": ")" + id +
                                                              R"(", "LocationId": ")" + location + R"("})");
        };
        trigger("Flicker", "Cabin_Hall");
        trigger("Creak", "Cabin_Hall");
        trigger("Pots", "Cabin_Kitchen");
        rt = std::make_unique<Runtime>(RuntimeOptions{.name = "director", .contentRoot = content.root(), .echoLog = false});
        scope = std::make_unique<Runtime::Scope>(*rt);
        rt->GetSceneManager().CreateScene("UI");
        // The records have to be on disk and the runtime in scope by now, as this call reads them
        // from the content root given above.
        TelvoDataHandler::LoadData<TriggerData>(TelvoDataHandler::DataType::Trigger);

        actor = GameObject::Create("ActorData")->AddComponent<ActorNetworkedData>();
        // The replicated actor data and the cameras exist before the console is first shown, so
        // its first camera setup finds them without a long wait.
        PlaceCameras();
        auto* root = GameObject::Create("UIRoot");
        auto* go = GameObject::Create("UIManager");
        go->SetActive(false);
        auto* manager = go->AddComponent<TelvoUIManager>();
        // The root is assigned while the manager is still inactive, so it is in place before
        // activation and before the view is opened.
        manager->_UIRoot = &root->transform();
        go->SetActive(true);
        manager->OpenUIView(ViewID::DirectorView);
        view = manager->ActiveOverlayViewAs<DirectorView>();
        ASSERT_NE(view, nullptr);
        ShowConsole();
        // Subscribed once per test, however often the screen is shown later, so a repeated entry
        // in the list can only come from the console itself.
        screen->SetUpOnSelectTriggerEvent([this](const std::string& id) { selected.push_back(id); });
    }

    void ShowConsole() {
        view->ShowScreen(DirectorViewScreens::GameLoop);
        // The view hands out the interface; the cast reaches the concrete screen, whose fields the
        // tests read. The pointer is fetched anew on every showing.
        screen = dynamic_cast<GameLoopScreen*>(view->GetScreenAs<IGameLoopScreen>(DirectorViewScreens::GameLoop));
        ASSERT_NE(screen, nullptr);
    }

    // Hall cameras in act 0, a kitchen camera in act 1; the follow camera watches the hall.
    void PlaceCameras() {
        auto* holder = GameObject::Create("DirectorCameras");
        holder->SetActive(false);
        auto* list = holder->AddComponent<DirectorCameraController>();
        const std::vector<std::tuple<std::string, std::string, int>> placed = {
            {"Hall", "Cabin_Hall", 0}, {"Stairs", "Cabin_Hall", 0}, {"Kitchen", "Cabin_Kitchen", 1}};
        // Camera acts count from 0 while the console's acts count from 1, so SetUpAct(1) shows the
        // two hall cameras and SetUpAct(2) the kitchen.
        for (const auto& [id, location, act] : placed) {
            auto* camera = GameObject::Create(id, &holder->transform())->AddComponent<Camera>();
            camera->targetTexture = "Feed_" + id;
            list->directorCameras.push_back({id, camera, location, act});
        }
        holder->SetActive(true);
        auto* followObject = GameObject::Create("Follow");
        followObject->SetActive(false);
        auto* follow = followObject->AddComponent<DirectorCameraFollow>();
        follow->directorCamera = {"Follow", followObject->AddComponent<Camera>(), "Cabin_Hall", 0};
        followObject->SetActive(true);
    }

    GameObject* Find(const std::string& relative) {
        // Paths are taken relative to the current screen, so lookups work wherever the view places
        // it in the scene.
        return GameObject::Find(screen->gameObject().Path() + "/" + relative);
    }
    std::string Title(int button) { return Find("TriggerButtons/Trigger" + std::to_string(button) + "/Title")->GetComponent<Text>()->text; }
    void StepSeconds(double seconds) {
        // 90 steps stand for one second, rounded to the nearest step.
        for (int i = 0, n = static_cast<int>(seconds * 90 + 0.5); i < n; ++i) rt->Step();
    }
};

TEST_F(Console, ActsMarkTheHeaderAndTheMinimapShowsOnlyTheKeyBeingLookedFor) {
    // The checks below fit a floor running from -9 to 9 in x and z, mapped to 0 to 1: -9 gives 0,
    // 0 gives 0.5, and 4.5 gives (4.5 + 9) / 18 = 0.75. Height plays no part.
    actor->SetKeyPositions({{-9, 0, -9}, {0, 0, 4.5f}, {30, 0, 30}});
    screen->ClearUI();
    // Act 0 comes before the first act, so no header marker is shown yet.
    screen->SetUpAct(0);
    for (auto& marker : screen->_HeaderAnimators) EXPECT_FALSE(marker->gameObject().activeSelf());

    screen->SetUpAct(1);
    // Setting up act N completes marker N - 1, starts marker N and resets the later one. The key
    // follows the same shift: act 1 shows the first key.
    EXPECT_TRUE(screen->_HeaderAnimators[0]->GetTrigger("OnActComplete"));
    EXPECT_TRUE(screen->_HeaderAnimators[1]->GetTrigger("OnActStart"));
    EXPECT_TRUE(screen->_HeaderAnimators[2]->GetTrigger("Reset"));
    EXPECT_EQ(screen->_KeyImages[0]->color, (Color{1, 1, 1, 1}));
    EXPECT_EQ(screen->_Keys[0]->anchorMin, (Vec2{0, 0}));  // the minimap's corner
    EXPECT_EQ(screen->_KeyImages[1]->color.a, 0.0f);
    // The feeds of camera act 0.
    EXPECT_EQ(Find("MiniFeeds/Feed1/Title")->GetComponent<Text>()->text, "Hall");
    EXPECT_EQ(Find("MiniFeeds/Feed2/Title")->GetComponent<Text>()->text, "Stairs");

    screen->SetUpAct(2);
    EXPECT_EQ(screen->_KeyImages[0]->color.a, 0.0f);
    EXPECT_EQ(screen->_KeyImages[1]->color, (Color{1, 1, 1, 1}));
    EXPECT_EQ(screen->_Keys[1]->anchorMin, (Vec2{0.5f, 0.75f}));
    EXPECT_TRUE(screen->_HeaderAnimators[1]->GetTrigger("OnActComplete"));
    // Marker 2 now stands for the current act, so the reset requested during act 1 must no longer
    // be pending.
    EXPECT_FALSE(screen->_HeaderAnimators[2]->GetTrigger("Reset"));
    EXPECT_EQ(Find("MiniFeeds/Feed1/Title")->GetComponent<Text>()->text, "Kitchen");

    screen->SetUpAct(3);
    // The third key lies at 30, which would map to 39 / 18, about 2.17, on both axes.
    EXPECT_EQ(screen->_Keys[2]->anchorMax, (Vec2{1, 1}));  // clamped to the minimap
    screen->SetUpAct(4);  // the third key is found: no key is shown
    for (auto& image : screen->_KeyImages) EXPECT_EQ(image->color.a, 0.0f);

    // Clearing hides the markers and restores the header.
    screen->_HeaderText->text = "Act 3";
    screen->ClearUI();
    EXPECT_EQ(screen->_HeaderText->text, "Select the story");
    EXPECT_TRUE(screen->_HeaderTextBox->activeSelf());
    for (auto& marker : screen->_HeaderAnimators) EXPECT_FALSE(marker->gameObject().activeSelf());
}

TEST_F(Console, ThePlayersMarkerFollowsTheReplicatedPositionAndHeading) {
    // On the scale of the minimap keys, x = 4.5 gives 0.75 and z = -4.5 gives 4.5 / 18 = 0.25.
    actor->ActorPosition = {4.5f, 1.6f, -4.5f};
    actor->ActorRotation = {0, 90, 0};
    rt->Step();
    RectTransform* marker = screen->_PlayerMinimapIcon.get();
    EXPECT_EQ(marker->anchorMin, (Vec2{0.75f, 0.25f}));
    // Equal anchors pin the marker to a point, so it moves over the map without being stretched.
    EXPECT_EQ(marker->anchorMax, marker->anchorMin);
    // Heading turns clockwise seen from above while a positive z angle turns the icon
    // counter-clockwise, so 90 becomes -90, read back as 270.
    EXPECT_NEAR(marker->transform().localEulerAngles().z, 270.0f, 0.01f);
    // The follow camera rides with the VR player.
    EXPECT_EQ(DirectorCameraFollow::Get()->transform().position(), actor->ActorPosition);
}

TEST_F(Console, TheOfferIsBuiltAFrameLaterForTheMainCamerasLocation) {
    StepSeconds(0.6);  // the first camera setup has put the follow camera (hall) on the main feed
    // Pots belongs to the kitchen and is filtered out. The other two keep the order of the offer
    // and close the gap, which leaves the third button without a trigger.
    screen->PrepareTriggers({"Flicker", "Pots", "Creak"});
    EXPECT_EQ(Title(1), "");
    rt->Step();
    EXPECT_EQ(Title(1), "Flicker");
    EXPECT_EQ(Title(2), "Creak");
    EXPECT_EQ(Find("TriggerButtons/Trigger3/PressedTitle")->GetComponent<Text>()->text, "SCARE LOCKED");

    // Swapping the kitchen camera in (act 1's feeds) offers the kitchen's trigger.
    screen->SetUpAct(2);
    ASSERT_EQ(UiInput::Tap(Find("MiniFeeds/Feed1")->Path()), UiInputResult::Delivered);
    // The offer made earlier is still held, so the swap only filters it again for the new
    // location, and the title is right without another Step.
    EXPECT_EQ(Title(1), "Pots");
}

TEST_F(Console, ShowingTheConsoleAgainStillSendsOneTriggerPerTap) {
    // If each showing added another handler, the single tap at the end would report Flicker
    // several times.
    for (int i = 0; i < 3; ++i) {
        view->ShowScreen(DirectorViewScreens::Warning);
        rt->Step();
        ShowConsole();
        rt->Step();
    }
    // Lets the half-second camera setup finish, because the buttons are filtered by the main
    // camera's location.
    StepSeconds(0.6);
    screen->PrepareTriggers({"Flicker"});
    rt->Step();
    ASSERT_EQ(UiInput::Tap(Find("TriggerButtons/Trigger1")->Path()), UiInputResult::Delivered);
    EXPECT_EQ(selected, (std::vector<std::string>{"Flicker"}));
}

TEST_F(Console, ResettingTheActSetsTheFeedsUpAgainWhenTheConsoleIsNextShown) {
    StepSeconds(0.6);
    auto* cameras = screen->CameraController();
    ASSERT_TRUE(cameras->InitialCamerasSet());
    screen->ResetAct();
    // ResetAct only withdraws the flag; no new setup starts while the console stays on screen.
    EXPECT_FALSE(cameras->InitialCamerasSet());
    screen->ResetCameraEffects();
    EXPECT_FALSE(cameras->_MainCameraStatic->GetBool("TvActive"));
    // Another screen has to be shown in between, since it is the console's next appearance that
    // starts the setup.
    view->ShowScreen(DirectorViewScreens::Warning);
    ShowConsole();
    EXPECT_TRUE(cameras->InitialCamerasSet());
    // The flag returns at once but the live-feed effect waits for the cameras, so the test steps
    // past the half second before reading it.
    StepSeconds(0.6);
    EXPECT_TRUE(cameras->_MainCameraStatic->GetBool("TvActive"));
}

}  // namespace
