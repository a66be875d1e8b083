#include <gtest/gtest.h>

#include <regex>

#include "net/NetworkedObject.h"
#include "net/NetDevices.h"
#include "platform/core/Random.h"

using namespace net_test;
using Reason = NetworkController::DisconnectReason;
using platform::LogLevel;

TEST(NetworkControllerTest, RegionWordsAndRoomNames) {
    NetDevices net;
    Device& actor = net.Add("actor", 7);
    auto scope = actor.Enter();
    const auto& regions = actor.net->Regions();
    ASSERT_EQ(regions.size(), 12u);
    EXPECT_EQ(regions.at("eu"), "EURO");
    EXPECT_EQ(regions.at("usw"), "WEST");
    // Compares addresses: repeated calls hand out the same map, so the reference taken above stays
    // good.
    EXPECT_EQ(&actor.net->Regions(), &regions);

    actor.Connect("usw");
    net.Step(2);
    ASSERT_TRUE(actor.connected);
    EXPECT_TRUE(actor.rt->GetLog().Contains(LogLevel::Info, "Connected to usw server!"));
    // The number has no padding: WEST0 and WEST417 match, WEST0417 does not.
    const std::regex shape("WEST(0|[1-9][0-9]{0,3})");
    for (int i = 0; i < 200; ++i) {
        const std::string name = actor.net->GenerateRoomName();
        ASSERT_TRUE(std::regex_match(name, shape)) << name;
        // The pattern alone would let 9999 through, so the upper end is checked separately. The
        // word has four letters, which is why the number starts at index 4.
        ASSERT_LE(std::stoi(name.substr(4)), 9998);
    }
}

TEST(NetworkControllerTest, TheDirectorJoinsByTheTypedNameInAnyCase) {
    NetDevices net;
    Device& actor = net.Add("actor");
    Device& director = net.Add("director", 2);
    std::string name;
    {
        auto scope = actor.Enter();
        auto sub = NetworkController::OnCreateRoom().Add([&](const std::string& n) { name = n; });
        // The region has to be connected before a room can be asked for, hence the two frames
        // ahead of CreateRoom.
        actor.Connect("eu");
        net.Step(2);
        auto again = actor.Enter();
        actor.net->CreateRoom();
        EXPECT_FALSE(name.empty());  // announced at once, inside the request
    }
    net.Step(2);
    EXPECT_TRUE(actor.rt->GetLog().Contains(LogLevel::Info, "Room id: " + name));
    EXPECT_TRUE(actor.rt->GetLog().Contains(LogLevel::Info, "Starting Game"));
    director.Connect("eu");
    net.Step(2);
    // For a room called EURO417 the director types euro417. The join must still find it, while the
    // log below keeps the text as typed.
    std::string typed = name;
    for (auto& c : typed) c = static_cast<char>(std::tolower(c));
    EXPECT_TRUE(director.Join(typed));
    net.Step(3);
    EXPECT_TRUE(director.joined);
    auto scope = director.Enter();
    ASSERT_NE(director.net->NetworkedObject(), nullptr);
    EXPECT_TRUE(director.net->NetworkedObject()->IsMine());
    EXPECT_TRUE(director.rt->GetLog().Contains(LogLevel::Info, "Player is trying to join room: " + typed));
    // Only the device that created the room logs the start; joining does not.
    EXPECT_FALSE(director.rt->GetLog().Contains(LogLevel::Info, "Starting Game"));
    // Each device holds its own object and a copy of the other's, under the object parent.
    for (Device* d : {&actor, &director}) {
        auto s = d->Enter();
        EXPECT_EQ(d->rt->GetSceneManager().GetSceneByName("Net")->Find("NetworkObjects")->transform().childCount(), 2);
    }
}

TEST(NetworkControllerTest, RefusedJoinsReachOnlyTheFailureCallback) {
    NetDevices net;
    Device& actor = net.Add("actor");
    Device& director = net.Add("director", 2);
    // Meet fills the room, since the scene sets _RoomSize to 2. That makes the third device's join
    // a refusal for lack of space.
    const std::string name = net.Meet(actor, director);
    ASSERT_TRUE(director.joined);

    Device& third = net.Add("third", 3);
    third.Connect("eu");
    net.Step(2);
    third.Join(name);  // full
    net.Step(2);
    EXPECT_TRUE(third.joinFailed);
    EXPECT_FALSE(third.joined);
    // Cleared so that the second refusal has to set it again; a leftover true would hide a missing
    // callback.
    third.joinFailed = false;
    // Keeps the region word and swaps the number. Draws stop at 9998, so EURO99999 cannot exist by
    // chance.
    third.Join(name.substr(0, 4) + "99999");  // a number that was never drawn
    net.Step(2);
    EXPECT_TRUE(third.joinFailed);
    // The third device is still connected after both refusals, so nothing may show up among its
    // disconnect reasons.
    EXPECT_TRUE(third.reasons.empty());
}

