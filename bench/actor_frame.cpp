// One frame of the VR device in the full cabin: the lobby played by both autopilots over the
// embedded room service from fresh user data (to PreScenario when the VR player gets that far;
// counter director_joined), then the torch in the VR player's hand, swept
// across the room while the player steps about and, between sweeps, walks by swinging the arms
// (arm-swing locomotion back on with the switch button), so physics, the torch ray, items,
// doors, volumes and locomotion all run. Only the VR device's step is timed (µs per frame; target 111, 1% of a
// 90 Hz frame); the Director's step and the gestures are left out. With record:1 the replay
// is written as well, and its frame's work counts in the timed step.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <unistd.h>

#include "app/replay/ReplayRecorder.h"
#include "bench/bench_load.h"
#include "bench/torch_in_cabin.h"

namespace {

using cabin::bench::Cabin;
using cabin::bench::ItemGestures;
using platform::Vec3;

void ActorFrameInTheCabin(benchmark::State& state) {
    const auto folder = std::filesystem::temp_directory_path() / ("cabin-bench-actor-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    {
        Cabin c;
        if (std::string error = cabin::bench::Prepare(c, folder); !error.empty()) {
            state.SkipWithError(error.c_str());
        } else {
            std::unique_ptr<cabin::replay::ReplayRecorder> recorder;
            if (state.range(0)) {
                std::string error;
                recorder = cabin::replay::ReplayRecorder::Open(folder / "replay.jsonl", {{"program", "actor_frame"}}, error);
                if (!recorder) state.SkipWithError(error.c_str());
                else {
                    recorder->WatchActor(*c.actor);
                    recorder->WatchDirector(*c.director);
                }
            }
            // Sweep the beam over the room and pace about, as a searching player does; every
            // other two seconds, a second's jog one way and then back.
            const Vec3 centre = c.Where("VRBody");
            const Vec3 spots[] = {{2, 1, 2}, {-2, 0.5f, 3}, {0, 1.5f, -2}, {3, 0.2f, -1}};
            const char* head = "VRBody/VRRig/TrackingSpace/CenterEyeAnchor";
            int frame = 0, walks = 0;
            float walked = 0;
            Vec3 last = c.Where(head);
            for (auto _ : state) {
                const bool walking = (frame / 180) % 2 == 1;
                if (walking && !c.legs->Busy() && frame % 180 == 0) c.legs->Walk(walks++ % 2 ? 180.0f : 0.0f, 1.0);
                if (!walking && !c.hands->Busy() && !c.legs->Busy()) {
                    const Vec3 spot = centre + spots[(frame / 45) % 4];
                    c.hands->PointAt(ItemGestures::Hand::Right, spot);
                    if ((frame / 45) % 8 == 3) c.hands->StepTowards(centre + spots[(frame / 90) % 4] * 0.2f, 0.1f);
                }
                const auto start = std::chrono::steady_clock::now();
                c.actor->Step();
                if (recorder) recorder->Frame();
                const auto end = std::chrono::steady_clock::now();
                state.SetIterationTime(std::chrono::duration<double>(end - start).count());
                c.director->Step();
                c.actorPilot->Tick();
                c.directorPilot->Tick();
                if (c.legs->Busy()) c.legs->Frame();
                else c.hands->Frame();
                const Vec3 now = c.Where(head);
                if (walking) walked += glm::length(Vec3(now.x - last.x, 0, now.z - last.z));
                last = now;
                ++frame;
            }
            state.counters["frames"] = frame;
            state.counters["walked_m"] = walked;
            state.counters["director_joined"] = c.directorJoined ? 1 : 0;
            cabin::bench::ReportLoad(state);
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
BENCHMARK(ActorFrameInTheCabin)->ArgName("record")->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
