// The VR player's hands on the game's own content, through the simulated headset: the kit the
// skipped tutorial hands over is taken off the belt, held out, and let go back onto it.
#include "app/play/actor/ItemGestures.h"
#include "flow/LobbyWalk.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/vr/VrDriver.h"
#include "platform/vr/VrService.h"

using namespace flow_test;
using cabin::play::actor::ItemGestures;
using platform::LogLevel;
using platform::Vec3;
using Hand = ItemGestures::Hand;

namespace {

// Fixture that puts a returning Actor in front of the paper with the kit on its belt, then drives
// ItemGestures against the simulated headset. The tests wait through Until or Settle, because
// those are what run the gestures; a plain d.Step() advances the devices but leaves the hands
// where they are.
class Hands : public Lobby {
protected:
    void SetUp() override {
        d.StartReturning();
        std::string roomName;
        ASSERT_TRUE(ActorToPaper(roomName));
        auto scope = d.actor().Enter();
        // The cast gives null when the service runs some other driver, so the assertion below has
        // to come before the dereference.
        driver = dynamic_cast<platform::ScriptedVrDriver*>(d.actor().rt->Service<platform::VrService>().driver());
        ASSERT_NE(driver, nullptr);
        gestures = std::make_unique<ItemGestures>(*d.actor().rt, *driver);
        // The kit takes some frames to reach its slots, and a grab aimed at an item still moving
        // could miss.
        ASSERT_TRUE(Until([&] { return InSlot(kBeltTorch) && InSlot(kBeltMap); }, 240)) << "the kit never came to rest on the belt";
    }
    // Frames of the Actor with the gestures running, until `done` or `frames` ran out.
    bool Until(const std::function<bool()>& done, int frames) {
        // The order matters: the devices step first, then the gestures act on the new frame, and
        // done sees the result of both. It is not checked before the first frame, so a condition
        // already true still costs one step.
        for (int i = 0; i < frames; ++i) {
            d.Step();
            gestures->Frame();
            if (done()) return true;
        }
        return false;
    }
    bool Settle(int frames = 240) { return Until([&] { return !gestures->Busy(); }, frames); }
    bool InSlot(const std::string& path) {
        auto scope = d.actor().Enter();
        platform::GameObject* item = platform::GameObject::Find(path);
        // The path already names the slot as parent, so a local position within 0.0001 of zero
        // means the item rests on the slot itself.
        return item && glm::length(item->transform().localPosition()) < 1e-4f;
    }
    platform::GameObject* At(const std::string& path) {
        auto scope = d.actor().Enter();
        return platform::GameObject::Find(path);
    }
    Vec3 Where(const std::string& path) {
        auto scope = d.actor().Enter();
        return platform::GameObject::Find(path)->transform().position();
    }
    // A beam that is absent or switched off, itself or through a parent, counts as dark.
    bool Lit(const std::string& torchPath) {
        platform::GameObject* beam = At(torchPath + "/Beam");
        return beam && beam->activeInHierarchy();
    }

