// The console's camera feeds: which cameras the small feeds show per act or location, the
// follow camera on the main feed, swapping a small feed in and back, the first setup's wait for
// the cabin's cameras, and a restart clearing the live-feed effect.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "director/GameLoopCameraController.h"
#include "director/MiniCamera.h"
#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneManager.h"
#include "platform/render/Animator.h"
#include "platform/render/Camera.h"
#include "platform/ui/Button.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiInput.h"
#include "world/actor/DirectorCameraController.h"

using namespace platform;

namespace {

// Members are destroyed in reverse order, so the subscription goes first, then the scope, and the
// runtime last. The raw pointers refer to scene objects that the fixture never deletes.
struct Feeds : ::testing::Test {
    Runtime rt{RuntimeOptions{.name = "director", .echoLog = false}};
    Runtime::Scope scope{rt};
    GameLoopCameraController* controller = nullptr;
    std::vector<MiniCamera*> feeds;
    std::vector<Camera*> cameras;
    int switches = 0;
    Subscription switched;

    void SetUp() override {
        rt.GetSceneManager().CreateScene("UI");
        auto* console = GameObject::Create("Console");
        // The console stays inactive until the loop below has filled its fields, so whatever its
        // components do on activation finds the pictures, animators and feeds in place.
        console->SetActive(false);
        controller = console->AddComponent<GameLoopCameraController>();
        controller->mMainCamera = GameObject::Create("Main", &console->transform())->AddComponent<RawImage>();
        controller->_MainCameraStatic = controller->mMainCamera->gameObject().AddComponent<Animator>();
        for (int i = 0; i < 3; ++i) {
            auto* go = GameObject::Create("Feed" + std::to_string(i), &console->transform());
            go->SetActive(false);
            auto* image = go->AddComponent<RawImage>();
            // This picture has to be set before the feed is switched on, as it is the one a
            // cleared feed is later expected to show again.
            image->texture = "NoSignal";
            go->AddComponent<Button>();
            auto* feed = go->AddComponent<MiniCamera>();
            feed->cameraTexture = image;
            feed->cameraTitle = GameObject::Create("Title", &go->transform())->AddComponent<Text>();
            feed->staticAnim = go->AddComponent<Animator>();
            go->SetActive(true);
            controller->_MiniCameras.push_back(feed);
            feeds.push_back(feed);
        }
        console->SetActive(true);
        // Subscribed only after the console is active, so the count covers what the tests
        // themselves cause.
        switched = controller->OnCameraSwitched.Add([this] { ++switches; });
    }

    // The cabin's cameras, one per (act, location), and the follow camera.
    void PlaceCameras(const std::vector<std::pair<int, std::string>>& placed) {
        // The list is also filled while its holder is inactive, so activation sees every camera at
        // once.
        auto* holder = GameObject::Create("DirectorCameras");
        holder->SetActive(false);
        auto* list = holder->AddComponent<DirectorCameraController>();
        for (size_t i = 0; i < placed.size(); ++i) {
            auto* camera = GameObject::Create("Cam" + std::to_string(i), &holder->transform())->AddComponent<Camera>();
            camera->targetTexture = "Feed_Cam" + std::to_string(i);
            cameras.push_back(camera);
            // Each pair holds act then location, but the record takes id, camera, location, act.
            // The index names everything: entry 1 is "Cam1" and renders to "Feed_Cam1", which lets
            // a test tell from a title which entry a feed shows.
            list->directorCameras.push_back({"Cam" + std::to_string(i), camera, placed[i].second, placed[i].first});
        }
        holder->SetActive(true);
        auto* followObject = GameObject::Create("Follow");
        followObject->SetActive(false);
        auto* follow = followObject->AddComponent<DirectorCameraFollow>();
        auto* followCamera = followObject->AddComponent<Camera>();
        followCamera->targetTexture = "Feed_Follow";
        // The follow camera is kept out of the cameras vector, so CamerasOn reports only the
        // placed ones.
        follow->directorCamera = {"Follow", followCamera, "Cabin_Any", 0};
        followObject->SetActive(true);
    }

