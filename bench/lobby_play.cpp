// Wall time of `cabin play` to both devices in PreScenario: the whole lobby, both devices and
// their autopilots over the embedded room service, on the simulated clock; with and without the
// replay being written (its cost per frame is the difference over the frame count).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <unistd.h>

#include "app/play/PlaySession.h"
#include "bench/bench_load.h"

namespace {

void LobbyToPreScenario(benchmark::State& state) {
    const auto folder = std::filesystem::temp_directory_path() / ("cabin-bench-lobby-" + std::to_string(::getpid()));
    std::FILE* sink = std::fopen("/dev/null", "w");
    int frames = 0;
    for (auto _ : state) {
        std::filesystem::remove_all(folder);
        cabin::play::PlaySettings settings;
        settings.content = std::filesystem::path(CABIN_SOURCE_DIR) / "content";
        settings.userData = folder;
        if (state.range(0)) settings.record = folder / "replay.jsonl";
        cabin::play::PlaySession session(settings, sink);
        std::string error;
        if (!session.Start(error)) {
            state.SkipWithError(error.c_str());
            break;
        }
        for (frames = 0; frames < 20000 && !session.BothIn(GameState::PreScenario); ++frames) session.Step();
        if (!session.BothIn(GameState::PreScenario)) state.SkipWithError("the devices did not reach PreScenario");
    }
    state.counters["frames"] = frames;
    cabin::bench::ReportLoad(state);
    std::fclose(sink);
    std::filesystem::remove_all(folder);
}
BENCHMARK(LobbyToPreScenario)->ArgName("record")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