    static constexpr const char* kBeltTorch = "VRBody/VRRig/ToolBelt/TorchSlot/Torch";
    static constexpr const char* kBeltMap = "VRBody/VRRig/ToolBelt/MapSlot/Map";
    platform::ScriptedVrDriver* driver = nullptr;
    std::unique_ptr<ItemGestures> gestures;
};

TEST_F(Hands, TheTorchTakenOffTheBeltLightsWhereItPointsAndGoesBackDarkWhenLetGo) {
    Settle();
    EXPECT_FALSE(Lit(kBeltTorch));
    ASSERT_TRUE(gestures->Grab(Hand::Right, Where(kBeltTorch)));
    ASSERT_TRUE(Settle());
    // Once held, the torch no longer hangs under the slot: its belt path stops resolving and it is
    // found as plain "Torch" below.
    ASSERT_TRUE(Until([&] { return At(kBeltTorch) == nullptr; }, 30)) << "the torch stayed on the belt";
    EXPECT_TRUE(TwoDevices::Logged(d.actor(), LogLevel::Info, "Item: OnGrab Torch"));
    platform::GameObject* torch = At("Torch");
    ASSERT_NE(torch, nullptr);
    EXPECT_TRUE(Lit("Torch"));

    // Held out at the paper, the beam follows the hand there.
    const Vec3 paper = Where("Cabin/RoomNamePaper");
    gestures->PointAt(Hand::Right, paper);
    ASSERT_TRUE(Settle());
    Vec3 beam, ahead;
    {
        auto scope = d.actor().Enter();
        platform::Transform& t = platform::GameObject::Find("Torch/Beam")->transform();
        beam = t.position();
        ahead = t.forward();
    }
    // For unit vectors the dot product is the cosine of the angle between them, so 0.95 allows the
    // beam to miss the paper by about 18 degrees.
    EXPECT_GT(glm::dot(glm::normalize(paper - beam), ahead), 0.95f);

    gestures->Release(Hand::Right);
    gestures->Rest(Hand::Right);
    ASSERT_TRUE(Until([&] { return At(kBeltTorch) != nullptr; }, 30)) << "the torch did not go back to the belt";
    EXPECT_FALSE(Lit(kBeltTorch));
    EXPECT_TRUE(TwoDevices::Logged(d.actor(), LogLevel::Info, "Item: OnGrabEnd Torch"));
}

// One looks where one shines: the eyes follow the torch.
TEST_F(Hands, TheEyesFollowTheTorch) {
    Settle();
    gestures->LookWhereTheHandsGo(true);
    ASSERT_TRUE(gestures->Grab(Hand::Right, Where(kBeltTorch)));
    ASSERT_TRUE(Settle());
    const Vec3 head = Where("VRBody/VRRig/TrackingSpace/CenterEyeAnchor");
    const Vec3 paper = Where("Cabin/RoomNamePaper");
    const Vec3 away = Vec3(head.x, paper.y, head.z) * 2.0f - Vec3(paper.x, paper.y, paper.z);  // the other way
    struct Case {
        const char* shone;
        Vec3 at;
    };
    for (const Case& c : {Case{"at the paper", paper}, Case{"the other way", away}}) {
        SCOPED_TRACE(c.shone);
        gestures->PointAt(Hand::Right, c.at);
        ASSERT_TRUE(Settle());
        auto scope = d.actor().Enter();
        platform::Transform& eyes = platform::GameObject::Find("VRBody/VRRig/TrackingSpace/CenterEyeAnchor")->transform();
        EXPECT_GT(glm::dot(glm::normalize(c.at - eyes.position()), eyes.forward()), 0.9f);
    }
}

// A player who lets go the moment the hand has closed (a door's handle) has still gripped: the
// headset felt the press before the release.
TEST_F(Hands, AGripLetGoAsSoonAsItHasClosedIsStillFelt) {
    Settle();
    ASSERT_TRUE(gestures->Grab(Hand::Right, Where(kBeltTorch)));
    ASSERT_TRUE(Settle());
    gestures->Release(Hand::Right);
    Until([] { return false; }, 30);
    EXPECT_TRUE(TwoDevices::Logged(d.actor(), LogLevel::Info, "Item: OnGrab Torch"));
}

// A person looks at what they reach for: the head turns to the torch on the belt.
TEST_F(Hands, TheHeadTurnsToLookAtWhatTheHandGoesFor) {
    Settle();
    gestures->LookWhereTheHandsGo(true);
    const Vec3 torch = Where(kBeltTorch);
    ASSERT_TRUE(gestures->Grab(Hand::Right, torch));
    ASSERT_TRUE(Settle());
    Until([] { return false; }, 90);  // a second for the head to come round
    auto scope = d.actor().Enter();
    const platform::Transform& eye = platform::GameObject::Find("VRBody/VRRig/TrackingSpace/CenterEyeAnchor")->transform();
    const Vec3 forward = eye.rotation() * Vec3(0, 0, 1);
    EXPECT_GT(glm::dot(forward, glm::normalize(torch - eye.position())), 0.95f)
        << "looking along " << forward.x << ", " << forward.y << ", " << forward.z;
}

TEST_F(Hands, SomethingOutOfReachIsNotGrabbedUntilThePlayerStepsUpToIt) {
    Settle();
    const Vec3 paper = Where("Cabin/RoomNamePaper");
    // The target lies about 4.2 units from the paper along the floor (3 and 3 on the two axes).
    EXPECT_FALSE(gestures->Grab(Hand::Left, paper + Vec3(3, 0, 3)));
    // A refused grab must leave no movement running, or the steps that follow would mix with it.
    EXPECT_FALSE(gestures->Busy());
    gestures->StepTowards(paper);
    ASSERT_TRUE(Settle(600));
    EXPECT_TRUE(gestures->InReach(paper));
    // The body came along with the steps.
    Vec3 body;
    {
        auto scope = d.actor().Enter();
        body = platform::GameObject::Find("VRBody/VRRig/TrackingSpace/CenterEyeAnchor")->transform().position();
    }
    // Height is left out, since the eyes and the paper need not be level; what counts is the
    // distance along the floor.
    EXPECT_LT(glm::length(Vec3(paper.x - body.x, 0, paper.z - body.z)), 0.5f);
}

// Held against furniture, the body is pushed back by the game: the tracking space shifts under a
// reaching hand, and a step goes in no further (or hardly). Neither gesture can finish, and each
// is given up within seconds rather than holding the player's hands (and the hunt) for good.
TEST_F(Hands, AReachOrAStepThatComesNoNearerIsGivenUp) {
    Settle();
    auto space = [&]() -> platform::Transform& {
        auto scope = d.actor().Enter();
        return platform::GameObject::Find("VRBody/VRRig/TrackingSpace")->transform();
    };
    const Vec3 home = space().position();
    int frame = 0;
    // The reach: the space jerks to and fro by 4 cm a frame, as a body shoved off a bench does.
    ASSERT_TRUE(gestures->Reach(Hand::Right, home + Vec3(0.2f, 1.0f, 0.45f)));
    const bool reachEnded = Until([&] {
        {
            auto scope = d.actor().Enter();
            space().SetPosition(home + Vec3(++frame % 2 ? 0.04f : -0.04f, 0, 0));
        }
        return !gestures->Busy();
    }, 90 * 4);
    EXPECT_TRUE(reachEnded) << "the reach for a point slipping about never ended";
    // The step: each stride is pushed straight back.
    const Vec3 paper = Where("Cabin/RoomNamePaper");
    const Vec3 eye = Where("VRBody/VRRig/TrackingSpace/CenterEyeAnchor");
    gestures->StepTowards(paper + Vec3(3, 0, 3));
    const bool stepEnded = Until([&] {
        auto scope = d.actor().Enter();
        const Vec3 moved = platform::GameObject::Find("VRBody/VRRig/TrackingSpace/CenterEyeAnchor")->transform().position() - eye;
        space().SetPosition(space().position() - Vec3(moved.x, 0, moved.z));
        return !gestures->Busy();
    }, 90 * 4);
    EXPECT_TRUE(stepEnded) << "the step held back never ended";
    // Pushed back nearly as far as each stride goes in, it comes nearer by a hair at a time: it
    // still ends within the time the way would take and a moment more, not minutes later.
    const Vec3 from = Where("VRBody/VRRig/TrackingSpace/CenterEyeAnchor");
    gestures->StepTowards(from + Vec3(3, 0, 3));
    Vec3 last = from;
    const bool creepEnded = Until([&] {
        auto scope = d.actor().Enter();
        const Vec3 now = platform::GameObject::Find("VRBody/VRRig/TrackingSpace/CenterEyeAnchor")->transform().position();
        const Vec3 moved = (now - last) * 0.95f;
        space().SetPosition(space().position() - Vec3(moved.x, 0, moved.z));
        last = now - Vec3(moved.x, 0, moved.z);
        return !gestures->Busy();
    }, 90 * 10);
    EXPECT_TRUE(creepEnded) << "the step pushed back nearly all the way was still going after 10 s";
}

TEST_F(Hands, TheInventoryButtonHidesTheBeltAndShowsItAgain) {
    Settle();
    ASSERT_NE(At("VRBody/VRRig/ToolBelt"), nullptr);
    gestures->PressInventory();
    ASSERT_TRUE(Settle());
    // While hidden, the belt cannot be found by path, so null is what the test takes for hidden.
    EXPECT_EQ(At("VRBody/VRRig/ToolBelt"), nullptr);
    gestures->PressInventory();
    ASSERT_TRUE(Settle());
    EXPECT_NE(At(kBeltTorch), nullptr);
}

}  // namespace
