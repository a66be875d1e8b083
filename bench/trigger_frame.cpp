// Frame cost of scares on the VR device: the authored cabin with its trigger objects, idle, and
// with every authored scare playing at once (lights, fog, timers, movements, the chase), which
// is more than a Director can fire. Each running scare is restarted when it finishes, so every
// measured frame carries the same load.
#include <benchmark/benchmark.h>

#include "bench/bench_load.h"
#include "data/TelvoDataHandler.h"
#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneManager.h"
#include "services/TelvoAudioController.h"
#include "triggers/TriggerController.h"
#include "triggers/TriggerObjectReferenceManager.h"
#include "triggers/TriggerTimerController.h"

using namespace platform;

namespace {

struct Cabin {
    Cabin() : rt({.name = "bench", .contentRoot = std::string(CABIN_SOURCE_DIR) + "/content", .echoLog = false}) {
        Runtime::Scope scope(rt);
        rt.GetSceneManager().CreateScene("Managers");
        GameObject::Create("Audio")->AddComponent<TelvoAudioController>();
        auto* managers = GameObject::Create("Triggers");
        managers->AddComponent<TriggerTimerController>();
        managers->AddComponent<TriggerObjectReferenceManager>();
        controller = managers->AddComponent<TriggerController>();
        rt.GetSceneManager().LoadScene("Cabin");
        rt.GetSceneManager().LoadScene("Cabin_Triggers");
        rt.Step();
        for (auto& record : TelvoDataHandler::GetData(TelvoDataHandler::DataType::Trigger)) ids.push_back(record->Id());
    }
    void PlayAll() {
        Runtime::Scope scope(rt);
        for (auto& id : ids) controller->PlayTrigger(id);
    }

    Runtime rt;
    TriggerController* controller = nullptr;
    std::vector<std::string> ids;
};

void IdleCabin(benchmark::State& state) {
    Cabin cabin;
    for (auto _ : state) cabin.rt.Step();
}
BENCHMARK(IdleCabin);

void EveryScareAtOnce(benchmark::State& state) {
    Cabin cabin;
    cabin.PlayAll();
    int frame = 0;
    for (auto _ : state) {
        cabin.rt.Step();
        if (++frame % 900 == 0) {  // every 10 s of game time, the longest scares are over
            state.PauseTiming();
            cabin.PlayAll();
            state.ResumeTiming();
        }
    }
    state.counters["scares"] = static_cast<double>(cabin.ids.size());
    cabin::bench::ReportLoad(state);
}
BENCHMARK(EveryScareAtOnce);

}  // namespace

BENCHMARK_MAIN();
