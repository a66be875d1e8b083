/*
 * Checks the calls devices send each other through their NetworkedObject, and the parts that store
 * or show the results. A call is sent inside the sender's scope and reaches the other device only
 * when the devices are stepped, so the tests look at the sender at once and at the receiver after
 * Step. Malformed calls, and states the receiver has no object for, are sent through the raw
 * client to show that they change nothing. The later tests use a single runtime for key counts,
 * the room name paper and the body following the head.
 */
#include <gtest/gtest.h>

#include "net/NetDevices.h"
#include "net/NetworkedObject.h"
#include "net/RemoteCallTargets.h"

using namespace net_test;
using platform::LogLevel;
using platform::Vec3;
using Part = ActorNetworkedData::BodyPart;
using KeyState = ActorNetworkedData::KeyState;

namespace {
// The smallest object the state machine can register: it does nothing on entry, update or exit and
// just reports the state it was given.
class StubState : public platform::Behaviour, public IGameState {
public:
    GameState state = GameState::None;
    void OnUpdate() override {}
    void OnEnter() override {}
    void OnExit(GameState) override {}
    GameState GetGameState() const override { return state; }
};

// Starts each test with actor and director already in one room. net must stay the first member,
// because the two references are bound to devices that it creates.
struct Met : ::testing::Test {
    Met() : actor(net.Add("actor")), director(net.Add("director", 2)) { net.Meet(actor, director); }
    // The device's state machine gets state objects for these states.
    void GiveStates(Device& d, std::initializer_list<GameState> states) {
        auto s = d.Enter();
        // The actor parent is used on the director's device too, matching the Actor type passed to
        // InitialiseGameStates below.
        platform::GameObject* parent = d.machine->_ActorStatesParent.get();
        for (GameState state : states)
            platform::GameObject::Create(platform::EnumName(state), &parent->transform())->AddComponent<StubState>()->state = state;
        // Run a second time because Add already initialised the machine when there were no state
        // objects; the new ones would otherwise go unnoticed.
        d.machine->InitialiseGameStates(VRPlayerType::Actor);
    }
    NetworkedObject* Local(Device& d) {
        auto s = d.Enter();
        return d.net->NetworkedObject();
    }
    NetDevices net;
    Device& actor;
    Device& director;
};
}  // namespace

TEST_F(Met, CallsToOthersSkipTheSenderAndCallsToAllRunItAtOnce) {
    ASSERT_TRUE(director.joined);
    GiveStates(actor, {GameState::PreScenario});
    {
        auto s = director.Enter();
        Local(director)->SyncGameState(GameState::PreScenario);
        // A game state goes to the others only, so the director's own machine does not move.
        EXPECT_EQ(director.machine->CurrentState(), GameState::None);
    }
    {
        auto s = actor.Enter();
        Local(actor)->SyncKeyState(0, KeyState::Found);
        EXPECT_EQ(actor.data->GetKeyState(0), KeyState::Found);  // inside the send
        // The other device hears of the key only when it is stepped, even though the actor's copy
        // has already changed.
        EXPECT_EQ(director.data->GetKeyState(0), KeyState::NotInitialized);
    }
    net.Step(2);
    EXPECT_EQ(actor.machine->CurrentState(), GameState::PreScenario);
    EXPECT_TRUE(actor.rt->GetLog().Contains(LogLevel::Info, "NETWORK: Receiving Game State PreScenario"));
    EXPECT_EQ(director.data->GetKeyState(0), KeyState::Found);
}

