// What the join-room screen says when a join goes wrong, and how both devices come back after a
// lost connection.
#include <algorithm>
#include <functional>
#include <vector>

#include "flow/LobbyWalk.h"
#include "platform/net/LocalRoomClient.h"

using namespace flow_test;
using platform::LogLevel;

namespace {

// Gives a name with the same region word and a different number: "DUSK417" becomes "DUSK418", and
// 9998 wraps to 0. The result differs from the input for any number from 0 up, which is what makes
// it a wrong room in the right region. The name must contain a digit, since substr throws when
// find_first_of finds none.
std::string WithOtherNumber(const std::string& room) {
    const size_t digits = room.find_first_of("0123456789");
    const int number = std::stoi(room.substr(digits));
    return room.substr(0, digits) + std::to_string((number + 1) % 9999);
}

// One failing join: what is typed, and the message and log line it must leave. The typed text and
// the log line are functions of the room name because the Actor's room gets its name while the
// test runs, long after this table is built.
struct JoinCase {
    const char* name;
    std::function<std::string(const std::string& room)> typed;
    const char* message;  // the join screen's message afterwards
    LogLevel level;
    std::function<std::string(const std::string& room)> logLine;
};

// The cases fail at different depths. Nothing typed stops at once with its own message; an unknown
// or absent region word is logged as an error; a known word gets as far as a connection to its
// region, and the join then fails there. Apart from the empty case, the screen shows the same
// InvalidRoomCode text, so the log line is what tells them apart.
const JoinCase kJoinCases[] = {
    {"NothingTyped", [](const std::string&) { return std::string(); }, "EnterCode", LogLevel::Info,
     [](const std::string&) { return std::string("No room id entered"); }},
    {"NoRegionWord", [](const std::string&) { return std::string("banana12"); }, "InvalidRoomCode", LogLevel::Error,
     [](const std::string&) { return std::string("Got incorrect region code BANANA"); }},
    {"OnlyDigits", [](const std::string&) { return std::string("1234"); }, "InvalidRoomCode", LogLevel::Error,
     [](const std::string&) { return std::string("Got incorrect region code "); }},
    {"RightWordWrongNumber", [](const std::string& room) { return Lower(WithOtherNumber(room)); }, "InvalidRoomCode",
     LogLevel::Info, [](const std::string& room) { return "Player is trying to join room: " + Lower(WithOtherNumber(room)); }},
    {"RightWordNoNumber", [](const std::string&) { return std::string("dusk"); }, "InvalidRoomCode", LogLevel::Info,
     [](const std::string&) { return std::string("connecting to region eu"); }},
    {"AnotherRegionsWord", [](const std::string&) { return std::string("fog417"); }, "InvalidRoomCode", LogLevel::Info,
     [](const std::string&) { return std::string("connecting to region jp"); }},
};

// GoogleTest finds this by argument type, so it must stay in the same namespace as JoinCase;
// without it a failing case would be printed as raw bytes.
void PrintTo(const JoinCase& c, std::ostream* out) { *out << c.name; }

class JoinFailures : public Lobby, public ::testing::WithParamInterface<JoinCase> {};

}  // namespace

// Runs one failing join, then the right one on the same screen with nothing restarted. The second
// half shows that the failure left neither the screen nor the connection in a state that blocks a
// later join.
TEST_P(JoinFailures, ShowTheirMessageKeepTheDirectorOnTheRoomScreenAndTheRightNameStillJoins) {
    const JoinCase& c = GetParam();
    d.StartReturning(true);
    std::string room;
    ASSERT_TRUE(ActorToPaper(room));
    ASSERT_TRUE(DirectorToJoinRoom());
    // Remembers the log's length so that a failed expectation prints the lines from the join on
    // and not the whole walk there.
    const size_t before = d.director().rt->GetLog().Entries().size();

    // The 30 frames give the failure time to come back and reach the screen.
    ASSERT_TRUE(TypeAndJoin(c.typed(room), 30));
    EXPECT_EQ(Feedback(), JoinRoomMessages().at(c.message));
    EXPECT_TRUE(TwoDevices::Logged(d.director(), c.level, c.logLine(room))) << ::testing::PrintToString(TwoDevices::Lines(d.director(), before));
    EXPECT_EQ(TwoDevices::StateOf(d.director()), GameState::JoinRoom);
    // The Actor is still waiting in its room, so the Director's mistake has not reached it.
    EXPECT_EQ(TwoDevices::StateOf(d.actor()), GameState::JoinRoom);
    EXPECT_FALSE(TwoDevices::Visible(d.director(), "Button", kJoinButton).empty());

    // No frames are spent here, because BothIn does the waiting.
    ASSERT_TRUE(TypeAndJoin(Lower(room), 0));
    ASSERT_TRUE(BothIn(GameState::PreScenario));
}

