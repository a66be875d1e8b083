/*
 * Exercises the loading screen: which template it shows, how long it stays up, where messages go
 * and how a location screen gets its progress bar. The fixture loads the real loading-screen scene
 * from copied content, and tests then call Show and Hide while stepping a runtime with a fixed
 * frame time. A hide that comes less than a second after the latest show is held back by a timer,
 * so results depend on how many frames a test runs between the calls.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneManager.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "services/LoadingBar.h"
#include "services/LoadingScreen.h"
#include "services/LoadingSubScreenLocation.h"
#include "support/TempContent.h"

using namespace platform;
using testing_support::TempContent;

namespace {

// One frame is 1/90 s. The time limits below allow 1.5 frames, about 0.017 s, because the screen
// can only change on a frame.
constexpr double kFps = 90;
constexpr const char* kSubScreens = "LoadingScreen/Root/SubScreens";

struct Loading : ::testing::Test {
    Loading() {
        // The game's own loading-screen scene and templates, plus a location screen and bar.
        content.Write("Prefabs/LoadingSubScreens/LoadingSubScreen_Cellar.json",
                      R"({"name": "Cellar", "components": [{"type": "LoadingSubScreenLocation"}]})");
        // The image reference is a path inside the prefab, starting at its root object: Bar, then
        // its child Fill.
        content.Write("Prefabs/LoadingSubScreens/LoadingBar_Hero.json",
                      R"({"name": "Bar", "components": [{"type": "LoadingBar", "_InnerLoadingImage": {"ref": "Bar/Fill"}}],
                          "children": [{"name": "Fill", "components": [{"type": "Image"}]}]})");
        // These files are copied unchanged, so the tests follow the scene and templates the game
        // really uses, including their object names.
        for (const char* file : {"Scenes/04_LoadingScreen.json", "Prefabs/LoadingSubScreens/LoadingSubScreen_DEFAULT.json",
                                 "Prefabs/LoadingSubScreens/LoadingSubScreen_INITIAL_LOADING.json"}) {
            std::ifstream in(testing_support::GameContent() / file);
            std::stringstream text;
            text << in.rdbuf();
            content.Write(file, text.str());
        }
        // The scene can load only after the files above are written, and LoadingScreen::Get finds
        // the instance only once the scene is loaded.
        rt.GetSceneManager().LoadScene("04_LoadingScreen");
        screen = LoadingScreen::Get();
    }
    // Find passes over inactive objects, so null here means that the root is hidden, not that it
    // is gone.
    GameObject* Root() { return GameObject::Find("LoadingScreen/Root"); }
    Text* Message() {
        GameObject* o = GameObject::Find(std::string(kSubScreens) + "/LoadingSubScreen_INITIAL_LOADING/Message");
        return o ? o->GetComponent<Text>() : nullptr;
    }
    // Adding 0.5 rounds to the nearest frame, so a product just under a whole number does not lose
    // one: 0.5 s gives 45.5, cut to 45 frames.
    void RunSeconds(double s) { rt.Run(static_cast<int>(s * kFps + 0.5)); }

    TempContent content;
    Runtime rt{{.name = "t", .contentRoot = content.root(), .frameTime = 1.0 / kFps, .echoLog = false}};
    Runtime::Scope scope{rt};
    LoadingScreen* screen = nullptr;
};

}  // namespace

TEST_F(Loading, StartsHiddenAndShowsTheNamedTemplate) {
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(Root(), nullptr);  // inactive
    EXPECT_FALSE(screen->IsLoading());
    GameObject* shown = screen->Show("INITIAL_LOADING");
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(screen->IsLoading());
    EXPECT_NE(Root(), nullptr);
    EXPECT_EQ(shown->Path(), std::string(kSubScreens) + "/LoadingSubScreen_INITIAL_LOADING");
}

TEST_F(Loading, AnEarlyHideWaitsUntilOneSecondAfterTheShow) {
    // Time passes before the show, so a minimum measured from the start of the runtime instead of
    // from the show would end too early and fail the checks below.
    RunSeconds(0.5);
    screen->Show(LOADING_SCREEN_TYPE::INITIAL_LOADING);
    const double shownAt = rt.time().realtime;
    RunSeconds(0.2);
    screen->Hide();
    EXPECT_TRUE(screen->IsLoading());
    EXPECT_TRUE(screen->IsHideTimerRunning());
    // About 0.8 s, or 72 frames, is left of the second, so 200 frames is only a limit against
    // waiting for ever.
    ASSERT_TRUE(rt.RunUntil([this] { return !screen->IsLoading(); }, 200));
    EXPECT_GT(rt.time().realtime - shownAt, 1.0);
    EXPECT_LT(rt.time().realtime - shownAt, 1.0 + 1.5 / kFps);
    EXPECT_EQ(Root(), nullptr);
    // Destruction completes with the frame, so the sub-screen can be looked for only after one
    // more step.
    rt.Step();
    EXPECT_EQ(Message(), nullptr);  // the sub-screen is destroyed
}

TEST_F(Loading, ALateHideIsImmediate) {
    screen->Show(LOADING_SCREEN_TYPE::DEFAULT);
    RunSeconds(3);
    screen->Hide();
    EXPECT_FALSE(screen->IsLoading());
    EXPECT_FALSE(screen->IsHideTimerRunning());
    EXPECT_EQ(Root(), nullptr);
}

TEST_F(Loading, AShowDuringAPendingHideStillEndsOneSecondAfterTheNewShow) {
    screen->Show(LOADING_SCREEN_TYPE::DEFAULT);
    RunSeconds(0.5);
    screen->Hide();
    RunSeconds(0.2);
    // The pending hide would have ended at 1.0 s. This show comes at 0.7 s and moves the end to
    // about 1.7 s, and no second Hide is needed.
    screen->Show(LOADING_SCREEN_TYPE::INITIAL_LOADING);
    const double shownAt = rt.time().realtime;
    ASSERT_TRUE(rt.RunUntil([this] { return !screen->IsLoading(); }, 200));
    EXPECT_NEAR(rt.time().realtime - shownAt, 1.0, 1.5 / kFps);
}

TEST_F(Loading, MessagesReachTheInitialLoadingTextOnlyWhileItIsShown) {
    screen->SetLoadingMessage("before");  // nobody listens: nothing happens
    screen->Show(LOADING_SCREEN_TYPE::INITIAL_LOADING);
    screen->SetLoadingMessage("Initial Benchmark 12.5%");
    ASSERT_NE(Message(), nullptr);
    EXPECT_EQ(Message()->text, "Initial Benchmark 12.5%");
    RunSeconds(2);
    Text* text = Message();
    // The Ref turns false once the text is destroyed, whereas the plain pointer would give no sign
    // of it.
    Ref<Text> kept(text);
    // Two seconds have passed since the show, so this hide takes effect at once and drops the
    // message listener with it.
    screen->Hide();
    screen->SetLoadingMessage("after");
    EXPECT_FALSE(static_cast<bool>(screen->OnUpdateText));
    // Until the frame ends the text object may still exist. If it does, "after" must not have
    // reached it.
    if (kept) {
        EXPECT_EQ(kept->text, "Initial Benchmark 12.5%");
    }
    rt.Step();
    EXPECT_FALSE(kept);
    EXPECT_TRUE(rt.GetLog().Entries().empty());
}

TEST_F(Loading, AMissingTemplateLeavesTheRootUpButNothingVisible) {
    EXPECT_EQ(screen->Show("Nowhere"), nullptr);
    EXPECT_TRUE(rt.GetLog().Contains(LogLevel::Error, "Loading screen [LoadingSubScreen_Nowhere does not exist in "
                                                      "[Resources/Prefabs/LoadingSubScreens/LoadingSubScreen_]"));
    EXPECT_NE(Root(), nullptr);
    // The root is active but there is no sub-screen, and IsLoading counts that as not loading.
    EXPECT_FALSE(screen->IsLoading());
}

TEST_F(Loading, ALocationScreenGetsItsBarAndAMissingBarIsReported) {
    // The first name picks the bar, LoadingBar_Hero, and the second the screen,
    // LoadingSubScreen_Cellar.
    GameObject* shown = screen->ShowLocationScreen("Hero", "Cellar");
    ASSERT_NE(shown, nullptr);
    auto* location = shown->GetComponent<LoadingSubScreenLocation>();
    ASSERT_NE(location, nullptr);
    ASSERT_NE(location->LoadingBar(), nullptr);
    auto* bar = location->LoadingBar()->GetComponent<LoadingBar>();
    ASSERT_NE(bar, nullptr);
    Image* fill = bar->_InnerLoadingImage.get();
    ASSERT_NE(fill, nullptr);
    // Progress is held to the range 0 to 1: 0.4 passes through, 1.7 becomes 1 and -0.3 becomes 0.
    for (auto [value, expected] : {std::pair{0.4f, 0.4f}, {1.7f, 1.0f}, {-0.3f, 0.0f}}) {
        bar->UpdateLoadingBarProgress(value);
        EXPECT_FLOAT_EQ(fill->fillAmount, expected);
    }
    // The loop ends with the fill at 0, so it is raised first. Otherwise Reset could do nothing
    // and still pass.
    bar->UpdateLoadingBarProgress(0.5f);
    bar->Reset();
    EXPECT_FLOAT_EQ(fill->fillAmount, 0.0f);

    screen->ShowLocationScreen("Villain", "Cellar");
    EXPECT_TRUE(rt.GetLog().Contains(LogLevel::Error,
                                     "Can't find [LoadingBar_Villain] at [Resources/Prefabs/LoadingSubScreens/]"));
    // A missing bar is only an error in the log; the location screen itself still comes up.
    EXPECT_TRUE(screen->IsLoading());
}