TEST_F(Met, EveryCallArrivesWithItsParametersInTheSendersOrder) {
    std::vector<std::string> heard;
    // The handlers belong to the receiving side, so the director's runtime is current while they
    // are attached.
    auto sa = director.Enter();
    auto knock = director.data->OnFrontDoorKnocked.Add([&] { heard.push_back("knock"); });
    auto door = director.data->OnDoorChanged.Add([&](const std::string& id, bool open, bool rev) {
        heard.push_back("door " + id + (open ? " open" : " shut") + (rev ? " reverse" : ""));
    });
    auto loaded = director.data->OnActorLoaded.Add([&] { heard.push_back("loaded"); });
    {
        auto s = director.Enter();
        // These two calls have no event on the data object and are caught through replaceable
        // functions, set for the director's runtime.
        RemoteCallTargets::Current().playTrigger = [&](const std::string& id) { heard.push_back("trigger " + id); };
        RemoteCallTargets::Current().playNetworkedAnim = [&](const std::string& g, const std::string& t) {
            heard.push_back("anim " + g + " " + t);
        };
    }
    {
        auto s = actor.Enter();
        NetworkedObject* o = Local(actor);
        o->SyncActorData({1, 2, 3}, {0, 90, 0}, Part::None);
        // Sent after the whole-body pose and kept apart from it: ActorPosition still reads (1, 2,
        // 3) below, and this one lands in BodyPartMap.
        o->SyncActorData({0, 1.7f, 0}, {10, 0, 0}, Part::Head);
        o->SyncItemData("Torch", {4, 5, 6}, {0, 0, 45});
        o->SyncKeyPositions({{1, 0, 0}, {2, 0, 0}, {3, 0, 0}});
        o->SyncDoorKnock();
        o->SyncDoorState("Front", true, true);
        o->SyncActorLoaded(true);
        o->SyncAnimState("Shelf", "Fall");
        o->SyncTrigger("lights", false);
    }
    net.Step(2);
    // Nine calls went out but five are heard. The two poses, the item and the key positions
    // trigger none of these handlers and are checked through the stored data instead.
    EXPECT_EQ(heard, (std::vector<std::string>{"knock", "door Front open reverse", "loaded", "anim Shelf Fall", "trigger lights"}));
    EXPECT_EQ(director.data->ActorPosition, Vec3(1, 2, 3));
    EXPECT_EQ(director.data->ActorRotation, Vec3(0, 90, 0));
    EXPECT_EQ(director.data->BodyPartMap.at(Part::Head).Position, Vec3(0, 1.7f, 0));
    EXPECT_EQ(director.data->ItemMap.at("Torch").Euler, Vec3(0, 0, 45));
    EXPECT_EQ(director.data->GetKeyPosition(2), Vec3(3, 0, 0));
    EXPECT_TRUE(director.data->IsActorLoaded());
}

TEST_F(Met, TheEndStatePutsBothDevicesInEndGame) {
    {
        auto s = actor.Enter();
        actor.data->ActorLoaded(true);
        actor.data->SendEndingOverNetwork(ActorNetworkedData::GameEndState::ActorWon);
        EXPECT_EQ(actor.machine->CurrentState(), GameState::EndGame);  // the sender, inside the call
        // Sending the ending also clears the load flag that was set two lines earlier.
        EXPECT_FALSE(actor.data->IsActorLoaded());
    }
    net.Step(2);
    EXPECT_EQ(director.machine->CurrentState(), GameState::EndGame);
    EXPECT_EQ(director.data->EndState(), ActorNetworkedData::GameEndState::ActorWon);
    {
        auto s = director.Enter();
        // Both devices are in EndGame by now, so this repeats a state the actor already has. It
        // must not enter it again.
        Local(director)->SyncGameState(GameState::EndGame);
    }
    // The actor's first change to EndGame is in the log too and would make the check below fail.
    actor.rt->GetLog().Clear();
    net.Step(2);
    EXPECT_FALSE(actor.rt->GetLog().Contains(LogLevel::Info, "GAME STATE MACHINE -- Changing state to: EndGame"));
}

TEST_F(Met, AMalformedCallIsDroppedWithOneWarningPerSender) {
    // A peer that speaks the call names with the wrong shapes, straight through the service.
    auto s = actor.Enter();
    // The raw client addresses an object by its view id, so the calls below arrive at the same
    // object as proper ones.
    const int view = Local(actor)->ViewId();
    for (int i = 0; i < 3; ++i)
        actor.client->Rpc(view, "SendSyncGameState", platform::net::RpcTarget::Others, {std::string("Warning")});
    // The types are right here but 7 is not a key state, just as 99 in the next call is not a game
    // state. Range errors are treated like wrong types.
    actor.client->Rpc(view, "SendSyncKeyState", platform::net::RpcTarget::Others, {int32_t{0}, int32_t{7}});
    actor.client->Rpc(view, "SendSyncGameState", platform::net::RpcTarget::Others, {int32_t{99}});
    net.Step(2);
    EXPECT_EQ(director.machine->CurrentState(), GameState::None);
    EXPECT_EQ(director.data->GetKeyState(0), KeyState::NotInitialized);
    int warnings = 0;
    for (auto& e : director.rt->GetLog().Entries())
        warnings += e.level == LogLevel::Warning && e.text.rfind("NETWORK: dropped a malformed", 0) == 0;
    // Five bad calls came from one sender, three with text and two out of range, yet they produce
    // a single warning, so a faulty peer cannot flood the log.
    EXPECT_EQ(warnings, 1);
}