// The case name becomes the end of the test's name, as in NothingTyped, so names in the table must
// be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Lobby, JoinFailures, ::testing::ValuesIn(kJoinCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Lobby, NothingTypedShowsNothingAndConnectsNowhere) {
    d.StartReturning(true);
    ASSERT_TRUE(DirectorToJoinRoom());
    const size_t before = d.director().rt->GetLog().Entries().size();
    ASSERT_TRUE(TypeAndJoin("", 30));
    EXPECT_EQ(TwoDevices::CountLogged(d.director(), LogLevel::Info, "No room id entered"), 1u);
    // rfind with position 0 can match just at the start of the line, so a result of 0 means the
    // line has the info level. No warning or error may follow from an empty field.
    for (const auto& line : TwoDevices::Lines(d.director(), before)) EXPECT_EQ(line.rfind("[info]", 0), 0u) << line;
    EXPECT_EQ(Feedback(), JoinRoomMessages().at("EnterCode"));
    EXPECT_FALSE(d.director().client->IsConnected());
}

TEST_F(Lobby, AJoinTypedForTheRegionAlreadyConnectedJoinsWithoutReconnecting) {
    d.StartReturning(true);
    std::string room;
    ASSERT_TRUE(ActorToPaper(room));
    ASSERT_TRUE(DirectorToJoinRoom());
    // The wrong number fails the join but leaves the Director connected to eu, which is the
    // starting point this test needs.
    ASSERT_TRUE(TypeAndJoin(Lower(WithOtherNumber(room)), 30));
    // An assertion and not an expectation: without this first connection, the count of one further
    // down would prove nothing about reconnecting.
    ASSERT_EQ(TwoDevices::CountLogged(d.director(), LogLevel::Info, "Connected to eu server!"), 1u);
    const size_t before = d.director().rt->GetLog().Entries().size();
    ASSERT_TRUE(TypeAndJoin(Lower(room), 0));
    ASSERT_TRUE(BothIn(GameState::PreScenario));
    EXPECT_TRUE(TwoDevices::Logged(d.director(), LogLevel::Warning, "currently connected to eu"));
    // The count covers both joins, so it is still one if the second reused the connection.
    EXPECT_EQ(TwoDevices::CountLogged(d.director(), LogLevel::Info, "Connected to eu server!"), 1u);
    EXPECT_FALSE(TwoDevices::Logged(d.director(), LogLevel::Info, "NETWORK -- Disconnected: ClientDisconnect"))
        << ::testing::PrintToString(TwoDevices::Lines(d.director(), before));
}

TEST_F(Lobby, AThirdPlayerFindsTheRoomFull) {
    d.StartReturning();
    std::string room;
    ASSERT_TRUE(Meet(room));
    // Meet has already put the Actor and the first Director in the room, so this device would be
    // the third.
    Device& third = d.Add(VRPlayerType::Director, "third", {}, d.KeptUserData("director"));
    ASSERT_TRUE(DirectorToJoinRoom(third));
    ASSERT_TRUE(TypeAndJoin(third, Lower(room), 30));
    // A full room gets the same text as a wrong name; the screen does not say that the room
    // exists.
    EXPECT_EQ(Feedback(third), JoinRoomMessages().at("InvalidRoomCode"));
    EXPECT_EQ(TwoDevices::StateOf(third), GameState::JoinRoom);
    EXPECT_FALSE(TwoDevices::Logged(third, LogLevel::Info, "Joined!"));
    // The two players in the room are left alone.
    d.Step(30);
    EXPECT_EQ(TwoDevices::StateOf(d.actor()), GameState::PreScenario);
    EXPECT_EQ(TwoDevices::StateOf(d.director()), GameState::PreScenario);
    EXPECT_FALSE(TwoDevices::Logged(d.actor(), LogLevel::Warning, "Disconnecting"));
}

