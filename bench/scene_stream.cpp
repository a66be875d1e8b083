// The scene stream's cost per frame in the full cabin, on each device: both autopilots play the
// lobby from fresh user data to PreScenario with the torch in the VR player's hand (as
// actor_frame does), then the devices step while only the stream's Frame() is timed (µs; targets
// 20 on a quiet cabin, 60 while the player walks with the torch). Counters: the mean and the
// largest message in bytes (targets 200 quiet, 2048 walking) and the snapshot's size.
// Args: device (0 the VR device, 1 the Director's), walking (0 quiet, 1 walking and sweeping).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <unistd.h>

#include "app/web/SceneStream.h"
#include "bench/torch_in_cabin.h"

namespace {

using cabin::bench::Cabin;
using cabin::bench::ItemGestures;
using platform::Vec3;

void SceneStreamFrame(benchmark::State& state) {
    const bool director = state.range(0) == 1, walking = state.range(1) == 1;
    const auto folder = std::filesystem::temp_directory_path() / ("cabin-bench-stream-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    {
        Cabin c;
        if (std::string error = cabin::bench::Prepare(c, folder); !error.empty()) {
            state.SkipWithError(error.c_str());
        } else {
            platform::Runtime& device = director ? *c.director : *c.actor;
            cabin::web::SceneStream stream;
            const size_t snapshot = stream.Snapshot(device).size();
            const Vec3 centre = c.Where("VRBody");
            const Vec3 spots[] = {{2, 1, 2}, {-2, 0.5f, 3}, {0, 1.5f, -2}, {3, 0.2f, -1}};
            int frame = 0, walks = 0;
            size_t bytes = 0, largest = 0, sent = 0;
            for (auto _ : state) {
                if (walking) {
                    if (!c.legs->Busy() && frame % 180 == 0) c.legs->Walk(walks++ % 2 ? 180.0f : 0.0f, 1.0);
                    if (!c.legs->Busy() && !c.hands->Busy()) c.hands->PointAt(ItemGestures::Hand::Right, centre + spots[(frame / 45) % 4]);
                }
                c.actor->Step();
                c.director->Step();
                if (walking) {
                    if (c.legs->Busy()) c.legs->Frame();
                    else c.hands->Frame();
                }
                const auto start = std::chrono::steady_clock::now();
                const std::string message = stream.Frame(device);
                const auto end = std::chrono::steady_clock::now();
                state.SetIterationTime(std::chrono::duration<double>(end - start).count());
                bytes += message.size();
                largest = std::max(largest, message.size());
                sent += message.empty() ? 0 : 1;
                ++frame;
            }
            state.counters["mean_bytes"] = frame ? double(bytes) / frame : 0;
            state.counters["max_bytes"] = double(largest);
            state.counters["sent_share"] = frame ? double(sent) / frame : 0;
            state.counters["snapshot_bytes"] = double(snapshot);
            state.counters["tracked"] = double(stream.tracked());
        }
        c.actorPilot.reset();
        c.directorPilot.reset();
        c.hands.reset();
        c.legs.reset();
        c.actor.reset();
        c.director.reset();
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(SceneStreamFrame)
    ->ArgNames({"director", "walking"})
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({1, 0})
    ->Args({1, 1})
    ->UseManualTime()
    ->Iterations(2000)
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
