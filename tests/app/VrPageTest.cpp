// The VR player's page from the device's side: a WebXR frame read into the headset's terms, and
// the page-fed headset over the real live channel (the game sees a headset: poses, buttons,
// focus, play area; the page gets the world's panels, the rig, the sounds and haptic pulses).
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>

#include "LivePage.h"
#include "app/web/WebActor.h"
#include "app/web/XrFrame.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Transform.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/vr/CameraRig.h"
#include "platform/vr/PageVrDriver.h"
#include "platform/vr/VrService.h"

using namespace platform;
using nlohmann::json;
using web_test::Page;

namespace {

json Pose7(float x, float y, float z, float qx = 0, float qy = 0, float qz = 0, float qw = 1) {
    return json::array({x, y, z, qx, qy, qz, qw});
}

TEST(XrFrame, WebXrPosesBecomeTheHeadsetsLeftHandedTrackingSpace) {
    VrFrameInput frame;
    std::string error;
    // Head 2 m ahead (WebXR's -Z), turned 90 degrees to the left about Y (right-handed).
    const float s = std::sqrt(0.5f);
    const json message{{"t", "xr"},
                       {"head", Pose7(0.5f, 1.6f, -2, 0, s, 0, s)},
                       {"right", {{"grip", Pose7(0.3f, 1.0f, -0.4f)}, {"aim", Pose7(0.3f, 1.05f, -0.45f, -s, 0, 0, s)}}}};
    ASSERT_TRUE(cabin::web::ReadXrFrame(message, frame, error)) << error;
    EXPECT_NEAR(frame.head.position.z, 2.0f, 1e-5f);  // ahead is +Z here
    EXPECT_NEAR(frame.head.position.x, 0.5f, 1e-5f);
    const Vec3 ahead = frame.head.rotation * Math::Forward();
    EXPECT_NEAR(ahead.x, -1.0f, 1e-4f) << "turned left stays turned left";
    // The hand is held at the grip, turned along the ray; the ray is the aim.
    EXPECT_NEAR(frame.rightHand.position.z, 0.4f, 1e-5f);
    const Vec3 pointing = frame.rightHand.rotation * Math::Forward();
    EXPECT_NEAR(pointing.y, -1.0f, 1e-4f) << "a ray pitched down (WebXR -X rotation) points down";
    EXPECT_TRUE(frame.aimTracked);
    EXPECT_NEAR(frame.rightAim.position.y, 1.05f, 1e-5f);
    // The left controller was not in this frame: it keeps its place.
    EXPECT_NEAR(frame.leftHand.position.x, VrFrameInput{}.leftHand.position.x, 1e-6f);
    EXPECT_NEAR(cabin::web::ToWebXr(frame.head)[2].get<float>(), -2.0f, 1e-5f) << "and back";
}

TEST(XrFrame, TheStandardGamepadMapsToTheControllersButtons) {
    struct Case {
        const char* side;
        json buttons, axes;
        uint32_t held;
    };
    const Case cases[] = {
        {"left", {1, 0, 0, 0, 0, 0}, json::array(), LIndexTrigger},
        {"left", {0.4, 0.6}, json::array(), LHandTrigger},  // a trigger less than half pulled is not pressed
        {"left", {0, 0, 0, 1, 1, 1, 1}, json::array(), LThumbstick | ButtonStart | ButtonX | ButtonY},
        {"right", {1, 1, 0, 0, 1, 1}, json::array(), RIndexTrigger | RHandTrigger | ButtonA | ButtonB},
        {"right", json::array(), {0, 0, 0.9, -0.8}, RThumbstickRight | RThumbstickUp},
        {"right", json::array(), {0, 0, -0.9, 0.8}, RThumbstickLeft | RThumbstickDown},
        {"left", json::array(), {-0.3, 0.3}, 0},  // a stick near the middle
        {"left", json::array(), {0, 0.7}, LThumbstickDown},  // two axes: the stick alone
    };
    for (const Case& c : cases) {
        VrFrameInput frame;
        std::string error;
        const json message{{"t", "xr"}, {c.side, {{"buttons", c.buttons}, {"axes", c.axes}}}};
        ASSERT_TRUE(cabin::web::ReadXrFrame(message, frame, error)) << message.dump() << " " << error;
        EXPECT_EQ(RawButtonNames(frame.buttons), RawButtonNames(c.held)) << message.dump();
    }
}

// What an autopilot's hands do goes out as a page's frame and reads back as the same headset.
TEST(XrFrame, AHeadsetFrameWrittenAsThePagesReadsBackTheSame) {
    const uint32_t presses[] = {
        LIndexTrigger | RHandTrigger, ButtonA | ButtonY | RThumbstick, RThumbstickUp | LThumbstickLeft,
        RThumbstickRight | LThumbstickDown, ButtonB | ButtonX | LHandTrigger | RIndexTrigger,
        ButtonStart,  // the menu goes out as the left stick's press, and comes back as both
    };
    for (const uint32_t buttons : presses) {
        VrFrameInput sent;
        sent.head = {{0.3f, 1.62f, 1.5f}, Math::Euler(10, -70, 0)};
        sent.leftHand = {{-0.25f, 1.1f, 1.8f}, Math::Euler(45, 20, 5)};
        sent.rightHand = {{0.2f, 0.9f, 1.9f}, Math::Euler(-30, 100, 0)};
        sent.buttons = buttons;
        VrFrameInput read;
        std::string error;
        ASSERT_TRUE(cabin::web::ReadXrFrame(cabin::web::WriteXrFrame(sent), read, error)) << error;
        const uint32_t expected = buttons == ButtonStart ? ButtonStart | LThumbstick : buttons;
        EXPECT_EQ(RawButtonNames(read.buttons), RawButtonNames(expected));
        for (auto [a, b] : {std::pair{sent.head, read.head}, {sent.leftHand, read.leftHand}, {sent.rightHand, read.rightHand}}) {
            EXPECT_LT(glm::length(a.position - b.position), 1e-4f);
            EXPECT_GT(std::fabs(glm::dot(a.rotation, b.rotation)), 0.9999f);
        }
        EXPECT_TRUE(read.inputFocus);
    }
}

TEST(XrFrame, AMalformedFrameNamesItsFieldAndChangesNothing) {
    struct Case {
        json message;
        const char* field;
    };
    const Case cases[] = {
        {{{"head", Pose7(0, 1.6f, 0, 0, 0, 0, 0)}}, "head"},             // no rotation
        {{{"head", Pose7(0, 1.6f, 900)}}, "head"},                       // kilometres away
        {{{"head", {0, 1.6, 0}}}, "head"},                               // too short
        {{{"head", {0, 1.6, 0, 0, 0, 0, "1"}}}, "head"},                 // not a number
        {{{"left", {{"grip", Pose7(0, 1, 0, 0, 0, 0, 3)}}}}, "left.grip"},  // not a rotation
        {{{"right", {{"buttons", {0, 2}}}}}, "right.buttons"},
        {{{"right", {{"buttons", json::array({0, 0, 0, 0, 0, 0, 0, 0, 0})}}}}, "right.buttons"},
        {{{"right", {{"axes", {0, 0, 0, -1.5}}}}}, "right.axes"},
        {{{"right", "pressed"}}, "right."},
        {{{"focus", 1}}, "focus"},
        {{{"bounds", {1, 2, 3}}}, "bounds"},                              // an odd count
        {{{"bounds", json::array()}, {"recenter", "yes"}}, "recenter"},
    };
    for (const Case& c : cases) {
        VrFrameInput frame;
        frame.buttons = ButtonA;
        std::string error;
        EXPECT_FALSE(cabin::web::ReadXrFrame(c.message, frame, error)) << c.message.dump();
        EXPECT_EQ(error.rfind(c.field, 0), 0u) << c.message.dump() << " gave " << error;
        EXPECT_EQ(frame.buttons, ButtonA) << "left as it was";
        EXPECT_NEAR(frame.head.position.y, 1.7f, 1e-6f);
    }
    json many = json::array();
    for (size_t i = 0; i < 2 * (cabin::web::cMostBoundaryPoints + 1); ++i) many.push_back(0.1 * i);
    VrFrameInput frame;
    std::string error;
    EXPECT_FALSE(cabin::web::ReadXrFrame(json{{"bounds", many}}, frame, error));
}

TEST(PageVrDriverTest, APressBetweenTwoPollsIsHeldForOneFrameAndThePlayAreaIsKept) {
    Runtime rt{{.name = "actor", .echoLog = false}};
    Runtime::Scope scope(rt);
    rt.GetSceneManager().CreateScene("Cabin");
    auto owned = std::make_unique<PageVrDriver>();
    PageVrDriver* driver = owned.get();
    VrService& vr = rt.Service<VrService>();
    vr.SetDriver(std::move(owned));
    rt.Step();
    EXPECT_FALSE(vr.hasInputFocus()) << "not on a head before the page's first frame";

    VrFrameInput frame;
    frame.buttons = ButtonA;
    frame.boundaryChanged = frame.boundaryConfigured = true;
    frame.boundary = {{-1, 0, -1}, {1, 0, -1}, {1, 0, 1}};
    driver->Feed(frame);
    frame.buttons = 0;
    frame.boundaryChanged = false;
    frame.boundary.clear();
    frame.head.position = {0.3f, 1.5f, 0.2f};
    driver->Feed(frame);  // the page's display ran twice before the device's next frame
    rt.Step();
    EXPECT_TRUE(Vr::GetDown(ButtonA)) << "pressed and let go between two frames";
    EXPECT_NEAR(vr.headPose().position.x, 0.3f, 1e-6f) << "the newest pose counts";
    EXPECT_TRUE(vr.boundaryConfigured());
    EXPECT_EQ(vr.boundaryPoints().size(), 3u);
    EXPECT_TRUE(vr.hasInputFocus());
    rt.Step();
    EXPECT_FALSE(Vr::Get(ButtonA));
    EXPECT_TRUE(vr.boundaryConfigured()) << "the play area stays until the page changes it";

    frame.buttons = RHandTrigger;
    driver->Feed(frame);
    rt.Step();
    EXPECT_TRUE(Vr::Get(RHandTrigger));
    driver->Lost();
    rt.Step();
    EXPECT_TRUE(Vr::GetUp(RHandTrigger)) << "a page that goes opens the hands";
    EXPECT_FALSE(vr.hasInputFocus());
}

// A VR device in miniature: a rig, a panel standing in the world with a button, a sound.
// A page drawing at 30 Hz against the device's 90: the hands carry on between the page's frames,
// so an arm swing read per step is not two steps still and one jump; a page that stalls holds.
TEST(PageVrDriverTest, BetweenASlowPagesFramesTheHandsCarryOnTheWayTheyMoved) {
    PageVrDriver driver;
    VrFrameInput sent, seen;
    const double step = 1.0 / 90;
    float last = 0;
    int still = 0;
    for (int i = 0; i < 30; ++i) {
        if (i % 3 == 0) {
            sent.rightHand.position.z = 0.6f * static_cast<float>(i * step);  // 0.6 m/s ahead
            driver.Feed(sent);
        }
        driver.Poll(i * step, seen);
        if (i >= 6) {
            EXPECT_NEAR(seen.rightHand.position.z, 0.6f * static_cast<float>(i * step), 1e-4f) << "step " << i;
            if (seen.rightHand.position.z - last < 1e-4f) ++still;
        }
        last = seen.rightHand.position.z;
    }
    EXPECT_EQ(still, 0) << "steps where the hand stood still";
    // The page stops sending: the hand stays where it was last seen, not flying on.
    const float stopped = sent.rightHand.position.z;
    for (int i = 30; i < 60; ++i) driver.Poll(i * step, seen);
    EXPECT_NEAR(seen.rightHand.position.z, stopped, 1e-6f);
    // A jump (a step put down at once) is not carried on.
    for (int i = 60; i < 66; ++i) {
        if (i % 3 == 0) {
            sent.rightHand.position.z = stopped + (i >= 63 ? 0.5f : 0.0f);
            driver.Feed(sent);
        }
        driver.Poll(i * step, seen);
    }
    EXPECT_NEAR(seen.rightHand.position.z, stopped + 0.5f, 1e-6f);
}

struct VrDevice {
    Runtime rt{{.name = "actor", .echoLog = false}};
    cabin::web::WebActor page{rt, {}};
    CameraRig* rig = nullptr;
    AudioSource* knock = nullptr;
    int presses = 0;
    Subscription pressed;