TEST_F(Lobby, AnUnreachableRegionShowsCouldNotConnectAndJoinWorksOnceItIsBack) {
    d.StartReturning(true);
    std::string room;
    ASSERT_TRUE(ActorToPaper(room));
    ASSERT_TRUE(DirectorToJoinRoom());
    // Set before the join is typed, so that the Director's connection attempt is the one refused.
    d.hub.SetRefuseConnections(true);
    ASSERT_TRUE(TypeAndJoin(Lower(room), 30));
    EXPECT_EQ(Feedback(), JoinRoomMessages().at("DirectorCouldNotConnect"));
    EXPECT_TRUE(TwoDevices::Logged(d.director(), LogLevel::Info, "NETWORK -- Disconnected: ConnectFailed"));
    EXPECT_EQ(TwoDevices::StateOf(d.director()), GameState::JoinRoom);

    d.hub.SetRefuseConnections(false);
    // Nothing is typed again: the join relies on the name from the failed try still being in the
    // field.
    ASSERT_TRUE(TwoDevices::Tap(d.director(), kJoinButton) == platform::UiInputResult::Delivered);
    ASSERT_TRUE(BothIn(GameState::PreScenario));
}

TEST_F(Lobby, AnActorThatCannotConnectSaysSoAndTriesAgainUntilItDoes) {
    d.StartReturning();
    Device& actor = d.actor();
    // Refused before the warning is dismissed, so that the Actor's first attempt already fails.
    d.hub.SetRefuseConnections(true);
    ASSERT_TRUE(TapWhenShown(actor, kWarningContinue));
    ASSERT_TRUE(d.StepUntil([&] { return !TwoDevices::TextOf(actor, kVrMessage).empty(); }, 60));
    EXPECT_EQ(TwoDevices::TextOf(actor, kVrMessage), ActorMessages().at("_OnCouldNotConnectMessage"));
    d.Step(90 * 5);  // a new attempt every 2 seconds
    // At 90 frames a second the attempts fall at about 0, 2 and 4 seconds, and the next at 6 lies
    // beyond the five seconds stepped.
    EXPECT_EQ(TwoDevices::CountLogged(actor, LogLevel::Info, "NETWORK -- Disconnected: ConnectFailed"), 3u);
    EXPECT_EQ(TwoDevices::StateOf(actor), GameState::ConnectToServer);

    d.hub.SetRefuseConnections(false);
    // 200 frames is a little over the 180 between two attempts, so one of them must fall inside
    // the wait.
    ASSERT_TRUE(d.StepUntil([&] { return TwoDevices::StateOf(actor) == GameState::JoinRoom; }, 200));
    // Leaves the failure message time to go before the text is checked.
    d.Step(60);
    EXPECT_EQ(TwoDevices::TextOf(actor, kVrMessage), "");
    std::string room;
    // The warning was already tapped above, so the walk resumes at the tutorial; ActorToPaper
    // would wait for a button that is gone.
    ASSERT_TRUE(ActorBackToPaper(room));
    EXPECT_EQ(TwoDevices::CountLogged(actor, LogLevel::Info, "Connected to eu server!"), 1u);
    ASSERT_TRUE(DirectorToJoinRoom());
    ASSERT_TRUE(TypeAndJoin(Lower(room), 0));
    ASSERT_TRUE(BothIn(GameState::PreScenario));
    d.Step(90 * 3);  // no reconnect left pending
    EXPECT_EQ(TwoDevices::CountLogged(actor, LogLevel::Info, "Connected to eu server!"), 1u);
    EXPECT_EQ(TwoDevices::StateOf(actor), GameState::PreScenario);
}

namespace {
// The service puts the VR device in a region the game has no room word for.
class UnnamedRegion : public Lobby {
protected:
    // Static because it is called to build the argument for the base constructor, before the
    // fixture's own object exists. The region has to be in the list as well as being the best one,
    // so that the Actor can connect there and fail at naming a room.
    static platform::net::LocalHubSettings Hub() {
        platform::net::LocalHubSettings hub;
        hub.regions.push_back("xx");
        hub.bestRegion = "xx";
        return hub;
    }
    UnnamedRegion() : Lobby(Hub()) {}
};
}  // namespace

TEST_F(UnnamedRegion, TheActorCreatesNoRoomSaysSoAndTriesLessAndLessOften) {
    d.StartReturning();
    Device& actor = d.actor();
    ASSERT_TRUE(TapWhenShown(actor, kWarningContinue));
    ASSERT_TRUE(TapWhenShown(actor, kSkipTutorial));
    ASSERT_TRUE(d.StepUntil([&] { return !TwoDevices::TextOf(actor, kVrMessage).empty(); }, 300));
    EXPECT_EQ(TwoDevices::TextOf(actor, kVrMessage), ActorMessages().at("_OnCouldNotConnectMessage"));
    // Adding up the waits puts the tries at about 0, 2, 6 and 14 seconds, with the next at 30, so
    // twenty seconds ends well between two of them.
    d.Step(90 * 20);
    EXPECT_EQ(d.hub.RoomCount(), 0u);
    EXPECT_EQ(TwoDevices::TextOf(actor, kPaperName), "");
    EXPECT_EQ(TwoDevices::StateOf(actor), GameState::JoinRoom);
    // Tries after 2, 4 and 8 seconds, then waits 16: four tries in twenty seconds, not one a frame.
    EXPECT_EQ(TwoDevices::CountLogged(actor, LogLevel::Error, "NETWORK: no room word for region 'xx'"), 4u);
    // One connection for four tries: the Actor stays connected and repeats just the attempt to
    // make a room.
    EXPECT_EQ(TwoDevices::CountLogged(actor, LogLevel::Info, "Connected to xx server!"), 1u);
}