TEST_F(Met, AReceivedStateTheDeviceDoesNotHaveIsRefused) {
    GiveStates(director, {GameState::Warning, GameState::GameLoop});
    const int view = Local(actor)->ViewId();
    auto s = actor.Enter();
    // PreScenario is a real state, but this director was given only Warning and GameLoop, so it is
    // refused like the others.
    for (int32_t state : {0, 5, 7, 14, 19, 20, static_cast<int32_t>(GameState::PreScenario)})
        actor.client->Rpc(view, "SendSyncGameState", platform::net::RpcTarget::Others, {state});
    net.Step(2);
    EXPECT_EQ(director.machine->CurrentState(), GameState::None);
    int refused = 0;
    for (auto& e : director.rt->GetLog().Entries())
        refused += e.level == LogLevel::Error && e.text.ends_with("which this device does not have; ignored");
    // Unlike malformed calls, every refusal is logged: seven values, seven errors.
    EXPECT_EQ(refused, 7);
    // A state the device does have still gets through from the same sender after all those
    // refusals.
    actor.client->Rpc(view, "SendSyncGameState", platform::net::RpcTarget::Others, {static_cast<int32_t>(GameState::GameLoop)});
    net.Step(2);
    EXPECT_EQ(director.machine->CurrentState(), GameState::GameLoop);
}

TEST(ActorNetworkedDataTest, EachFoundKeyCountIsAnnouncedOncePerScenario) {
    NetDevices net;
    Device& d = net.Add("actor");
    auto s = d.Enter();
    std::vector<int> announced;
    auto sub = d.data->OnCollectedKeysChanged.Add([&](int n) { announced.push_back(n); });
    d.data->SetKeyState(0, KeyState::Initialized);
    d.data->SetKeyState(0, KeyState::Found);
    d.data->SetKeyState(1, KeyState::Initialized);
    d.data->SetKeyState(0, KeyState::Found);
    d.data->SetKeyState(1, KeyState::Found);
    d.data->SetKeyState(2, KeyState::Found);
    // Six calls give four announcements. Initialising key 0 announces 0 and finding it 1;
    // initialising key 1 and finding key 0 again leave the count at 1 and stay silent; keys 1 and
    // 2 then give 2 and 3.
    EXPECT_EQ(announced, (std::vector<int>{0, 1, 2, 3}));
    d.data->SetKeyState(5, KeyState::Found);
    EXPECT_TRUE(d.rt->GetLog().Contains(LogLevel::Error, "index >= keyStates.Length"));
    // An index past the last key gives a zero vector.
    EXPECT_EQ(d.data->GetKeyPosition(3), Vec3(0, 0, 0));
    d.data->ResetKeyStates();
    d.data->SetKeyState(0, KeyState::Initialized);
    EXPECT_EQ(announced.back(), 0);
    // The reset also forgets which counts were announced, so 0 comes a second time and the list
    // holds 0, 1, 2, 3, 0.
    EXPECT_EQ(announced.size(), 5u);
    // Without a networked object the end still clears the load flag.
    d.data->ActorLoaded(true);
    // This device never joined a room, so there is nothing to send through.
    d.data->SendEndingOverNetwork(ActorNetworkedData::GameEndState::ActorLost);
    EXPECT_FALSE(d.data->IsActorLoaded());
}

#include "net/Actor_RoomNamePaper.h"
#include "platform/render/ParticleSystem.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Text.h"

namespace {
// Builds the paper with its two canvases, its back and the fire in one runtime. The scope is
// declared after rt so that it ends before the runtime is destroyed.
struct Paper : ::testing::Test {
    Paper() : rt({.name = "vr", .frameTime = 0.1, .echoLog = false}), scope(rt) {
        auto* root = platform::GameObject::Create("Paper");
        // Kept inactive while the fields are filled in, so the component does not wake with empty
        // references. SetActive(true) at the end lets it start.
        root->SetActive(false);
        paper = root->AddComponent<Actor_RoomNamePaper>();
        auto* note = platform::GameObject::Create("Note", &root->transform());
        auto* knock = platform::GameObject::Create("Knock", &root->transform());
        back = platform::GameObject::Create("Back", &root->transform());
        paper->noteCanvas = note->AddComponent<platform::CanvasGroup>();
        paper->roomNameText = note->AddComponent<platform::Text>();
        paper->knockKnockCanvas = knock->AddComponent<platform::CanvasGroup>();
        paper->paperBack = back;
        paper->fireVfx = root->AddComponent<platform::ParticleSystem>();
        root->SetActive(true);
        // Already burning before a test begins, so a later isPlaying of false means the paper
        // stopped it.
        paper->fireVfx->Play();
    }
    float Note() { return paper->noteCanvas->alpha; }
    float Knock() { return paper->knockKnockCanvas->alpha; }
    platform::Runtime rt;
    platform::Runtime::Scope scope;
    Actor_RoomNamePaper* paper;
    platform::GameObject* back;
};
}  // namespace