    std::vector<std::string> Titles() const {
        std::vector<std::string> titles;
        for (auto* feed : feeds) titles.push_back(feed->GetTitle());
        return titles;
    }
    std::vector<bool> CamerasOn() const {
        std::vector<bool> on;
        for (auto* camera : cameras) on.push_back(camera->gameObject().activeSelf());
        return on;
    }
    void StepSeconds(double seconds) {
        // One second is counted as 90 steps. Adding 0.5 before the cast rounds to the nearest
        // step, so 0.6 s gives 54 steps even if the product falls just short.
        for (int i = 0, n = static_cast<int>(seconds * 90 + 0.5); i < n; ++i) rt.Step();
    }
};

TEST_F(Feeds, EachActShowsItsOwnCamerasAndThoseOfOtherActsAreSwitchedOff) {
    // Entries 0 and 1 belong to act 0, entry 2 to act 1 and entry 3 to act 2, so every act here
    // has fewer cameras than there are feeds.
    PlaceCameras({{0, "Porch"}, {0, "Hall"}, {1, "Kitchen"}, {2, "Cellar"}});
    EXPECT_EQ(CamerasOn(), (std::vector<bool>{false, false, false, false}));  // off until a feed shows one

    // With an empty location the act alone selects. Two cameras match act 0, so the third feed is
    // cleared.
    controller->SetupCameras(0, "");
    EXPECT_EQ(Titles(), (std::vector<std::string>{"Cam0", "Cam1", ""}));
    EXPECT_EQ(feeds[0]->GetRenderTexture(), "Feed_Cam0");
    EXPECT_EQ(feeds[2]->GetRenderTexture(), "NoSignal");  // a cleared feed shows its own picture
    EXPECT_EQ(CamerasOn(), (std::vector<bool>{true, true, false, false}));
    EXPECT_EQ(controller->MainDirectorCamera()->_Id, "Follow");
    EXPECT_EQ(controller->mMainCamera->texture, "Feed_Follow");
    EXPECT_TRUE(controller->_MainCameraStatic->GetBool("TvActive"));
    EXPECT_TRUE(feeds[0]->staticAnim->GetBool("TvActive"));
    EXPECT_FALSE(feeds[2]->staticAnim->GetBool("TvActive"));

    controller->SetupCameras(2, "");
    EXPECT_EQ(Titles(), (std::vector<std::string>{"Cam3", "", ""}));
    // Changing act has to switch off Cam0 and Cam1 as well as switch on Cam3, otherwise cameras
    // nobody sees would go on running.
    EXPECT_EQ(CamerasOn(), (std::vector<bool>{false, false, false, true}));

    // An act without cameras changes nothing.
    controller->SetupCameras(5, "");
    EXPECT_EQ(Titles(), (std::vector<std::string>{"Cam3", "", ""}));
    EXPECT_EQ(CamerasOn(), (std::vector<bool>{false, false, false, true}));

    // A location picks its cameras whatever their act.
    controller->SetupCameras(-1, "Hall");
    // Cam1 is an act 0 camera, yet it is found while the act passed is -1, and it moves from the
    // second feed to the first because it is now the only match.
    EXPECT_EQ(Titles(), (std::vector<std::string>{"Cam1", "", ""}));
    EXPECT_EQ(CamerasOn(), (std::vector<bool>{false, true, false, false}));
}

TEST_F(Feeds, WithOneActNumberEveryActShowsEveryCameraUpToTheNumberOfFeeds) {
    // All four cameras share act 0, so the act no longer separates them: acts 1 and 7 match no
    // entry and still get the first three. In the test above, where several act numbers exist, an
    // unmatched act leaves the feeds alone.
    PlaceCameras({{0, "Porch"}, {0, "Hall"}, {0, "Kitchen"}, {0, "Cellar"}});
    for (int act : {0, 1, 7}) {
        controller->SetupCameras(act, "");
        EXPECT_EQ(Titles(), (std::vector<std::string>{"Cam0", "Cam1", "Cam2"})) << act;
        // The one that does not fit stays off.
        EXPECT_EQ(CamerasOn(), (std::vector<bool>{true, true, true, false})) << act;
    }
}

TEST_F(Feeds, TappingASmallFeedSwapsItWithTheMainFeedAndTappingAgainSwapsBack) {
    PlaceCameras({{0, "Porch"}, {0, "Hall"}, {1, "Kitchen"}});
    controller->SetupCameras(0, "");
    // Zeroed after the setup so that the count holds taps only, since a setup can raise the event
    // too.
    switches = 0;

    ASSERT_EQ(UiInput::Tap(feeds[1]->gameObject().Path()), UiInputResult::Delivered);
    EXPECT_EQ(switches, 1);
    EXPECT_EQ(controller->MainDirectorCamera()->_Id, "Cam1");
    EXPECT_EQ(controller->MainDirectorCamera()->_LocationId, "Hall");
    EXPECT_EQ(controller->mMainCamera->texture, "Feed_Cam1");
    // The swap goes both ways: the small feed takes over the follow camera's title and texture
    // while the main feed gets Cam1's.
    EXPECT_EQ(feeds[1]->GetTitle(), "Follow");
    EXPECT_EQ(feeds[1]->GetRenderTexture(), "Feed_Follow");

    ASSERT_EQ(UiInput::Tap(feeds[1]->gameObject().Path()), UiInputResult::Delivered);
    EXPECT_EQ(switches, 2);
    EXPECT_EQ(controller->MainDirectorCamera()->_Id, "Follow");
    EXPECT_EQ(feeds[1]->GetTitle(), "Cam1");

    // A new setup puts the follow camera back on the main feed, with one swap per tap still.
    ASSERT_EQ(UiInput::Tap(feeds[0]->gameObject().Path()), UiInputResult::Delivered);
    controller->SetupCameras(0, "");
    EXPECT_EQ(controller->MainDirectorCamera()->_Id, "Follow");
    switches = 0;
    // Were a tap handler added with every setup, this tap would swap twice, leaving the count at 2
    // and the follow camera back on the main feed.
    ASSERT_EQ(UiInput::Tap(feeds[0]->gameObject().Path()), UiInputResult::Delivered);
    EXPECT_EQ(switches, 1);

    // A cleared feed offers nothing to swap.
    controller->SetupCameras(1, "");
    switches = 0;
    // Act 1 has one camera, so the third feed is empty. The tap's result is not checked, because
    // the rule is only that no swap follows, whether or not the tap is delivered.
    UiInput::Tap(feeds[2]->gameObject().Path());
    EXPECT_EQ(switches, 0);
}

TEST_F(Feeds, TheFirstSetupWaitsHalfASecondForTheCabinsCamerasAndRunsOnce) {
    // Despite the field's name, the value is matched against locations: the feed later shows Cam1,
    // whose location is "Hall".
    controller->_initialCameraId = "Hall";
    controller->OnRestart();
    // The flag turns true when the wait begins and not when the feeds are filled, as they are
    // still empty a second later.
    EXPECT_TRUE(controller->InitialCamerasSet());
    StepSeconds(1);
    EXPECT_EQ(Titles(), (std::vector<std::string>{"", "", ""}));  // no cabin yet

    PlaceCameras({{0, "Porch"}, {1, "Hall"}});
    // The half second ran out before the cabin appeared, so a single step is enough once the
    // cameras exist; the delay does not start over.
    rt.Step();
    EXPECT_EQ(Titles(), (std::vector<std::string>{"Cam1", "", ""}));
    EXPECT_EQ(switches, 1);  // the follow camera's location gets its buttons

    controller->OnRestart();  // already started
    StepSeconds(1);
    EXPECT_EQ(switches, 1);

    // A restart: the feeds' effect is cleared and the next enable sets the feeds up again.
    controller->AllowCameraReset();
    // Clearing the effect covers the main picture and the small feeds alike, including feeds that
    // showed nothing.
    EXPECT_FALSE(controller->_MainCameraStatic->GetBool("TvActive"));
    for (auto* feed : feeds) EXPECT_FALSE(feed->staticAnim->GetBool("TvActive"));
    // OnRestart does nothing while this flag is set, as the second call above shows, so it must be
    // cleared before the next one.
    controller->SetInitialCamerasSet(false);
    // Without an initial location the setup falls back to act 0, which is why Cam0 is expected
    // below and not Cam1.
    controller->_initialCameraId.clear();
    controller->OnRestart();
    StepSeconds(0.6);
    EXPECT_EQ(Titles(), (std::vector<std::string>{"Cam0", "", ""}));
}

TEST_F(Feeds, TheFirstSetupGivesUpAfterThirtySecondsWithoutCameras) {
    controller->OnRestart();
    // 31 s is 2790 steps, enough to pass the thirty-second limit.
    StepSeconds(31);
    EXPECT_TRUE(rt.GetLog().Contains(LogLevel::Error, "Spending a very long time trying to connect to director cameras!"));
    // Cameras that arrive after the limit are not picked up: the wait has ended, so the feeds stay
    // blank and no switch is raised.
    PlaceCameras({{0, "Porch"}});
    StepSeconds(1);
    EXPECT_EQ(Titles(), (std::vector<std::string>{"", "", ""}));
    EXPECT_EQ(switches, 0);
}

}  // namespace
