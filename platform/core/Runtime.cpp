/*
 * Drives a device frame by frame: each step moves the clock, then runs fixed steps, service hooks,
 * component callbacks, routines, destroys and scene operations in a set order. Components sit in
 * per-callback lists and a start queue, and removal leaves null holes there so that a pass under
 * way keeps its indices. Routines are coroutine frames held by task records; an awaiter writes its
 * wait into the task, and a later pass resumes it once that wait is met. Destroyed objects are
 * kept until the destroy phase, because code on the stack may still be using them.
 */
#include "platform/core/Runtime.h"

#include <algorithm>
#include <chrono>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Quality.h"
#include "platform/core/Random.h"
#include "platform/core/Resources.h"
#include "platform/core/RoutineTask.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Settings.h"
#include "platform/core/Transform.h"

namespace platform {

namespace {
// Each thread has its own current runtime, so a Scope on one thread does not change what Current()
// returns on another.
thread_local Runtime* tCurrent = nullptr;

double WallSeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}
// These index mLists, mIterating and a component's mSlots, and ComponentLeft walks the same three.
constexpr int kUpdate = 0, kFixed = 1, kLate = 2;
constexpr int kMaxFixedStepsPerFrame = 8;
}  // namespace

Runtime* Runtime::Current() { return tCurrent; }

// Scopes nest: each remembers the runtime it replaced and puts it back, so they must end in
// reverse order of creation, as locals do.
Runtime::Scope::Scope(Runtime& runtime) : mPrevious(tCurrent) { tCurrent = &runtime; }
Runtime::Scope::~Scope() { tCurrent = mPrevious; }

// The runtime is made current first, so the parts built here can already use Current(). The log
// keeps a pointer to mTime.time, which holds because mTime is declared before mLog and so outlives
// it.
Runtime::Runtime(RuntimeOptions options) : mOptions(std::move(options)) {
    Scope scope(*this);
    mLog.SetEcho(mOptions.echoLog);
    mLog.SetEchoLevel(mOptions.echoLevel);
    mLog.SetEchoLabel(mOptions.name);
    mLog.SetEchoClock(&mTime.time);
    mSettings = std::make_unique<Settings>(mOptions.userDataDir);
    mRandom = std::make_unique<Random>(mOptions.seed);
    mQuality = std::make_unique<Quality>();
    mResources = std::make_unique<Resources>(*this, mOptions.contentRoot);
    mScenes = std::make_unique<SceneManager>(*this);
    mWallStart = mWallLast = WallSeconds();
}

// The same purpose gets the same generator back, with its sequence continuing where it stood. The
// map holds pointers, so a returned reference survives later insertions.
Random& Runtime::GetRandom(std::string_view purpose) {
    auto it = mPurposeRandoms.find(purpose);
    if (it == mPurposeRandoms.end())
        it = mPurposeRandoms.emplace(std::string(purpose), std::make_unique<Random>(Random::PurposeSeed(mOptions.seed, purpose))).first;
    return *it->second;
}

// Scenes unload first, while services, locals and routines still exist for teardown code to use.
// The graveyard is flushed next, and services go last.
Runtime::~Runtime() {
    Scope scope(*this);
    mScenes->UnloadAll();
    FlushGraveyard();
    // A coroutine handle does not free its frame, so it is destroyed by hand. Nested routines are
    // owned by objects inside the parent's frame and go with it.
    for (auto& task : mRoutines)
        if (task->root && !task->running) task->root.destroy();
    mRoutines.clear();
    mScenes.reset();
    mLocals.clear();
    mServices.clear();
}

// The frame, in order. Keep every phase here so the order reads at a glance.
void Runtime::Step() {
    Scope scope(*this);
    AdvanceClock();                                    // 1. time
    RunFixedSteps();                                   // 2. FixedUpdate, physics, contacts
    ForEachService(&RuntimeService::PollInput);        // 3. input and VR
    ForEachService(&RuntimeService::Dispatch);         // 4. network calls and callbacks
    RunStarts();                                       // 5. Start of new components
    RunList(kUpdate);                                  // 6. Update
    RunRoutines(false);                                // 7. routines: frame, seconds, conditions, ops
    RunList(kLate);                                    // 8. LateUpdate
    ForEachService(&RuntimeService::LateFrame);        // 9. visibility and other late state
    RunRoutines(true);                                 // 10. end-of-frame waits
    RunDestroys();                                     // 11. deferred destroys
    mScenes->ProcessOperations();                      // 12. scene loads and unloads
}

// By index: a hook may make a new service (a collider enabled from a network callback).
void Runtime::ForEachService(void (RuntimeService::*hook)()) {
    // The size is read again on each turn, so a service made inside a hook gets that hook in the
    // same frame.
    for (size_t i = 0; i < mServices.size(); ++i) (mServices[i].second.get()->*hook)();
}

