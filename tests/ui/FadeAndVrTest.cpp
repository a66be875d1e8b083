/*
 * Fades are measured here in frames: the simulated device advances 0.1 s for each rt.Step(), so a
 * 2 s fade takes about twenty steps. The first tests build a fading component by hand; later ones
 * open VR views through their manager or load a menu template directly, then work through the
 * screens' methods and taps. State that a call changes is checked at once, while destruction and
 * fading need further steps.
 */
#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneManager.h"
#include "platform/render/Renderer.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiInput.h"
#include "support/TempContent.h"
#include "ui/FadeGroup.h"
#include "ui/TelvoUIManagerVR.h"
#include "vrui/ActorScreenContracts.h"
#include "vrui/ActorMenu.h"
#include "vrui/ActorView.h"
#include "vrui/Actor_GameLoopScreen.h"
#include "vrui/VRTransition.h"

using namespace platform;

namespace {

// The scope is declared after the runtime it refers to, so it ends first. SetUp creates a scene
// before each test so that the objects a test builds have one to live in.
struct Device : ::testing::Test {
    Runtime rt{{.name = "actor", .contentRoot = testing_support::GameContent(), .frameTime = 0.1, .echoLog = false}};
    Runtime::Scope scope{rt};
    void SetUp() override { rt.GetSceneManager().CreateScene("Play"); }
    // Frames until the predicate holds, or -1.
    int FramesUntil(const std::function<bool()>& done, int max = 200) {
        // Steps before it looks, so a condition that already holds gives 1, not 0. The default
        // limit of 200 frames is 20 s of device time, and the -1 of a timeout falls below the
        // lower bounds that the tests check.
        for (int i = 1; i <= max; ++i) {
            rt.Step();
            if (done()) return i;
        }
        return -1;
    }
};

TEST_F(Device, FadeGroupJumpsWhenForcedAndFadesOverItsTime) {
    auto* go = GameObject::Create("Group");
    auto* group = go->AddComponent<CanvasGroup>();
    auto* fade = go->AddComponent<FadeGroup>();
    fade->_group = group;
    group->alpha = 1;
    // The alpha drops from 1 to 0 within this call, before a frame has run, so the fade that
    // follows covers the whole range.
    fade->ShowGroup(true, false);
    EXPECT_EQ(group->alpha, 0);
    EXPECT_EQ(fade->CurrentState(), FadeGroup::FadeState::FadeIn);
    // 2 s at 0.1 s a frame: 1 reached on the 20th frame (float steps may need one more).
    const int frames = FramesUntil([&] { return fade->CurrentState() == FadeGroup::FadeState::In; });
    EXPECT_GE(frames, 20);
    EXPECT_LE(frames, 21);
    // The state In lasts for one frame once the fade has finished; the next frame returns it to
    // None.
    rt.Step();
    EXPECT_EQ(fade->CurrentState(), FadeGroup::FadeState::None);
    EXPECT_FLOAT_EQ(group->alpha, 1);

    fade->HideGroup(false, true);
    rt.Step();
    EXPECT_EQ(group->alpha, 0);
    EXPECT_EQ(fade->CurrentState(), FadeGroup::FadeState::None);
}

TEST_F(Device, VrTransitionCompletesTheFrameAfterCrossingAndCallsBackAtOnceWhenSettled) {
    auto* go = GameObject::Create("FadeSphere");
    // Kept inactive until the renderer is set: the alpha of 0 checked below has to be in place as
    // soon as the object is activated.
    go->SetActive(false);
    auto* sphere = go->AddComponent<Renderer>();
    auto* fade = go->AddComponent<VRTransition>();
    fade->_SphereRenderer = sphere;
    go->SetActive(true);
    EXPECT_EQ(VRTransition::Get(), fade);
    EXPECT_EQ(sphere->material.color.a, 0);

    int first = 0, second = 0;
    fade->FadeIn([&] { ++first; });
    fade->FadeIn([&] { ++second; });  // while fading in: at once; the first still runs at the end
    EXPECT_EQ(second, 1);
    EXPECT_EQ(first, 0);
    const int frames = FramesUntil([&] { return first == 1; });
    // The alpha crosses 1 on frame 20 (or 21 with float steps); the callback runs a frame later.
    EXPECT_GE(frames, 21);
    EXPECT_LE(frames, 22);
    EXPECT_EQ(fade->CurrentState(), VRTransition::FadeState::In);
    EXPECT_TRUE(sphere->enabled());

    int dark = 0;
    fade->FadeIn([&] { ++dark; });  // already dark: the same frame
    EXPECT_EQ(dark, 1);
    EXPECT_TRUE(rt.GetLog().Contains(LogLevel::Info, "VRTransition: fading in"));

    int cleared = 0;
    fade->FadeOut([&] { ++cleared; });
    EXPECT_GT(FramesUntil([&] { return cleared == 1; }), 20);
    EXPECT_EQ(fade->CurrentState(), VRTransition::FadeState::Out);
    EXPECT_FALSE(sphere->enabled());
    fade->SetColour({0.2f, 0.3f, 0.4f, 1});
    // The expected alpha is read from the material itself, so this compares red, green and blue
    // only.
    EXPECT_EQ(sphere->material.color, (Color{0.2f, 0.3f, 0.4f, sphere->material.color.a}));
}

// Adds a VR manager to the device. The Leftover child gives the manager something to remove from
// its root, and the step at the end completes the removal, so tests begin with an empty root.
struct VrUi : Device {
    TelvoUIManagerVR* manager = nullptr;
    GameObject* root = nullptr;
    void SetUp() override {
        Device::SetUp();
        root = GameObject::Create("VRRoot");
        GameObject::Create("Leftover", &root->transform());
        auto* go = GameObject::Create("UIManagerVR");
        go->SetActive(false);
        manager = go->AddComponent<TelvoUIManagerVR>();
        manager->_Root = root;
        manager->_ViewsPath = ActorView::VIEWS_PATH;
        go->SetActive(true);
        rt.Step();  // the root is emptied at creation
    }
};

TEST_F(VrUi, EveryOpenMakesANewInstanceAndCloseDestroysTheActiveOne) {
    EXPECT_EQ(root->transform().childCount(), 0);
    EXPECT_EQ(TelvoUIManagerVR::Get(), manager);
    manager->CloseActiveView();  // nothing open: nothing happens
    manager->OpenUIView(VRViewIds::ActorView);
    ASSERT_TRUE(manager->HaveViewActive());
    auto* first = manager->ActiveViewAs<ActorView>();
    // No close comes before this, so the first view stays under the root beside the second, and
    // only the second is active.
    manager->OpenUIView(VRViewIds::ActorView);
    auto* second = manager->ActiveViewAs<ActorView>();
    EXPECT_NE(first, second);
    EXPECT_EQ(root->transform().childCount(), 2);
    EXPECT_EQ(second->ScreenCollection()->CurrentId(), ActorViewScreenIds::VR_MainMenu);

    // Only the second view is destroyed: the child count goes from 2 to 1 after a step. The first
    // view remains but does not become active again.
    manager->CloseActiveView();
    EXPECT_FALSE(manager->HaveViewActive());
    rt.Step();
    EXPECT_EQ(root->transform().childCount(), 1);

    manager->OpenUIView(VRViewIds::TestView01);
    EXPECT_TRUE(rt.GetLog().Contains(LogLevel::Error, "UI Path: [Prefabs/UI/VR/TestView01] does not exist!"));
    EXPECT_FALSE(manager->HaveViewActive());
}

TEST_F(VrUi, GameLoopMessagesComeFromTheTemplateAndFadeIn) {
    manager->OpenUIView(VRViewIds::ActorView);
    auto* view = manager->ActiveViewAs<ActorView>();
    view->ShowScreen(ActorViewScreenIds::VR_GameLoop);
    auto* screen = view->GetScreenAs<IActor_GameLoopScreen>(ActorViewScreenIds::VR_GameLoop);
    ASSERT_NE(screen, nullptr);
    auto* loop = dynamic_cast<Actor_GameLoopScreen*>(screen);
    screen->SetMessageText(ActorMessage::EnterCabin);
    EXPECT_EQ(loop->screenText->text, loop->_OnEnterCabinMessage);
    // Without this, the comparison above would also pass for two empty strings.
    EXPECT_FALSE(loop->_OnEnterCabinMessage.empty());
    screen->SetMessageText(ActorMessage::None);
    EXPECT_TRUE(rt.GetLog().Contains(LogLevel::Error, "Got invalid Message type!"));
    EXPECT_EQ(loop->screenText->text, loop->_OnEnterCabinMessage);
    screen->SetMessageText("Grab the torch");
    EXPECT_EQ(loop->screenText->text, "Grab the torch");
    screen->ShowMessage(false, true);
    rt.Step();
    EXPECT_EQ(loop->_fadeGroup->_group->alpha, 1);

    // Every picture of the message screen, its dark backdrop too, goes with the message.
    std::vector<Image*> images = loop->gameObject().GetComponentsInChildren<Image>(true);
    ASSERT_FALSE(images.empty());
    screen->HideMessage(false, true);
    rt.Step();
    // The effective alpha takes the groups above an image into account, so an image placed outside
    // the fading group would stay visible and fail here.
    for (Image* image : images) EXPECT_EQ(CanvasGroup::EffectiveAlpha(image->gameObject()), 0) << image->gameObject().Path();
}

TEST_F(VrUi, TheEndScreenHasAContinueButtonThatRunsTheCallback) {
    manager->OpenUIView(VRViewIds::ActorView);
    auto* view = manager->ActiveViewAs<ActorView>();
    view->ShowScreen(ActorViewScreenIds::VR_End);
    auto* screen = view->GetScreenAs<IActor_EndScreen>(ActorViewScreenIds::VR_End);
    ASSERT_NE(screen, nullptr);
    int continued = 0;
    screen->SetUpOnClickContinue([&] { ++continued; });
    screen->ShowWinScreen();
    rt.Step();
    // Built from the view's own path, so the tap does not depend on what the new instance is
    // called.
    const std::string button = view->gameObject().Path() + "/Root/End/ContinueButton";
    EXPECT_EQ(UiInput::Tap(button), UiInputResult::Delivered);
    EXPECT_EQ(continued, 1);
}

TEST_F(Device, ActorMenuOpensHowToPlayOnFirstOpenAndControlsLater) {
    auto* menuObject = rt.GetResources().Instantiate("Prefabs/UI/VR/ActorMenu");
    ASSERT_NE(menuObject, nullptr);
    auto* menu = menuObject->GetComponent<ActorMenu>();
    EXPECT_EQ(menu->_Group->alpha, 0);
    std::vector<bool> changes;
    auto sub = menu->OnMenuStateChanged.Add([&](bool open) { changes.push_back(open); });
    // The first show opens HowToPlay and reports no change, whereas the later Hide and Show report
    // false and true at once, before a frame has run.
    menu->Show(true);
    EXPECT_EQ(menu->CurrentOpenScreen(), ActorMenu::ScreenType::HowToPlay);
    EXPECT_TRUE(changes.empty());
    EXPECT_EQ(menu->_TitleText->text, "What you need");
    menu->Hide(true);
    EXPECT_EQ(changes, std::vector<bool>{false});
    EXPECT_EQ(menu->CurrentOpenScreen(), ActorMenu::ScreenType::HowToPlay);  // stays open while hidden
    menu->Show(false);
    EXPECT_EQ(changes, (std::vector<bool>{false, true}));
    EXPECT_EQ(menu->CurrentOpenScreen(), ActorMenu::ScreenType::Controls);
    EXPECT_TRUE(rt.GetLog().Contains(LogLevel::Warning, "ActorMenu: Hide Screen HowToPlay"));
    // Entry 0 is HowToPlay, now closed: its page is hidden and its button works again. Entry 2 is
    // Controls, whose button is off while its page is open.
    EXPECT_FALSE(menu->_Screens[0].DisplayScreen->activeSelf());
    EXPECT_TRUE(menu->_Screens[0].Button->interactable);
    EXPECT_FALSE(menu->_Screens[2].Button->interactable);
}

}  // namespace

#include "platform/core/Transform.h"
#include "vrui/UiFacingController.h"

namespace {

TEST_F(Device, OneSidedDisplayIsSeenOnlyFromTheFront) {
    auto* viewer = GameObject::Create("Viewer");
    auto* go = GameObject::Create("Display");
    go->SetActive(false);
    auto* mesh = go->AddComponent<MeshRenderer>();
    auto* facing = go->AddComponent<UiFacingController>();
    facing->_facingTarget = &viewer->transform();
    go->SetActive(true);
    struct Case {
        Vec3 at;
        bool seen;
    };
    // The display stands at the origin facing positive z. A viewer at z 2 is in front and one at z
    // -2 is behind; at (3, 1, 0) the viewer is in the display's own plane, neither in front nor
    // behind, and this counts as not seen.
    for (const Case& c : {Case{{0, 0, 2}, true}, Case{{0, 0, -2}, false}, Case{{3, 1, 0}, false}}) {
        viewer->transform().SetPosition(c.at);
        rt.Step();
        EXPECT_EQ(mesh->enabled(), c.seen) << c.at.x << "," << c.at.z;
    }
}

}  // namespace
