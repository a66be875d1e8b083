// Drawing a map with many moments: N marks, each of N/10 labels fired ten times in its own
// place, spread so that the labels have room. Reported per mark, so a cost growing faster than
// the marks would climb with N.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include "app/map/MapSvg.h"
#include "bench/bench_load.h"

namespace {

void ManyMarks(benchmark::State& state) {
    const int marks = static_cast<int>(state.range(0)), spots = marks / 10;
    const int side = static_cast<int>(std::ceil(std::sqrt(spots)));
    cabin::map::FloorPlan plan;
    plan.max = {8.0f * side, 8.0f * side};
    cabin::map::MapOverlay overlay;
    overlay.path = {{0.0, {0, 0}, 0}, {1.0, {0.5f, 0}, 0}};
    for (int r = 0; r < 10; ++r)
        for (int spot = 0; spot < spots; ++spot)
            overlay.marks.push_back({0.5, "scare", "Whisper " + std::to_string(spot),
                                     {8.0f * (spot % side) + 0.05f * r, 8.0f * (spot / side)}});
    size_t bytes = 0;
    for (auto _ : state) bytes = cabin::map::DrawMapSvg(plan, &overlay).size();
    state.counters["ns_per_mark"] =
        benchmark::Counter(static_cast<double>(marks), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["svg_bytes"] = static_cast<double>(bytes);
    cabin::bench::ReportLoad(state);
}
BENCHMARK(ManyMarks)->ArgName("marks")->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