void Runtime::Run(int frames) {
    for (int i = 0; i < frames; ++i) Step();
}

// A frame is stepped before the first check, so a predicate that already holds still costs one
// frame, and a maxFrames of 0 returns false without calling it.
bool Runtime::RunUntil(const std::function<bool()>& predicate, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        Step();
        Scope scope(*this);
        if (predicate()) return true;
    }
    return false;
}

// With the real clock, a stall of 0.5 s under a maximumDeltaTime of 0.1 advances the scaled and
// unscaled times by at most 0.1 (before timeScale), while realtime counts the full 0.5. A
// timeScale of 0 stops time but not unscaledTime.
void Runtime::AdvanceClock() {
    double dt = mOptions.frameTime;
    if (mOptions.realClock) {
        const double now = WallSeconds();
        dt = std::min(now - mWallLast, static_cast<double>(mTime.maximumDeltaTime));
        mWallLast = now;
    }
    mTime.unscaledDeltaTime = static_cast<float>(dt);
    mTime.deltaTime = static_cast<float>(dt * mTime.timeScale);
    mTime.time += mTime.deltaTime;
    mTime.unscaledTime += dt;
    mTime.realtime = mOptions.realClock ? WallSeconds() - mWallStart : mTime.unscaledTime;
    ++mTime.frameCount;
}

// Turns variable frames into whole fixed steps and carries the rest over: with a fixedDeltaTime of
// 0.02 and a frame of 0.05, two steps run and 0.01 stays. The 1e-9 keeps rounding from delaying a
// step that is due.
void Runtime::RunFixedSteps() {
    mFixedAccumulator += mTime.deltaTime;
    int steps = 0;
    while (mFixedAccumulator + 1e-9 >= mTime.fixedDeltaTime && steps < kMaxFixedStepsPerFrame) {
        const float dt = mTime.fixedDeltaTime;  // game code may change it inside the step
        mTime.inFixedStep = true;
        RunList(kFixed);
        for (size_t i = 0; i < mServices.size(); ++i) mServices[i].second->FixedStep(dt);
        mTime.inFixedStep = false;
        mTime.fixedTime += dt;
        mFixedAccumulator -= dt;
        ++steps;
    }
    // For example, a frame of 0.5 at 0.02 runs 8 steps, or 0.16, and drops the other 0.34.
    if (steps == kMaxFixedStepsPerFrame) mFixedAccumulator = 0;  // don't spiral after a stall
}

void Runtime::RunStarts() {
    // Components made inside a Start start in the same pass.
    for (int guard = 0; guard < 16 && !mStartQueue.empty(); ++guard) {
        // Swapping the queue out lets Start queue new components without disturbing this loop; the
        // next round takes them. After 16 rounds the remainder waits for the next frame.
        std::vector<Component*> queue;
        queue.swap(mStartQueue);
        for (Component* c : queue) {
            if (!c) continue;
            c->mStartQueued = false;
            // A component that left before its turn is skipped unstarted; with its queued flag
            // cleared, ComponentWentLive can queue it again.
            if (c->mStarted || !c->mLive) continue;
            c->mStarted = true;
            c->Start();
        }
    }
}

// The count is fixed up front, so components added during the pass wait for the next one. While
// mIterating is raised the list is not compacted, and a removal only nulls its slot, so no
// component is skipped or called twice.
void Runtime::RunList(int list) {
    auto& items = mLists[list].items;
    ++mIterating[list];
    const size_t n = items.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = items[i];
        if (!c || !c->mStarted) continue;
        switch (list) {
            case kUpdate: c->Update(); break;
            case kFixed: c->FixedUpdate(); break;
            default: c->LateUpdate(); break;
        }
    }
    --mIterating[list];
    ListCompact(list);
}

// A slot of -1 means not in this list, which makes repeated adds and removes harmless.
void Runtime::ListAdd(int list, Component* c) {
    if (c->mSlots[list] >= 0) return;
    c->mSlots[list] = static_cast<int32_t>(mLists[list].items.size());
    mLists[list].items.push_back(c);
}

void Runtime::ListRemove(int list, Component* c) {
    const int32_t slot = c->mSlots[list];
    if (slot < 0) return;
    auto& l = mLists[list];
    l.items[static_cast<size_t>(slot)] = nullptr;
    ++l.holes;
    c->mSlots[list] = -1;
    // Holes are closed by the next pass over the list, or here once they are half of it:
    // removing many components in one frame stays linear.
    if (l.holes > l.items.size() / 2) ListCompact(list);
}