// Connected to another region after a failed try, the Director types the Actor's name: the
// device disconnects first, and that disconnect, its own, is no failure to show.
TEST_F(Lobby, ARoomOfAnotherRegionDisconnectsFirstQuietlyAndJoins) {
    d.StartReturning(true);
    std::string room;
    ASSERT_TRUE(ActorToPaper(room));
    ASSERT_TRUE(DirectorToJoinRoom());
    // The typed word belongs to jp, so the join fails but leaves the Director connected there,
    // away from the Actor's region.
    ASSERT_TRUE(TypeAndJoin("fog417", 30));
    ASSERT_EQ(Feedback(), JoinRoomMessages().at("InvalidRoomCode"));
    ASSERT_TRUE(TwoDevices::Logged(d.director(), LogLevel::Info, "Connected to jp server!"));

    const size_t before = d.director().rt->GetLog().Entries().size();
    std::vector<std::string> shown;
    ASSERT_TRUE(TypeAndJoin(Lower(room), 0));
    // Read before another frame runs, so the list starts with the message shown straight after the
    // tap and back() below has an element to compare with.
    shown.push_back(Feedback());
    ASSERT_TRUE(d.StepUntil(
        [&] {
            // Records a message when it differs from the last one, so a text shown for a single
            // frame is caught too. Recording stops once the Director leaves the room screen.
            if (TwoDevices::StateOf(d.director()) == GameState::JoinRoom && shown.back() != Feedback())
                shown.push_back(Feedback());
            return TwoDevices::StateOf(d.actor()) == GameState::PreScenario &&
                   TwoDevices::StateOf(d.director()) == GameState::PreScenario;
        },
        300))
        << ::testing::PrintToString(TwoDevices::Lines(d.director(), before));
    // One entry means that no failure text appeared between the tap and the join, although the
    // device disconnected on the way.
    EXPECT_EQ(shown, (std::vector<std::string>{JoinRoomMessages().at("TryingToConnect")}));
    EXPECT_FALSE(TwoDevices::Logged(d.director(), LogLevel::Error, "Reached UnableToConnect with unexpected reason"));
    const auto lines = TwoDevices::Lines(d.director(), before);
    // Gives the index of the first exact match, or lines.size() for a line that is missing. The
    // comparisons chain up to the last one, which is below size, so together they prove that all
    // four lines are there and in this order.
    auto at = [&](const std::string& line) { return std::find(lines.begin(), lines.end(), line) - lines.begin(); };
    EXPECT_LT(at("[warning] currently connected to jp"), at("[info] NETWORK -- Disconnected: ClientDisconnect"));
    EXPECT_LT(at("[info] NETWORK -- Disconnected: ClientDisconnect"), at("[info] Connected to eu server!"));
    EXPECT_LT(at("[info] Connected to eu server!"), at("[info] Joined!"));
    EXPECT_LT(at("[info] Joined!"), static_cast<long>(lines.size()));
}

// --- A lost connection after joining ------------------------------------------------------------

namespace {

enum class Side { Actor, Director };
// The two timeouts are forced with a cause the client is told; Dropped goes through
// DropConnection, which takes no cause.
enum class Fault { ServerTimeout, ClientTimeout, Dropped };

// One lost connection: whose it is, how it goes, and what each player reads afterwards. Both
// messages are keys, looked up in ActorMessages and JoinRoomMessages, so the expected texts come
// from the game's content.
struct LossCase {
    const char* name;
    Side side;
    Fault fault;
    const char* actorMessage;  // the VR game-loop screen's text field shown, or nullptr for none
    const char* directorMessage;  // the room screen's message afterwards
};

// The Director hears the Actor left when the Actor's connection went; its own lost connection
// is the server's, whatever the Actor did.
const LossCase kLossCases[] = {
    {"ActorServerTimeout", Side::Actor, Fault::ServerTimeout, "_OnActorDisconnectedMessage", "ActorDisconnected"},
    {"ActorClientTimeout", Side::Actor, Fault::ClientTimeout, "_OnActorDisconnectedMessage", "ActorDisconnected"},
    {"ActorDropped", Side::Actor, Fault::Dropped, nullptr, "ActorDisconnected"},
    {"DirectorServerTimeout", Side::Director, Fault::ServerTimeout, "_OnDirectorLeftRoomMessage", "ServerLost"},
    {"DirectorDropped", Side::Director, Fault::Dropped, "_OnDirectorLeftRoomMessage", "ServerLost"},
};

void PrintTo(const LossCase& c, std::ostream* out) { *out << c.name; }

class LostConnection : public Lobby, public ::testing::WithParamInterface<LossCase> {};

}  // namespace

