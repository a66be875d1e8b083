// Wall time of whole games of `cabin play`: the lobby, then one game played to its end screens by
// both devices and their autopilots over the embedded room service, on the simulated clock; won
// (three keys and the gate) and lost (the well). Reported per game and per simulated minute of
// the game (from the scenario choice to the end), with the frames each took.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <unistd.h>

#include "app/play/PlaySession.h"
#include "bench/bench_load.h"

namespace {

void WholeGame(benchmark::State& state) {
    const auto folder = std::filesystem::temp_directory_path() / ("cabin-bench-game-" + std::to_string(::getpid()));
    std::FILE* sink = std::fopen("/dev/null", "w");
    double gameSeconds = 0, gameWall = 0, frames = 0;
    for (auto _ : state) {
        std::filesystem::remove_all(folder);
        cabin::play::PlaySettings settings;
        settings.content = std::filesystem::path(CABIN_SOURCE_DIR) / "content";
        settings.userData = folder;
        settings.lose = state.range(0) != 0;
        cabin::play::PlaySession session(settings, sink);
        std::string error;
        if (!session.Start(error)) {
            state.SkipWithError(error.c_str());
            break;
        }
        int n = 0;
        for (; n < 90 * 900 && !session.Done(); ++n) session.Step();
        if (!session.Done() || !session.EndedAsAsked() || session.report()->Games().empty()) {
            state.SkipWithError("the game did not end as asked");
            break;
        }
        const auto& game = session.report()->Games().front();
        gameSeconds += game.gameSeconds;
        gameWall += game.wallSeconds;
        frames += static_cast<double>(game.frames);
    }
    const double games = static_cast<double>(state.iterations());
    if (games > 0 && gameSeconds > 0) {
        state.counters["game_s"] = gameSeconds / games;
        state.counters["game_frames"] = frames / games;
        state.counters["game_wall_ms"] = 1000 * gameWall / games;
        state.counters["wall_ms_per_game_minute"] = 1000 * gameWall / (gameSeconds / 60);
        cabin::bench::ReportLoad(state);
    }
    std::fclose(sink);
    std::filesystem::remove_all(folder);
}
BENCHMARK(WholeGame)->ArgName("lose")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