TEST_F(Paper, NothingShowsUntilANameIsWrittenAndShown) {
    EXPECT_EQ(Note(), 0);
    EXPECT_EQ(Knock(), 0);
    EXPECT_FALSE(back->activeSelf());
    paper->ShowPaper();
    // Without a name the request to show is ignored, and it is not remembered either: writing the
    // name afterwards leaves the note hidden until the next ShowPaper.
    EXPECT_EQ(Note(), 0);
    paper->SetRoomName("EURO417");
    EXPECT_EQ(Note(), 0);  // writing does not show
    paper->ShowPaper();
    EXPECT_EQ(Note(), 1);
    EXPECT_TRUE(back->activeSelf());
    EXPECT_EQ(paper->roomNameText->text, "EURO417");
}

TEST_F(Paper, TheBurnFadesTheNoteOutAndTheKnockNoteInOverTwoSeconds) {
    paper->SetRoomName("EURO417");
    paper->ShowPaper();
    paper->ShowKnockKnock();
    rt.Step();  // frame time 0.1
    paper->BurnPaper();
    EXPECT_FALSE(back->activeSelf());
    // The fade takes its first step inside BurnPaper: 0.1 of 2 seconds is 0.05, so the note drops
    // from 1 to 0.95 before another frame runs.
    EXPECT_NEAR(Note(), 0.95f, 1e-4);
    EXPECT_NEAR(Knock(), 0.05f, 1e-4);  // from fully shown to nearly hidden at once
    rt.Run(9);
    // Nine frames plus the first step make ten, and 10 x 0.05 is 0.5.
    EXPECT_NEAR(Knock(), 0.5f, 1e-3);
    EXPECT_TRUE(paper->fireVfx->isPlaying());
    // Brings the total to 22 steps, two more than the 20 a full fade needs, so rounding cannot
    // leave it just short and the values must stop at 0 and 1.
    rt.Run(12);
    EXPECT_EQ(Note(), 0);
    EXPECT_EQ(Knock(), 1);
    EXPECT_FALSE(paper->fireVfx->isPlaying());
    paper->ShowPaper();  // the name went with the fire
    EXPECT_EQ(Note(), 0);

    paper->HideKnockKnock();
    rt.Run(22);
    EXPECT_EQ(Knock(), 0);
}

TEST_F(Paper, PrepareForResetRemovesIt) {
    // The Ref turns false once the object is gone. The fixture's plain paper pointer does not
    // notice and must not be used after the step.
    platform::Ref<Actor_RoomNamePaper> ref(paper);
    paper->PrepareForReset();
    rt.Step();
    EXPECT_FALSE(ref);
    EXPECT_EQ(Actor_RoomNamePaper::Get(), nullptr);
}

#include "net/HeadPositionUpdater.h"
#include "platform/vr/CameraRig.h"
#include "platform/vr/VrDriver.h"
#include "platform/vr/VrService.h"

TEST(HeadPositionUpdaterTest, TheBodyFollowsTheHeadAndTheViewStays) {
    platform::Runtime rt({.name = "vr", .echoLog = false});
    platform::Runtime::Scope scope(rt);
    auto driver = std::make_unique<platform::ScriptedVrDriver>();
    // Kept because the driver is moved into the service, while the test goes on steering the head
    // through it.
    platform::ScriptedVrDriver* head = driver.get();
    rt.Service<platform::VrService>().SetDriver(std::move(driver));
    auto* body = platform::GameObject::Create("Body");
    auto* rig = platform::GameObject::Create("Rig", &body->transform())->AddComponent<platform::CameraRig>();
    // Added after the rig exists, since the search happens once it wakes.
    body->AddComponent<HeadPositionUpdater>();  // it finds the rig when it wakes
    head->state.head.position = {0, 1.7f, 0};
    rt.Run(3);
    // The player walks half a metre forward in the play area.
    head->state.head.position = {0, 1.7f, 0.5f};
    rt.Step();  // the headset moves the eye
    const platform::Vec3 eyeWalked = rig->centerEyeAnchor()->position();
    EXPECT_NEAR(eyeWalked.z, 0.5f, 1e-4);
    rt.Run(3);  // the physics steps bring the body under the head
    const platform::Vec3 eye = rig->centerEyeAnchor()->position();
    // The rig hangs under the body, so moving the body by 0.5 alone would carry the eye on to 1.0.
    // The eye staying at 0.5 shows that the rig was shifted back by the same amount.
    EXPECT_NEAR(eye.z, eyeWalked.z, 1e-4);  // the view stays where it is in the world
    EXPECT_NEAR(body->transform().position().z, 0.5f, 1e-4);
    EXPECT_NEAR(body->transform().position().y, 0, 1e-4);  // only across the floor
}
