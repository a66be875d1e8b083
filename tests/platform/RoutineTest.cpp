/*
 * Drives coroutines on a component frame by frame and checks in which frame each one goes on. A
 * Worker's routines append a label with the frame number to its steps, and the tests step the
 * runtime and compare that list. Nothing moves between steps except the part of a routine that
 * runs at once when it is started. The later tests check which events on the owner end a routine
 * and which don't.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneManager.h"

using namespace platform;

namespace {

class Worker : public Behaviour {
public:
    std::vector<std::string> steps;
    bool flag = false;

    Routine Frames() {
        steps.push_back("begin@" + std::to_string(Time::frameCount()));
        co_await NextFrame();
        steps.push_back("next@" + std::to_string(Time::frameCount()));
        co_await EndOfFrame();
        steps.push_back("eof@" + std::to_string(Time::frameCount()));
    }
    Routine Timed(double seconds) {
        co_await Seconds(seconds);
        steps.push_back("timed@" + std::to_string(Time::frameCount()));
    }
    Routine Waiting() {
        // The lambda reads flag through this, so it sees a change made after the wait began.
        co_await Until([this] { return flag; });
        steps.push_back("until@" + std::to_string(Time::frameCount()));
    }
    // Takes the name by value so that the coroutine holds its own copy. A reference could outlive
    // its string across the wait.
    Routine Child(std::string name) {
        steps.push_back(name + ".in");
        co_await NextFrame();
        steps.push_back(name + ".out");
    }
    Routine Parent() {
        co_await Child("a");
        co_await Child("b");
        steps.push_back("parent.done");
    }
    Routine Operation(AsyncOp op) {
        co_await op;
        steps.push_back("op@" + std::to_string(Time::frameCount()));
    }
};

class RoutineTest : public ::testing::Test {
protected:
    // The scope is set before the body runs, as GameObject::Create needs a current runtime. Frames
    // of 0.1 s let the time tests count in tenths.
    RoutineTest() : rt({.name = "t", .frameTime = 0.1, .echoLog = false}), scope(rt) {
        worker = GameObject::Create("W")->AddComponent<Worker>();
    }
    Runtime rt;
    Runtime::Scope scope;
    Worker* worker;
};

}  // namespace

TEST_F(RoutineTest, RunsAtOnceToItsFirstWaitThenByFrame) {
    rt.Step();  // frame 1
    worker->StartRoutine(worker->Frames());
    EXPECT_EQ(worker->steps, (std::vector<std::string>{"begin@1"}));
    rt.Step();
    // NextFrame ends in frame 2, and EndOfFrame then waits for the end of that same frame, not of
    // the next.
    EXPECT_EQ(worker->steps, (std::vector<std::string>{"begin@1", "next@2", "eof@2"}));
}

TEST_F(RoutineTest, SecondsFollowScaledTime) {
    worker->StartRoutine(worker->Timed(0.25));  // frames of 0.1 s: done in the third frame
    rt.Run(2);
    EXPECT_TRUE(worker->steps.empty());
    rt.Step();
    EXPECT_EQ(worker->steps, (std::vector<std::string>{"timed@3"}));

    worker->steps.clear();
    // Each frame now counts for 0.05 s of scaled time, so a wait of 0.1 s needs two.
    Time::SetTimeScale(0.5f);
    worker->StartRoutine(worker->Timed(0.1));
    rt.Step();
    EXPECT_TRUE(worker->steps.empty());
    rt.Step();
    EXPECT_EQ(worker->steps.size(), 1u);
}

TEST_F(RoutineTest, UntilWaitsForThePredicate) {
    worker->StartRoutine(worker->Waiting());
    rt.Run(3);
    EXPECT_TRUE(worker->steps.empty());
    // Set between frames 3 and 4, so frame 4 is the first to find the predicate true.
    worker->flag = true;
    rt.Step();
    EXPECT_EQ(worker->steps, (std::vector<std::string>{"until@4"}));
}

TEST_F(RoutineTest, NestedRoutinesRunInTurn) {
    worker->StartRoutine(worker->Parent());
    EXPECT_EQ(worker->steps, (std::vector<std::string>{"a.in"}));
    rt.Step();
    // When a child ends, its parent goes on in the same frame, so "a.out" and "b.in" appear in one
    // step.
    EXPECT_EQ(worker->steps, (std::vector<std::string>{"a.in", "a.out", "b.in"}));
    rt.Step();
    EXPECT_EQ(worker->steps, (std::vector<std::string>{"a.in", "a.out", "b.in", "b.out", "parent.done"}));
}

TEST_F(RoutineTest, AwaitsAnAsyncOperation) {
    // The routine gets a copy of the handle, yet completing this one releases it: copies share one
    // operation.
    AsyncOp op = AsyncOp::Make();
    worker->StartRoutine(worker->Operation(op));
    rt.Run(2);
    EXPECT_TRUE(worker->steps.empty());
    op.Complete();
    rt.Step();
    EXPECT_EQ(worker->steps, (std::vector<std::string>{"op@3"}));
}

TEST_F(RoutineTest, StopsWithItsOwner) {
    struct Case {
        const char* name;
        void (*act)(Worker*);
    } cases[] = {
        {"deactivated", [](Worker* w) { w->gameObject().SetActive(false); }},
        {"destroyed", [](Worker* w) { Object::Destroy(&w->gameObject()); }},
        {"stopped", [](Worker* w) { w->StopAllRoutines(); }},
    };
    for (const auto& c : cases) {
        Worker* w = GameObject::Create(c.name)->AddComponent<Worker>();
        std::vector<std::string>* steps = &w->steps;
        w->StartRoutine(w->Parent());
        // Parent has run to its first wait by now and logged "a.in". Whatever it still had to do
        // must not happen.
        c.act(w);
        const size_t before = steps->size();
        rt.Run(3);
        // A destroyed worker takes its steps with it, so the pointer isn't followed after the
        // frames have run.
        if (std::string(c.name) != "destroyed") {
            EXPECT_EQ(steps->size(), before) << c.name;
        }
    }
}

TEST_F(RoutineTest, DisablingTheComponentDoesNotStopIt) {
    worker->StartRoutine(worker->Parent());
    worker->SetEnabled(false);
    // Two frames are enough: the first ends child a and starts b, the second ends b and the
    // parent.
    rt.Run(2);
    EXPECT_EQ(worker->steps.back(), "parent.done");
}