// Breaks one side's connection in a room where both have met, then follows the whole recovery:
// both return through the warning, each shows its own message, the Actor makes a room with a new
// name, and the Director joins it from the screen it is already on.
TEST_P(LostConnection, SendsBothBackToWarningAndTheActorMakesANewRoomTheDirectorCanJoin) {
    const LossCase& c = GetParam();
    d.StartReturning(true);
    std::string room;
    ASSERT_TRUE(Meet(room));
    Device& actor = d.actor();
    Device& director = d.director();
    const size_t actorBefore = actor.rt->GetLog().Entries().size();
    const size_t directorBefore = director.rt->GetLog().Entries().size();

    platform::net::LocalRoomClient& client = c.side == Side::Actor ? *actor.client : *director.client;
    switch (c.fault) {
        case Fault::ServerTimeout: d.hub.ForceTimeout(client, platform::net::DisconnectCause::ServerTimeout); break;
        case Fault::ClientTimeout: d.hub.ForceTimeout(client, platform::net::DisconnectCause::ClientTimeout); break;
        case Fault::Dropped: d.hub.DropConnection(client); break;
    }
    // The two devices log different lines and need not notice the loss in the same frame, so the
    // wait is for both.
    ASSERT_TRUE(d.StepUntil(
        [&] {
            return TwoDevices::Logged(actor, LogLevel::Warning, "Disconnecting") &&
                   TwoDevices::Logged(director, LogLevel::Warning, "on Disconnect");
        },
        30));
    d.Step(10);  // the message fades in
    // With no message expected, the field must be empty; a leftover or wrong text would fail as
    // well.
    if (c.actorMessage)
        EXPECT_EQ(TwoDevices::TextOf(actor, kVrMessage), ActorMessages().at(c.actorMessage));
    else
        EXPECT_EQ(TwoDevices::TextOf(actor, kVrMessage), "");

    // Both went back through the warning; it asks for nothing the second time.
    for (Device* device : {&actor, &director})
        EXPECT_EQ(TwoDevices::CountLogged(*device, LogLevel::Info, "GAME STATE MACHINE -- Changing state to: Warning"), 2u)
            << device->rt->name();
    EXPECT_EQ(TwoDevices::StateOf(director), GameState::JoinRoom);
    EXPECT_EQ(Feedback(), JoinRoomMessages().at(c.directorMessage));
    EXPECT_TRUE(TwoDevices::Visible(actor, "Button", kWarningContinue).empty());

    // The Actor reconnects by itself and puts a new name on a new paper.
    std::string newRoom;
    // The walk starts at the tutorial, since the second warning shows no button to tap.
    ASSERT_TRUE(ActorBackToPaper(newRoom)) << ::testing::PrintToString(TwoDevices::Lines(actor, actorBefore));
    // If the paper still showed the old name, the join below could not tell a new room from the
    // lost one.
    EXPECT_NE(newRoom, room);
    EXPECT_TRUE(TwoDevices::Logged(actor, LogLevel::Info, "Room id: " + newRoom));
    EXPECT_EQ(TwoDevices::StateOf(actor), GameState::JoinRoom);

    ASSERT_TRUE(TypeAndJoin(Lower(newRoom), 0));
    ASSERT_TRUE(BothIn(GameState::PreScenario)) << ::testing::PrintToString(TwoDevices::Lines(director, directorBefore));
    // Reads both logs from the start: losing a connection and coming back may log warnings, but no
    // line at error level.
    for (Device* device : {&actor, &director})
        for (const auto& line : TwoDevices::Lines(*device)) EXPECT_EQ(line.rfind("[error]", 0), std::string::npos) << line;
}

INSTANTIATE_TEST_SUITE_P(Lobby, LostConnection, ::testing::ValuesIn(kLossCases),
                         [](const auto& info) { return std::string(info.param.name); });