TEST(NetworkControllerTest, TheFixedRoomIdReplacesEveryName) {
    // With true the scene turns on _UseDefaultRoomId, and FIXED1 takes the place of the drawn name
    // both in the announcement and on the hub.
    NetDevices net(true);
    Device& actor = net.Add("actor");
    Device& director = net.Add("director", 2);
    const std::string announced = net.Meet(actor, director);
    EXPECT_EQ(announced, "FIXED1");
    EXPECT_TRUE(director.joined);
    auto scope = actor.Enter();
    EXPECT_TRUE(net.hub.HasRoom("eu", "FIXED1"));
}

TEST(NetworkControllerTest, ATakenRoomNameIsDrawnAgainSoThePaperShowsTheRealRoom) {
    NetDevices net;
    Device& squatter = net.Add("squatter", 99);
    Device& actor = net.Add("actor", 5);
    // The actor's first draw, taken by somebody else first.
    platform::Random same(5);
    const std::string taken = "EURO" + std::to_string(same.Range(0, 9999));
    squatter.Connect("eu");
    net.Step(2);
    {
        auto s = squatter.Enter();
        // Goes straight to the client, past NetworkController, because the exact name must be
        // chosen here rather than drawn.
        squatter.client->CreateRoom(taken, 2);
    }
    net.Step(2);
    std::vector<std::string> announced;
    auto scope = actor.Enter();
    auto sub = NetworkController::OnCreateRoom().Add([&](const std::string& n) { announced.push_back(n); });
    actor.Connect("eu");
    net.Step(2);
    {
        auto s = actor.Enter();
        actor.net->CreateRoom();
    }
    net.Step(4);
    // The first name is announced with the request, before the hub refuses it, and the second
    // after the new draw. A listener therefore has to replace the name it shows each time.
    ASSERT_EQ(announced.size(), 2u);
    EXPECT_EQ(announced[0], taken);
    EXPECT_NE(announced[1], taken);
    EXPECT_TRUE(net.hub.HasRoom("eu", announced[1]));
    // A clash that a new draw resolves is not reported as a failure.
    EXPECT_TRUE(actor.reasons.empty());
    Device& director = net.Add("director", 2);
    director.Connect("eu");
    net.Step(2);
    director.Join(announced[1]);
    net.Step(3);
    EXPECT_TRUE(director.joined);
}

TEST(NetworkControllerTest, ARoomThatCannotBeCreatedIsReportedAsCouldNotConnect) {
    NetDevices net(true);  // the fixed id cannot be drawn again
    Device& squatter = net.Add("squatter", 99);
    Device& actor = net.Add("actor", 5);
    squatter.Connect("eu");
    net.Step(2);
    {
        auto s = squatter.Enter();
        squatter.client->CreateRoom("FIXED1", 2);
    }
    actor.Connect("eu");
    net.Step(2);
    {
        auto s = actor.Enter();
        actor.net->CreateRoom();
    }
    net.Step(3);
    // One failed creation gives one report, although the device itself was connected without
    // trouble.
    EXPECT_EQ(actor.reasons, (std::vector<Reason>{Reason::PlayerCouldNotConnect}));
}

// The device that loses its connection gets PlayerDisconnected for a time-out, but
// PlayerCouldNotConnect when it was dropped or left by itself. The one that remains gets
// OtherPlayerLeftRoom in all four cases.
TEST(NetworkControllerTest, DisconnectCausesMapToReasons) {
    struct Case {
        const char* name;
        // A plain function pointer, so the lambdas in the table cannot capture and get everything
        // they need as parameters.
        void (*act)(NetDevices&, Device& actor, Device& director);
        Reason actorGets;
        Reason directorGets;
    } cases[] = {
        {"server time-out", [](NetDevices& n, Device& a, Device&) { n.hub.ForceTimeout(*a.client, platform::net::DisconnectCause::ServerTimeout); },
         Reason::PlayerDisconnected, Reason::OtherPlayerLeftRoom},
        {"client time-out", [](NetDevices& n, Device&, Device& d) { n.hub.ForceTimeout(*d.client, platform::net::DisconnectCause::ClientTimeout); },
         Reason::OtherPlayerLeftRoom, Reason::PlayerDisconnected},
        {"dropped", [](NetDevices& n, Device& a, Device&) { n.hub.DropConnection(*a.client); },
         Reason::PlayerCouldNotConnect, Reason::OtherPlayerLeftRoom},
        {"asked for", [](NetDevices&, Device& a, Device&) { auto s = a.Enter(); a.net->Disconnect(); },
         Reason::PlayerCouldNotConnect, Reason::OtherPlayerLeftRoom},
    };
    for (const auto& c : cases) {
        // Each case starts with new devices, because the action breaks the connection and reasons
        // would pile up from case to case.
        NetDevices net;
        Device& actor = net.Add("actor");
        Device& director = net.Add("director", 2);
        net.Meet(actor, director);
        ASSERT_TRUE(director.joined) << c.name;
        c.act(net, actor, director);
        net.Step(3);
        // Exactly one reason per device: a single loss must not be reported twice as its effects
        // arrive over several frames.
        ASSERT_EQ(actor.reasons.size(), 1u) << c.name;
        ASSERT_EQ(director.reasons.size(), 1u) << c.name;
        EXPECT_EQ(actor.reasons[0], c.actorGets) << c.name;
        EXPECT_EQ(director.reasons[0], c.directorGets) << c.name;
        auto s = actor.Enter();
        // Losing its own connection also takes away the actor's networked object. In the client
        // time-out case the actor is the one that stays, so the check is left out.
        if (c.actorGets != Reason::OtherPlayerLeftRoom) {
            EXPECT_EQ(actor.net->NetworkedObject(), nullptr) << c.name;
        }
    }
}

