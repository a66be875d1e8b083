// Frame cost of the engine core: an empty device, and a scene of 1,000 objects with one
// updating component each.
#include <benchmark/benchmark.h>

#include "bench/bench_load.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/core/Transform.h"

using namespace platform;

namespace {

class Spinner : public Behaviour {
public:
    float angle = 0;
    void Update() override {
        angle += 90.0f * Time::deltaTime();
        if (angle > 360.0f) angle -= 360.0f;
    }
};

void EmptyStep(benchmark::State& state) {
    Runtime rt({.name = "bench", .echoLog = false});
    for (auto _ : state) rt.Step();
}
BENCHMARK(EmptyStep);

void ThousandObjectsStep(benchmark::State& state) {
    Runtime rt({.name = "bench", .echoLog = false});
    {
        Runtime::Scope scope(rt);
        for (int i = 0; i < 1000; ++i) GameObject::Create("Object" + std::to_string(i))->AddComponent<Spinner>();
    }
    rt.Step();  // starts
    for (auto _ : state) rt.Step();
    state.counters["objects"] = 1000;
    cabin::bench::ReportLoad(state);
}
BENCHMARK(ThousandObjectsStep);

}  // namespace

BENCHMARK_MAIN();
