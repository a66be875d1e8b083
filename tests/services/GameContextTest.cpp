/*
 * Drives a context manager through changes between contexts and checks the order of leaving and
 * entering, the history it keeps and the requests it refuses. The test contexts are coroutines
 * that take a few frames and write their steps into a shared journal, so tests compare that
 * journal after stepping the runtime. A change spans several frames, so a test must let one finish
 * before it asks for the next, unless the overlap is what it checks.
 */
#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "services/GameContextManager.h"

using namespace platform;

namespace {

// A context whose enter and exit take a few frames each and write what happened.
class TestContext : public Behaviour, public IGameContext {
public:
    GameContextId id = GameContextId::FrontEnd;
    // Each enter and each exit waits this many frames, which leaves time for a test to act in the
    // middle of a change.
    int frames = 3;
    std::vector<std::string>* journal = nullptr;

    // Writes "enter" when it starts and "entered" only after its waits, so the journal shows
    // whether entering ran to its end. Exit leaves a single mark, at its start.
    Routine OnEnterContextIEnu() override {
        Note("enter");
        for (int i = 0; i < frames; ++i) co_await NextFrame();
        Note("entered");
    }
    void OnUpdateContext() override { ++updates; }
    Routine OnExitContextIEnu(GameContextId next) override {
        Note("exit");
        for (int i = 0; i < frames; ++i) co_await NextFrame();
    }
    GameContextId GetContextId() const override { return id; }
    int updates = 0;

private:
    // Entries join the object's name and the step, as in "C1 enter". Without a journal the context
    // works but records nothing.
    void Note(const std::string& what) {
        if (journal) journal->push_back(gameObject().name() + " " + what);
    }
};

constexpr auto kOther = static_cast<GameContextId>(1);
constexpr auto kThird = static_cast<GameContextId>(2);

struct Contexts : ::testing::Test {
    // The manager and its contexts, made inactive first so the fields are set before it wakes.
    GameContextManager* Make(std::vector<GameContextId> ids, int startingIndex = -1) {
        // Each context's object is named after its id's number, so kOther gives "C1". A
        // startingIndex of -1 matches no position and leaves the manager without a starting
        // context.
        GameObject* root = GameObject::Create("Contexts");
        root->SetActive(false);
        auto* manager = root->AddComponent<GameContextManager>();
        for (size_t i = 0; i < ids.size(); ++i) {
            auto* c = GameObject::Create("C" + std::to_string(static_cast<int>(ids[i])), &root->transform())
                          ->AddComponent<TestContext>();
            c->id = ids[i];
            c->journal = &journal;
            contexts.push_back(c);
            if (static_cast<int>(i) == startingIndex) manager->_StartingContext = c;
        }
        // Comes last: the ids, the journal and _StartingContext must all be set by the time the
        // manager wakes.
        root->SetActive(true);
        return manager;
    }
    bool Settle(GameContextManager* m) {
        // A full change waits 3 frames to exit and 3 to enter, so 50 is ample, and a change that
        // never ends gives false instead of hanging the test.
        return rt.RunUntil([m] { return !m->IsChangingContext(); }, 50);
    }

    Runtime rt{{.name = "t", .echoLog = false}};
    Runtime::Scope scope{rt};
    std::vector<std::string> journal;
    std::vector<TestContext*> contexts;
};

}  // namespace

TEST_F(Contexts, AChangeLeavesTheOldContextThenEntersTheNew) {
    GameContextManager* m = Make({GameContextId::FrontEnd, kOther}, 0);
    EXPECT_EQ(m->CurrentContextId(), GameContextId::FrontEnd);  // the starting context, at creation
    // The starting context needs 3 frames to enter. Without this pause the request below would
    // come during that change and be dropped.
    rt.Run(5);
    m->ChangeContext(kOther);
    EXPECT_TRUE(m->IsChangingContext());
    ASSERT_TRUE(Settle(m));
    EXPECT_EQ(journal, (std::vector<std::string>{"C0 enter", "C0 entered", "C0 exit", "C1 enter", "C1 entered"}));
    EXPECT_EQ(m->CurrentContext(), contexts[1]);
    ASSERT_EQ(m->PreviousContexts().Count(), 1);
    EXPECT_EQ(m->PreviousContexts().Peek().get(), contexts[0]);
    // Updates may already have been counted, so only the difference over the next 3 frames is
    // compared.
    const int before = contexts[1]->updates;
    rt.Run(3);
    EXPECT_EQ(contexts[1]->updates - before, 3);  // the current context is updated every frame
}

TEST_F(Contexts, ARequestDuringAChangeIsDropped) {
    GameContextManager* m = Make({GameContextId::FrontEnd, kOther, kThird});
    m->ChangeContext(kOther);
    // One frame in, C1 is still inside its three-frame enter, so the next request falls in the
    // middle of the change.
    rt.Step();
    m->ChangeContext(kThird);
    EXPECT_TRUE(rt.GetLog().Contains(
        LogLevel::Info, "Change context request is dropped due to we already in middle of changing contexts."));
    ASSERT_TRUE(Settle(m));
    // Extra frames after the change has settled, so that a request which had been queued rather
    // than dropped would show up as a "C2" entry.
    rt.Run(5);
    EXPECT_EQ(m->CurrentContextId(), kOther);
    EXPECT_EQ(journal, (std::vector<std::string>{"C1 enter", "C1 entered"}));
}

TEST_F(Contexts, OnlyTheTwoMostRecentFormerContextsAreKept) {
    GameContextManager* m = Make({GameContextId::FrontEnd, kOther, kThird}, 0);
    // Goes from 0 to 1 to 2 and back to 0, settling before each request so that none is dropped.
    // The contexts left are 0, 1, 2 in that order. The oldest, 0, falls out, and the rest are read
    // newest first: 2, then 1.
    for (GameContextId next : {kOther, kThird, GameContextId::FrontEnd}) {
        ASSERT_TRUE(Settle(m));
        m->ChangeContext(next);
    }
    ASSERT_TRUE(Settle(m));
    ASSERT_EQ(m->PreviousContexts().Count(), 2);
    EXPECT_EQ(m->PreviousContexts().GetElementAt(0).get(), contexts[2]);
    EXPECT_EQ(m->PreviousContexts().GetElementAt(1).get(), contexts[1]);
}

TEST_F(Contexts, AChangeToAnIdNobodyHasEndsWithNoContext) {
    GameContextManager* m = Make({});
    m->ChangeContext(GameContextId::FrontEnd);
    // No frame has run yet: with nothing to leave and nothing to enter, the change is over before
    // ChangeContext returns.
    EXPECT_FALSE(m->IsChangingContext());
    EXPECT_EQ(m->CurrentContext(), nullptr);
    rt.Run(2);
    m->ChangeContext(GameContextId::FrontEnd);  // and a later change is not refused
    EXPECT_FALSE(rt.GetLog().Contains(
        LogLevel::Info, "Change context request is dropped due to we already in middle of changing contexts."));
}

TEST_F(Contexts, TwoContextsWithOneIdKeepTheFirst) {
    // Both objects are named C1, which is why the message shows the same path twice. Only the
    // pointers tell them apart.
    GameContextManager* m = Make({kOther, kOther});
    EXPECT_EQ(m->GetGameContext(kOther), contexts[0]);
    EXPECT_TRUE(rt.GetLog().Contains(LogLevel::Error,
                                     "GameContextManager: two contexts have the id 1 (Contexts/C1, Contexts/C1); the "
                                     "first one is kept."));
}
