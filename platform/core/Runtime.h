// Runtime: one device. It owns the clock, the scenes and their objects, the singleton
// registry, stored settings, the resource cache, the log, the random generator, quality
// levels and the platform services (physics, input, network). Nothing is process-global:
// two runtimes (an Actor and a Director) live in one process and are stepped in turn.
// Runtime::Current() is the device whose code is running; Step() and Scope set it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/content/ContentFile.h"
#include "platform/core/Log.h"
#include "platform/core/Routine.h"
#include "platform/core/Time.h"

namespace platform {

class Component;
class GameObject;
class Object;
class SceneManager;
class Settings;
class Transform;
class Random;
class Quality;
class Resources;

struct RuntimeOptions {
    std::string name = "device";
    std::filesystem::path contentRoot;  // the content folder; empty: nothing to load
    std::filesystem::path userDataDir;  // persistent data; empty: settings kept in memory
    bool realClock = false;             // wall clock instead of the simulated one
    double frameTime = 1.0 / 90.0;      // simulated frame length
    uint64_t seed = 1;
    bool echoLog = true;                // mirror the log to stderr
    LogLevel echoLevel = LogLevel::Info;  // the least level mirrored
    ContentLimits contentLimits;        // caps on each content file read
};

// A platform piece that takes part in the frame. Hooks run in the order services were made.
class RuntimeService {
public:
    virtual ~RuntimeService() = default;
    virtual void FixedStep(float dt) {}  // after FixedUpdate, once per fixed step
    virtual void PollInput() {}          // input and VR devices
    virtual void Dispatch() {}           // network: received calls and callbacks
    virtual void LateFrame() {}          // after LateUpdate (visibility and the like)
};

class Runtime {
public:
    explicit Runtime(RuntimeOptions options = {});
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    static Runtime* Current();
    // Makes a runtime current for a block of code (tests, tools, callbacks from outside).
    class Scope {
    public:
        explicit Scope(Runtime& runtime);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        Runtime* mPrevious;
    };

    // One frame. The order of its phases is written in Runtime.cpp, in one function.
    void Step();
    void Run(int frames);
    // Steps until the predicate holds (checked after each frame); false after maxFrames.
    bool RunUntil(const std::function<bool()>& predicate, int maxFrames);

    const RuntimeOptions& options() const { return mOptions; }
    const std::string& name() const { return mOptions.name; }
    const std::filesystem::path& UserDataDir() const { return mOptions.userDataDir; }
    const std::filesystem::path& ContentRoot() const { return mOptions.contentRoot; }

    TimeState& time() { return mTime; }
    Logger& GetLog() { return mLog; }
    Settings& GetSettings() { return *mSettings; }
    Random& GetRandom() { return *mRandom; }
    // The generator for one purpose, seeded from the device's seed and the name (Random::For).
    Random& GetRandom(std::string_view purpose);
    Quality& GetQuality() { return *mQuality; }
    Resources& GetResources() { return *mResources; }
    SceneManager& GetSceneManager() { return *mScenes; }

    template <class S>
    S& Service() {
        if (S* s = FindService<S>()) return *s;
        auto owned = std::make_unique<S>(*this);
        S* raw = owned.get();
        mServices.push_back({std::type_index(typeid(S)), std::move(owned)});
        return *raw;
    }
    template <class S>
    S* FindService() const {
        for (auto& [type, service] : mServices)
            if (type == std::type_index(typeid(S))) return static_cast<S*>(service.get());
        return nullptr;
    }

    // Device-wide state of a type, made on first use: what game code would keep in statics.
    template <class T>
    T& Local() {
        auto it = mLocals.find(std::type_index(typeid(T)));
        if (it == mLocals.end())
            it = mLocals.emplace(std::type_index(typeid(T)), std::shared_ptr<void>(std::make_shared<T>())).first;
        return *static_cast<T*>(it->second.get());
    }

    // The singleton registry (see TelvoSingleton).
    Component* FindSingleton(std::type_index type) const;
    void SetSingleton(std::type_index type, Component* instance);

    // Component bookkeeping, used by GameObject and Component.
    RoutineId StartRoutine(Component* owner, Routine routine);
    void StopRoutine(RoutineId id);
    void StopRoutinesOf(const Component* owner);
    void QueueDestroy(Object* object);
    void ComponentWentLive(Component* component);
    void ComponentLeft(Component* component);
    void ComponentDestroyed(Component* component);
    // Destroyed objects stay in memory until the destroy phase, so code further up the stack
    // (an Awake that destroyed its own object) never runs on freed memory.
    void Bury(std::unique_ptr<GameObject> object);
    void QueueCompact(GameObject* object);

    // Watched transforms that moved since the last take, in the order they moved; an entry may
    // be null (its transform went). See Transform::Watch.
    void TakeMovedTransforms(std::vector<Transform*>& out);
    void NoteMovedTransform(Transform* transform);
    void ForgetMovedTransform(Transform* transform);

private:
    void ForEachService(void (RuntimeService::*hook)());
    void AdvanceClock();
    void RunFixedSteps();
    void RunStarts();
    void RunList(int list);
    void RunRoutines(bool endOfFrame);
    void RunDestroys();
    void FlushGraveyard();

    struct ComponentList {
        std::vector<Component*> items;
        size_t holes = 0;
    };
    void ListAdd(int list, Component* c);
    void ListRemove(int list, Component* c);
    void ListCompact(int list);

    RuntimeOptions mOptions;
    TimeState mTime;
    Logger mLog;
    std::vector<Transform*> mMovedTransforms;  // before everything that may hold objects
    std::unique_ptr<Settings> mSettings;
    std::unique_ptr<Random> mRandom;
    std::map<std::string, std::unique_ptr<Random>, std::less<>> mPurposeRandoms;
    std::unique_ptr<Quality> mQuality;
    std::unique_ptr<Resources> mResources;
    std::vector<std::pair<std::type_index, std::unique_ptr<RuntimeService>>> mServices;
    std::unique_ptr<SceneManager> mScenes;
    std::unordered_map<std::type_index, Component*> mSingletons;
    std::unordered_map<std::type_index, std::shared_ptr<void>> mLocals;

    ComponentList mLists[3];  // Update, FixedUpdate, LateUpdate
    int mIterating[3] = {0, 0, 0};
    std::vector<Component*> mStartQueue;
    std::vector<Object*> mDestroyQueue;
    std::vector<std::unique_ptr<GameObject>> mGraveyard;
    std::vector<GameObject*> mCompactQueue;
    std::vector<std::unique_ptr<detail::RoutineTask>> mRoutines;
    RoutineId mNextRoutineId = 1;
    int mRoutinePhase = 0;

    double mFixedAccumulator = 0;
    double mWallStart = 0;
    double mWallLast = 0;
};

}  // namespace platform