TEST(NetworkControllerTest, ARefusedConnectionIsCouldNotConnect) {
    NetDevices net;
    Device& actor = net.Add("actor");
    net.hub.SetRefuseConnections(true);
    actor.Connect("eu");
    net.Step(3);
    EXPECT_FALSE(actor.connected);
    EXPECT_EQ(actor.reasons, (std::vector<Reason>{Reason::PlayerCouldNotConnect}));
    auto s = actor.Enter();
    // A refusal leaves the state at Normal; only the explicit Disconnect below moves it to
    // Disconnected.
    EXPECT_EQ(actor.net->CurrentState(), NetworkController::StartState::Normal);
    actor.net->Disconnect();
    EXPECT_EQ(actor.net->CurrentState(), NetworkController::StartState::Disconnected);
}

TEST(NetworkControllerTest, RoomSettingsOutsideTheirRangeFailTheLoadNamingTheField) {
    const std::string words12 = R"("A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L")";
    struct Case {
        const char* name;
        std::string fields;
        const char* error;  // after "<file>: /objects/0/components/0/"
    } cases[] = {
        {"Negative", R"("_RoomSize": -5)", "_RoomSize: _RoomSize must be from 2 to 16, found -5"},
        {"One", R"("_RoomSize": 1)", "_RoomSize: _RoomSize must be from 2 to 16, found 1"},
        {"Huge", R"("_RoomSize": 2147483647)", "_RoomSize: _RoomSize must be from 2 to 16, found 2147483647"},
        {"PastInt", R"("_RoomSize": 4294967295)", "_RoomSize: found 4294967295, expected an integer from -2147483648 to 2147483647"},
        {"ThreeWords", R"("_RoomNames": ["A", "B", "C"])",
         "_RoomNames: _RoomNames must hold at least 12 words, one per region code, found 3"},
        {"SameWord", R"("_RoomNames": ["A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "a"])",
         "_RoomNames: _RoomNames words 0 and 11 are both 'A'"},
        {"DigitAtEnd", R"("_RoomNames": ["A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L7"])",
         "_RoomNames: _RoomNames word 11 'L7' ends in a digit"},
        {"EmptyWord", R"("_RoomNames": ["", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L"])",
         "_RoomNames: _RoomNames word 0 (asia) is empty"},
        // The room server refuses such names, so the embedded service must never let them by.
        {"EscapeInWord", R"("_RoomNames": ["A\u001b[2J", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L"])",
         "_RoomNames: _RoomNames word 0 'A\\x1b[2J' holds a character that is not printable, expected letters"},
    };
    testing_support::TempContent content;
    platform::Runtime rt({.name = "t", .contentRoot = content.root(), .echoLog = false});
    platform::Runtime::Scope scope(rt);
    for (const auto& c : cases) {
        const auto file = content.Write(std::string("Scenes/") + c.name + ".json",
                                        R"({"objects": [{"name": "Network", "components": [{"type": "NetworkController", )" +
                                            c.fields + "}]}]}");
        rt.GetLog().Clear();
        EXPECT_EQ(rt.GetSceneManager().LoadScene(c.name), nullptr) << c.name;
        ASSERT_EQ(rt.GetLog().Entries().size(), 1u) << c.name;
        // Each case's field comes first, so the error points at column 79 of the one line.
        EXPECT_EQ(rt.GetLog().Entries()[0].text, file.string() + ":1:79: /objects/0/components/0/" + c.error) << c.name;
    }
    content.Write("Scenes/Good.json", R"({"objects": [{"name": "Network", "components": [{"type": "NetworkController",
        "_RoomSize": 2, "_RoomNames": [)" + words12 + R"(, "Spare"]}]}]})");
    EXPECT_NE(rt.GetSceneManager().LoadScene("Good"), nullptr);
}