// Closes holes in place, keeping the call order and rewriting each moved component's slot. It does
// nothing during a pass over the list; RunList calls it again at the end.
void Runtime::ListCompact(int list) {
    auto& l = mLists[list];
    if (mIterating[list] > 0 || l.holes == 0) return;
    size_t w = 0;
    for (size_t r = 0; r < l.items.size(); ++r) {
        if (Component* c = l.items[r]) {
            c->mSlots[list] = static_cast<int32_t>(w);
            l.items[w++] = c;
        }
    }
    l.items.resize(w);
    l.holes = 0;
}

void Runtime::ComponentWentLive(Component* c) {
    if (c->mCallbacks & Component::kUpdate) ListAdd(kUpdate, c);
    if (c->mCallbacks & Component::kFixedUpdate) ListAdd(kFixed, c);
    if (c->mCallbacks & Component::kLateUpdate) ListAdd(kLate, c);
    if (!c->mStarted && !c->mStartQueued) {
        c->mStartQueued = true;
        c->mStartSlot = static_cast<int32_t>(mStartQueue.size());
        mStartQueue.push_back(c);
    }
}

// The start queue entry is left alone: RunStarts skips it if the component is still not live, and
// going live again before then adds no second entry.
void Runtime::ComponentLeft(Component* c) {
    for (int l = 0; l < 3; ++l) ListRemove(l, c);
}

void Runtime::ComponentDestroyed(Component* c) {
    ComponentLeft(c);
    if (c->mStartQueued) {
        // Not in the queue when its own start pass has taken it (it is then skipped as not live).
        const size_t slot = static_cast<size_t>(c->mStartSlot);
        // The stored slot may refer to a queue already swapped out by RunStarts, so the entry is
        // cleared only if it really holds this component.
        if (slot < mStartQueue.size() && mStartQueue[slot] == c) mStartQueue[slot] = nullptr;
        c->mStartQueued = false;
    }
    StopRoutinesOf(c);
}

// --- routines ---------------------------------------------------------------------------

RoutineId Runtime::StartRoutine(Component* owner, Routine routine) {
    // Ownership of the frame passes from the Routine to the task. An empty routine gives 0, which
    // no task gets, since ids start at 1.
    Routine::Handle h = routine.Release();
    if (!h) return 0;
    Scope scope(*this);
    auto task = std::make_unique<detail::RoutineTask>();
    task->runtime = this;
    task->id = mNextRoutineId++;
    task->root = h;
    task->current = h;
    task->owner = owner;
    // Must be set before the first resume, because awaiters find the task through the promise when
    // they record a wait.
    h.promise().task = task.get();
    detail::RoutineTask* raw = task.get();
    mRoutines.push_back(std::move(task));
    raw->running = true;
    // The routine runs at once, inside this call, up to its first wait. One that ends or is
    // stopped during that run is destroyed just below, and its returned id then matches no task.
    raw->current.resume();
    raw->running = false;
    const RoutineId id = raw->id;
    if (raw->finished()) {
        raw->root.destroy();
        raw->root = {};
        // RunRoutines walks the tasks by index, so erasing waits until no such pass is running.
        if (mRoutinePhase == 0) std::erase_if(mRoutines, [](auto& t) { return !t->root; });
    }
    return id;
}

// A frame cannot be destroyed while it is executing, so a running routine is only marked here, and
// the code that resumed it destroys it once control returns.
void Runtime::StopRoutine(RoutineId id) {
    for (auto& t : mRoutines) {
        if (t->id != id || t->finished()) continue;
        t->stopped = true;
        if (!t->running && t->root) {
            t->root.destroy();
            t->root = {};
        }
    }
}

void Runtime::StopRoutinesOf(const Component* owner) {
    for (auto& t : mRoutines) {
        if (t->owner != owner || t->finished()) continue;
        t->stopped = true;
        t->owner = nullptr;
        if (!t->running && t->root) {
            t->root.destroy();
            t->root = {};
        }
    }
}

// Routines started during the pass are not visited until a later one. Stopped tasks stay in the
// vector with an empty root until the outermost pass ends, which keeps the indices valid.
void Runtime::RunRoutines(bool endOfFrame) {
    ++mRoutinePhase;
    const size_t n = mRoutines.size();
    for (size_t i = 0; i < n; ++i) {
        detail::RoutineTask* t = mRoutines[i].get();
        if (t->finished() || !t->root) continue;
        bool ready = false;
        using detail::WaitKind;
        if (endOfFrame) {
            ready = t->kind == WaitKind::EndOfFrame;
        } else {
            switch (t->kind) {
                // A wait recorded in frame 10 fails 10 < 10 and resumes in frame 11, even if it
                // was recorded before this phase.
                case WaitKind::NextFrame: ready = t->frame < mTime.frameCount; break;
                // Seconds(0.5) awaited at time 2.0 resumes in the first pass at 2.5 or later.
                // Seconds(0) awaited in Update can resume in the same frame.
                case WaitKind::Seconds: ready = mTime.time + 1e-9 >= t->until; break;
                case WaitKind::RealSeconds: ready = mTime.realtime + 1e-9 >= t->until; break;
                case WaitKind::Until: ready = t->predicate && t->predicate(); break;
                case WaitKind::Operation: ready = t->operation.isDone(); break;
                default: ready = false;
            }
        }
        if (!ready) continue;
        // The old wait is cleared before resuming, because the resumed code may record its next
        // one through SetWait, and clearing afterwards would wipe it.
        t->kind = WaitKind::None;
        t->predicate = nullptr;
        t->operation = {};
        t->running = true;
        t->current.resume();
        t->running = false;
        if (t->finished() && t->root) {
            t->root.destroy();
            t->root = {};
        }
    }
    --mRoutinePhase;
    if (mRoutinePhase == 0) std::erase_if(mRoutines, [](auto& t) { return !t->root; });
}

