/*
 * Drives the game's state machine with small recording states and checks which role's states it
 * takes, the order of enter and exit calls, and what happens when a state is missing. The fixture
 * builds a machine with an actor and a Director parent, and the states write their calls into one
 * shared trace that the tests compare whole. InitialiseGameStates has to come before ChangeState,
 * as it picks the parent whose states are used. The stored first-play flag and the rule that a
 * player's role is set once are checked as well.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/PlayerType.h"
#include "common/StateMachine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/core/Settings.h"
#include "platform/core/Transform.h"

using namespace platform;

namespace {

// The states are made by AddComponent, which passes them no arguments, so they reach the running
// fixture's trace through this pointer. The constructor sets it anew for each test.
std::vector<std::string>* gTrace;

// The state is a template argument, so each one is a component type of its own and reports a
// different GetGameState().
template <GameState S>
class TestState : public Behaviour, public IGameState {
public:
    GameState chainTo = GameState::None;
    int updates = 0;
    void OnUpdate() override { ++updates; }
    void OnEnter() override {
        gTrace->push_back("enter " + EnumName(S));
        // Changing state between the two trace lines makes nesting visible: whatever the inner
        // change does is recorded before "after enter".
        if (chainTo != GameState::None) StateMachine::Get()->ChangeState(chainTo);
        gTrace->push_back("after enter " + EnumName(S));
    }
    void OnExit(GameState next) override { gTrace->push_back("exit " + EnumName(S) + " -> " + EnumName(next)); }
    GameState GetGameState() const override { return S; }
};

class StateMachineTest : public ::testing::Test {
protected:
    StateMachineTest() : rt({.name = "t", .echoLog = false}), scope(rt) {
        gTrace = &trace;
        GameObject* root = GameObject::Create("GameFlow");
        // Inactive while the parents and states are attached and switched on last, so the machine
        // does not become active half wired.
        root->SetActive(false);
        machine = root->AddComponent<StateMachine>();
        actor = GameObject::Create("ActorStates", &root->transform());
        director = GameObject::Create("DirectorStates", &root->transform());
        machine->_ActorStatesParent = actor;
        machine->_DirectorStatesParent = director;
        warning = director->AddComponent<TestState<GameState::Warning>>();
        join = director->AddComponent<TestState<GameState::JoinRoom>>();
        actor->AddComponent<TestState<GameState::ConnectToServer>>();
        root->SetActive(true);
    }
    std::vector<std::string> StateLines() {
        std::vector<std::string> out;
        for (auto& e : rt.GetLog().Entries()) out.push_back(e.text);
        return out;
    }
    Runtime rt;
    // Declared after rt so that it is entered once the runtime exists and left before the runtime
    // is destroyed. The objects made in the constructor's body need it.
    Runtime::Scope scope;
    std::vector<std::string> trace;
    StateMachine* machine;
    GameObject* actor;
    GameObject* director;
    TestState<GameState::Warning>* warning;
    TestState<GameState::JoinRoom>* join;
};

}  // namespace

TEST_F(StateMachineTest, TheRoleTakesItsParentAndTheOtherSleeps) {
    machine->InitialiseGameStates(VRPlayerType::Director);
    EXPECT_FALSE(actor->activeSelf());
    EXPECT_NE(machine->GetStateObject(GameState::Warning), nullptr);
    // ConnectToServer sits only under the actor's parent, so the Director's machine does not know
    // it.
    EXPECT_EQ(machine->GetStateObject(GameState::ConnectToServer), nullptr);
    machine->ChangeState(GameState::Warning);
    EXPECT_EQ(trace, (std::vector<std::string>{"enter Warning", "after enter Warning"}));  // no exit for None
    EXPECT_EQ(machine->PreviousState(), GameState::None);
}

TEST_F(StateMachineTest, ChangingToTheCurrentStateDoesNothing) {
    machine->InitialiseGameStates(VRPlayerType::Director);
    machine->ChangeState(GameState::Warning);
    // Clears what the first change left, so that anything found afterwards comes from the repeated
    // call.
    rt.GetLog().Clear();
    trace.clear();
    machine->ChangeState(GameState::Warning);
    EXPECT_TRUE(trace.empty());
    EXPECT_TRUE(rt.GetLog().Entries().empty());
}

TEST_F(StateMachineTest, AChangeInsideOnEnterCompletesWithinTheOuterCall) {
    machine->InitialiseGameStates(VRPlayerType::Director);
    warning->chainTo = GameState::JoinRoom;
    machine->ChangeState(GameState::Warning);
    EXPECT_EQ(machine->CurrentState(), GameState::JoinRoom);
    EXPECT_EQ(machine->PreviousState(), GameState::Warning);
    // The inner change runs to its end, Warning's exit included, before Warning's own OnEnter
    // returns; "after enter Warning" therefore comes last, when the machine is already in
    // JoinRoom.
    EXPECT_EQ(trace, (std::vector<std::string>{"enter Warning", "exit Warning -> JoinRoom", "enter JoinRoom",
                                               "after enter JoinRoom", "after enter Warning"}));
    EXPECT_EQ(StateLines(), (std::vector<std::string>{"GAME STATE MACHINE -- Changing state to: Warning",
                                                      "GAME STATE MACHINE -- Changing state to: JoinRoom"}));
}

TEST_F(StateMachineTest, AMissingStateIsLoggedAndHasNoUpdatesOrExit) {
    machine->InitialiseGameStates(VRPlayerType::Director);
    machine->ChangeState(GameState::PreScenario);
    EXPECT_TRUE(rt.GetLog().Contains(LogLevel::Error, "Vorn State Machine -- Missing state PreScenario in state dictionary!"));
    // The missing state still becomes the current one; the error does not cancel the change.
    EXPECT_EQ(machine->CurrentState(), GameState::PreScenario);
    rt.Run(2);
    machine->ChangeState(GameState::Warning);
    // No "exit PreScenario" appears, as there is no object to call, and the next change works
    // normally.
    EXPECT_EQ(trace, (std::vector<std::string>{"enter Warning", "after enter Warning"}));
    rt.Run(3);
    // Exactly one update per frame since Warning was entered; the two frames spent in the missing
    // state did not count.
    EXPECT_EQ(warning->updates, 3);
}

TEST_F(StateMachineTest, FirstDirectorPlayIsAStoredFlagThatDefaultsToTrue) {
    EXPECT_TRUE(machine->IsFirstDirectorPlay());
    machine->SetIsFirstDirectorPlay(false);
    // The fallback of -1 tells a stored 0 from a key that was never written.
    EXPECT_EQ(Settings::Current().GetInt("PR_FirstPlay", -1), 0);
    EXPECT_FALSE(machine->IsFirstDirectorPlay());
    // Written past the machine, and the next call sees it: the flag is read from the settings each
    // time, not kept in a copy.
    Settings::Current().SetInt("PR_FirstPlay", 1);
    EXPECT_TRUE(machine->IsFirstDirectorPlay());
}

TEST(PlayerTypeTest, TheFirstRoleSetStays) {
    Runtime rt({.name = "t", .echoLog = false});
    Runtime::Scope scope(rt);
    auto* p = GameObject::Create("P")->AddComponent<PlayerType>();
    p->SetType(VRPlayerType::Actor);
    p->SetType(VRPlayerType::Director);
    EXPECT_EQ(PlayerType::CurrentType(), VRPlayerType::Actor);
}