    VrDevice() {
        {
            Runtime::Scope scope(rt);
            rt.GetSceneManager().CreateScene("Cabin");
            auto* rigObject = GameObject::Create("VRRig");
            rigObject->transform().SetPosition({5, 0, 0});
            rig = rigObject->AddComponent<CameraRig>();
            auto* panel = GameObject::Create("ActorView");
            panel->transform().SetPosition({5, 1.5f, 1.5f});
            panel->AddComponent<Canvas>()->renderMode = RenderMode::WorldSpace;
            auto* rect = panel->AddComponent<RectTransform>();
            rect->sizeDelta = {1200, 700};
            auto* button = GameObject::Create("ContinueButton", &panel->transform());
            auto* br = button->AddComponent<RectTransform>();
            br->sizeDelta = {300, 100};
            button->AddComponent<Image>();
            pressed = button->AddComponent<Button>()->onClick.Add([this] { ++presses; });
            auto* door = GameObject::Create("FrontDoor");
            door->transform().SetPosition({5, 1, 3});
            knock = door->AddComponent<AudioSource>();
            knock->SetClip("Knock");
        }
        std::string error;
        EXPECT_TRUE(page.Start(error)) << error;
    }
    template <class F>
    bool Until(F condition) {
        for (int i = 0; i < 400; ++i) {
            rt.Step();
            page.Frame();
            if (condition()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }
    VrService& vr() { return rt.Service<VrService>(); }
};

const json* Item(const std::vector<json>& messages, const std::string& key) {
    const json* found = nullptr;
    for (const json& m : messages) {
        const char* list = m["t"] == "full" ? "widgets" : m["t"] == "diff" ? "set" : nullptr;
        if (!list) continue;
        for (const json& w : m[list])
            if (w["key"] == key) found = &w;
    }
    return found;
}

TEST(WebActorPage, TheControllingPagesFramesMoveTheHeadsetAndItIsSentWhatThePlayerSeesHearsAndFeels) {
    VrDevice d;
    Page page(d.page.port());
    ASSERT_TRUE(d.Until([&] { return page.Role() == "control" && Item(page.Messages(), "ActorView#Panel"); }));
    const json* panel = Item(page.Messages(), "ActorView#Panel");
    EXPECT_NEAR((*panel)["metresPerPixel"].get<double>(), 0.001, 1e-9) << "a canvas without a scale of its own";
    EXPECT_EQ((*panel)["pixels"], json::array({1200, 700}));
    const json* rigItem = Item(page.Messages(), "#Rig");
    ASSERT_TRUE(rigItem);
    EXPECT_NEAR((*rigItem)["position"][0].get<double>(), 5.0, 1e-6);

    page.Send(json{{"t", "xr"}, {"focus", true}, {"head", Pose7(0.1f, 1.62f, -0.3f)},
                   {"right", {{"grip", Pose7(0.25f, 1.1f, -0.3f)}, {"buttons", {1, 0}}}},
                   {"bounds", {-1, -1, 1, -1, 1, 1, -1, 1}}});
    ASSERT_TRUE(d.Until([&] { return d.vr().Get(RIndexTrigger, VrController::RTouch); }));
    EXPECT_NEAR(d.rig->centerEyeAnchor()->position().x, 5.1f, 1e-4f) << "the rig places the page's head in the world";
    EXPECT_NEAR(d.rig->centerEyeAnchor()->position().z, 0.3f, 1e-4f);
    EXPECT_TRUE(d.vr().boundaryConfigured());
    EXPECT_EQ(d.vr().boundaryPoints().size(), 4u);

    // A watching page's frames and taps count for nothing.
    Page watcher(d.page.port());
    ASSERT_TRUE(d.Until([&] { return watcher.Role() == "watch"; }));
    const uint64_t dropped = d.page.droppedMessages();
    watcher.Send(json{{"t", "xr"}, {"head", Pose7(3, 1.6f, 0)}});
    watcher.Send(json{{"t", "tap"}, {"path", "ActorView/ContinueButton"}});
    ASSERT_TRUE(d.Until([&] { return d.page.droppedMessages() == dropped + 2; }));
    EXPECT_NEAR(d.vr().headPose().position.x, 0.1f, 1e-5f);
    EXPECT_EQ(d.presses, 0);
    // The controlling page presses a button on the panel; a path it was not shown is refused.
    page.Send(json{{"t", "tap"}, {"path", "ActorView/ContinueButton"}});
    page.Send(json{{"t", "tap"}, {"path", "ActorView"}});
    ASSERT_TRUE(d.Until([&] { return d.presses == 1 && d.page.droppedMessages() == dropped + 3; }));

    // A sound the game plays, and a pulse it sends to a hand.
    {
        Runtime::Scope scope(d.rt);
        d.knock->Play();
        Vr::SetControllerVibration(1, 0.8f, VrController::LTouch);
    }
    ASSERT_TRUE(d.Until([&] {
        const json* sound = Item(page.Messages(), "FrontDoor#AudioSource");
        return sound && (*sound)["clip"] == "Knock" && (*sound)["plays"] == 1;
    }));
    ASSERT_TRUE(d.Until([&] {
        for (const json& m : page.Messages())
            if (m["t"] == "haptic" && m["hand"] == "left" && m["amplitude"] == 0.8) return true;
        return false;
    }));

    // A frame out of range is dropped whole.
    page.Send(json{{"t", "xr"}, {"head", Pose7(0, 1.6f, 1e6f)}, {"right", {{"buttons", {0, 0}}}}});
    ASSERT_TRUE(d.Until([&] { return d.page.droppedMessages() == dropped + 4; }));
    EXPECT_TRUE(d.vr().Get(RIndexTrigger, VrController::RTouch));
}

TEST(WebActorPage, WhenThePageGoesTheHeadsetIsTakenOff) {
    VrDevice d;
    auto page = std::make_unique<Page>(d.page.port());
    ASSERT_TRUE(d.Until([&] { return page->Role() == "control"; }));
    page->Send(json{{"t", "xr"}, {"focus", true}, {"left", {{"buttons", {0, 1}}}}});
    ASSERT_TRUE(d.Until([&] { return d.vr().Get(LHandTrigger, VrController::LTouch); }));
    page.reset();
    ASSERT_TRUE(d.Until([&] { return !d.vr().Get(LHandTrigger, VrController::LTouch); }));
    EXPECT_FALSE(d.vr().hasInputFocus());
}

}  // namespace