void Runtime::QueueDestroy(Object* object) { mDestroyQueue.push_back(object); }

void Runtime::RunDestroys() {
    // Destroying may queue more; objects already gone have cleared their anchors.
    for (int guard = 0; guard < 16 && !mDestroyQueue.empty(); ++guard) {
        // Anchors are collected before anything is destroyed, since destroying one object may take
        // others in the queue with it. A shared anchor outlives its object and shows that it is
        // gone.
        std::vector<std::shared_ptr<detail::Anchor>> anchors;
        for (Object* o : mDestroyQueue) anchors.push_back(o->anchor());
        mDestroyQueue.clear();
        for (auto& a : anchors)
            if (a->target) a->target->DestroyNow();
    }
    FlushGraveyard();
}

void Runtime::Bury(std::unique_ptr<GameObject> object) { mGraveyard.push_back(std::move(object)); }

void Runtime::QueueCompact(GameObject* object) { mCompactQueue.push_back(object); }

void Runtime::FlushGraveyard() {
    // Compaction comes before the dead are freed, as a queued object may itself be in the
    // graveyard.
    for (GameObject* go : mCompactQueue) go->CompactComponents();
    mCompactQueue.clear();
    auto dead = std::move(mGraveyard);
    mGraveyard.clear();
    dead.clear();  // destructors of the dead may bury nothing: their teardown is done
}

void Runtime::TakeMovedTransforms(std::vector<Transform*>& out) {
    out.clear();
    out.swap(mMovedTransforms);
    for (Transform* t : out)
        if (t) t->mMovedSlot = -1;
}

void Runtime::NoteMovedTransform(Transform* t) {
    t->mMovedSlot = static_cast<int32_t>(mMovedTransforms.size());
    mMovedTransforms.push_back(t);
}

// The entry is nulled, not erased, so the slots of the others stay right. A slot of -1 becomes a
// huge index and fails the bounds check.
void Runtime::ForgetMovedTransform(Transform* t) {
    const size_t slot = static_cast<size_t>(t->mMovedSlot);
    if (slot < mMovedTransforms.size() && mMovedTransforms[slot] == t) mMovedTransforms[slot] = nullptr;
    t->mMovedSlot = -1;
}

Component* Runtime::FindSingleton(std::type_index type) const {
    auto it = mSingletons.find(type);
    return it == mSingletons.end() ? nullptr : it->second;
}

void Runtime::SetSingleton(std::type_index type, Component* instance) {
    if (instance) {
        mSingletons[type] = instance;
    } else {
        mSingletons.erase(type);
    }
}

namespace detail {
// Called as a routine suspends. The handle is that of the innermost routine, so the scheduler
// resumes the nested one directly and not the root.
void SetWait(RoutineTask* task, std::coroutine_handle<> current, WaitKind kind, double seconds,
             std::function<bool()> predicate, AsyncOp op) {
    task->current = current;
    task->kind = kind;
    TimeState& t = task->runtime->time();
    task->frame = t.frameCount;
    if (kind == WaitKind::Seconds) task->until = t.time + seconds;
    if (kind == WaitKind::RealSeconds) task->until = t.realtime + seconds;
    task->predicate = std::move(predicate);
    task->operation = std::move(op);
}
}  // namespace detail

// A nested routine hands control straight to its awaiting parent, within the same resume. A root
// has no continuation: it marks the task done and returns to the resumer, which destroys the
// frame.
std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(
    std::coroutine_handle<promise_type> h) noexcept {
    auto& p = h.promise();
    if (p.continuation) return p.continuation;
    if (p.task) p.task->done = true;
    return std::noop_coroutine();
}

// The child shares its parent's task, so a wait at any depth lands in the one record the scheduler
// checks. Returning its handle starts it immediately.
std::coroutine_handle<> Routine::await_suspend(Handle parent) noexcept {
    auto& child = mHandle.promise();
    child.task = parent.promise().task;
    child.continuation = parent;
    return mHandle;
}

}  // namespace platform
