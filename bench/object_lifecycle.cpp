// Growth of the core's per-object costs from 1,000 to 100,000 objects, each with one updating
// component: making them, one frame over all of them, and destroying every other one in one
// frame. Each figure is also given per object, so a cost growing faster than the count shows
// as a per-object figure that climbs.
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "bench/bench_load.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"

using namespace platform;
using namespace cabin::bench;

namespace {

class Spinner : public Behaviour {
public:
    float angle = 0;
    void Update() override {
        angle += 90.0f * Time::deltaTime();
        if (angle > 360.0f) angle -= 360.0f;
    }
};

double Seconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

std::vector<GameObject*> MakeObjects(Runtime& rt, int n) {
    Runtime::Scope scope(rt);
    std::vector<GameObject*> objects;
    objects.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        GameObject* go = GameObject::Create("Object" + std::to_string(i));
        go->AddComponent<Spinner>();
        objects.push_back(go);
    }
    return objects;
}

void PerObject(benchmark::State& state, double seconds, int n) {
    state.SetIterationTime(seconds);
    state.counters["objects"] = n;
    state.counters["ns_per_object"] = 1e9 * seconds / n;
    ReportLoad(state);
}

// Making n objects and the frame that starts them.
void BM_CreateObjects(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        Runtime rt({.name = "bench", .echoLog = false});
        const double t0 = Seconds();
        MakeObjects(rt, n);
        rt.Step();
        PerObject(state, Seconds() - t0, n);
    }
}

// One frame over n started objects.
void BM_FrameStep(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    Runtime rt({.name = "bench", .echoLog = false});
    MakeObjects(rt, n);
    rt.Step();
    for (auto _ : state) {
        const double t0 = Seconds();
        rt.Step();
        PerObject(state, Seconds() - t0, n);
    }
}

// Every other one of n objects destroyed in one frame: the calls and the frame that does it.
void BM_DestroyHalf(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        Runtime rt({.name = "bench", .echoLog = false});
        std::vector<GameObject*> objects = MakeObjects(rt, n);
        rt.Step();
        const double t0 = Seconds();
        {
            Runtime::Scope scope(rt);
            for (size_t i = 0; i < objects.size(); i += 2) Object::Destroy(objects[i]);
        }
        rt.Step();
        PerObject(state, Seconds() - t0, n / 2);
    }
}

#define GROWTH(bm) \
    BENCHMARK(bm)->ArgName("objects")->Arg(1000)->Arg(3000)->Arg(10000)->Arg(30000)->Arg(100000)->UseManualTime()

GROWTH(BM_CreateObjects)->Iterations(3)->Unit(benchmark::kMillisecond);
GROWTH(BM_FrameStep)->Unit(benchmark::kMicrosecond);
GROWTH(BM_DestroyHalf)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
