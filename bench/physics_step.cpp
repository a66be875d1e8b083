// One fixed physics step of a cabin-sized world: 200 static boxes, 20 dynamic bodies resting
// or rolling on the floor, 30 trigger volumes with kinematic hands passing through, and 10
// ray casts per step. Beside it the peer's own scene (shared/peers/godot/b2/bench2.gd), built
// the same way: the figure to set against the peer's step.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "bench/bench_load.h"
#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/core/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

using namespace platform;
using cabin::bench::ReportLoad;

namespace {

void BuildCabin(Runtime& rt) {
    auto* floor = GameObject::Create("Floor");
    floor->transform().SetPosition({0, -0.5f, 0});
    floor->AddComponent<BoxCollider>()->SetSize({40, 1, 40});
    // Walls, furniture and clutter: a grid of static boxes.
    for (int i = 0; i < 199; ++i) {
        auto* go = GameObject::Create("Static" + std::to_string(i));
        go->transform().SetPosition({-18.0f + (i % 15) * 2.6f, 0.5f + (i / 15 % 3) * 1.2f, -18.0f + (i / 45) * 8.0f});
        go->AddComponent<BoxCollider>()->SetSize({1.0f, 1.0f, 0.6f});
    }
    for (int i = 0; i < 20; ++i) {
        auto* go = GameObject::Create("Dynamic" + std::to_string(i));
        go->transform().SetPosition({-10.0f + i, 0.3f, 4.0f + (i % 3)});
        go->AddComponent<SphereCollider>()->SetRadius(0.25f);
        auto* body = go->AddComponent<Rigidbody>();
        body->SetVelocity({0.3f, 0, (i % 2) ? 0.2f : -0.2f});
    }
    for (int i = 0; i < 30; ++i) {
        auto* go = GameObject::Create("Trigger" + std::to_string(i));
        go->transform().SetPosition({-15.0f + i, 1.0f, -2.0f});
        auto* box = go->AddComponent<BoxCollider>();
        box->SetSize({0.8f, 2, 0.8f});
        box->SetTrigger(true);
    }
    for (int i = 0; i < 2; ++i) {
        auto* hand = GameObject::Create(i ? "RightHand" : "LeftHand");
        hand->transform().SetPosition({-15.0f + i, 1.0f, -2.0f});
        hand->AddComponent<SphereCollider>()->SetRadius(0.08f);
        hand->AddComponent<Rigidbody>()->SetKinematic(true);
    }
    rt.Run(30);  // settle
}

void BM_PhysicsStep(benchmark::State& state) {
    Runtime rt({.name = "bench", .echoLog = false});
    Runtime::Scope scope(rt);
    BuildCabin(rt);
    PhysicsWorld& world = rt.Service<PhysicsWorld>();
    Transform& left = GameObject::Find("LeftHand")->transform();
    Transform& right = GameObject::Find("RightHand")->transform();
    float t = 0;
    int hits = 0;
    for (auto _ : state) {
        t += 0.02f;
        left.SetPosition({-15.0f + std::fmod(t * 3.0f, 30.0f), 1.0f, -2.0f});
        right.SetPosition({15.0f - std::fmod(t * 3.0f, 30.0f), 1.2f, -2.0f});
        world.FixedStep(0.02f);
        world.SyncTransforms();  // what the frame's first query costs
        for (int i = 0; i < 10; ++i) {
            RaycastHit hit;
            hits += world.Raycast({-10.0f + i * 2.0f, 1.7f, 0}, {0.1f, -1.0f, -0.2f}, &hit, 100.0f) ? 1 : 0;
        }
    }
    benchmark::DoNotOptimize(hits);
}
BENCHMARK(BM_PhysicsStep)->Unit(benchmark::kMicrosecond);

// The peer's scene: a 10 x 10 grid of 4 m cells, each with a floor slab and one wall (100 +
// 100 static boxes); 20 dynamic 0.5 m boxes, two stacks of five standing and ten dropped from
// up to 4 m; 30 trigger volumes, those over the boxes' cells first; six 42 m rays through the
// walls and four diagonal ones per step, at 90 steps a second. Bodies never sleep here.
struct Cell {
    int x, z;
    bool operator==(const Cell&) const = default;
};

void BuildPeerScene(Runtime& rt) {
    const float cs = 4.0f;
    auto box = [](const std::string& name, Vec3 position, Vec3 halfExtents) {
        auto* go = GameObject::Create(name);
        go->transform().SetPosition(position);
        auto* collider = go->AddComponent<BoxCollider>();
        collider->SetSize(halfExtents * 2.0f);
        return go;
    };
    for (int i = 0; i < 10; ++i) {
        for (int j = 0; j < 10; ++j) {
            box("Slab", {i * cs + cs / 2, -0.1f, j * cs + cs / 2}, {cs / 2, 0.1f, cs / 2});
            if ((i + j) % 2 == 0)
                box("Wall", {i * cs + cs / 2, 1.5f, j * cs + 0.1f}, {cs / 2, 1.5f, 0.1f});
            else
                box("Wall", {i * cs + 0.1f, 1.5f, j * cs + cs / 2}, {0.1f, 1.5f, cs / 2});
        }
    }
    uint32_t seed = 12345;
    auto random = [&](float lo, float hi) {
        seed = seed * 1664525u + 1013904223u;
        return lo + (hi - lo) * static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
    };
    std::vector<Cell> bodyCells;
    auto dynamic = [&](Vec3 position) { box("Box", position, {0.25f, 0.25f, 0.25f})->AddComponent<Rigidbody>(); };
    for (Cell s : {Cell{1, 1}, Cell{5, 5}}) {
        bodyCells.push_back(s);
        for (int k = 0; k < 5; ++k) dynamic({s.x * cs + cs / 2, 0.5f + k * 0.6f, s.z * cs + cs / 2});
    }
    for (int k = 0; k < 10; ++k) {
        Cell c{static_cast<int>(random(0, 10)), static_cast<int>(random(0, 10))};
        bodyCells.push_back(c);
        dynamic({c.x * cs + random(1, 3), random(1, 4), c.z * cs + random(1, 3)});
    }
    std::vector<Cell> areaCells;
    for (Cell c : bodyCells)
        if (std::find(areaCells.begin(), areaCells.end(), c) == areaCells.end()) areaCells.push_back(c);
    for (int k = 0; areaCells.size() < 30; ++k) {
        Cell c{k % 10, (k / 10 * 3 + k) % 10};
        if (std::find(areaCells.begin(), areaCells.end(), c) == areaCells.end()) areaCells.push_back(c);
    }
    for (Cell c : areaCells) box("Area", {c.x * cs + cs / 2, 1.1f, c.z * cs + cs / 2}, {1.5f, 1.0f, 1.5f})->GetComponent<BoxCollider>()->SetTrigger(true);
    rt.Run(1);
}

void BM_PhysicsStepPeerScene(benchmark::State& state) {
    Runtime rt({.name = "bench", .echoLog = false});
    Runtime::Scope scope(rt);
    BuildPeerScene(rt);
    PhysicsWorld& world = rt.Service<PhysicsWorld>();
    std::vector<std::pair<Vec3, Vec3>> rays;
    for (int r = 0; r < 6; ++r) rays.push_back({{-1, 1.0f, r * 6.5f + 1.0f}, {41, 1.0f, r * 6.5f + 1.0f}});
    for (int r = 0; r < 4; ++r) rays.push_back({{r * 10.0f + 2, 10, 2}, {r * 10.0f + 20, -1, 22}});
    const float dt = 1.0f / 90.0f;
    for (int i = 0; i < 100; ++i) world.FixedStep(dt);  // the peer's warm-up frames
    const bool withRays = state.range(0) != 0;
    int hits = 0;
    std::vector<double> steps;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        world.FixedStep(dt);
        steps.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
        if (!withRays) continue;
        world.SyncTransforms();
        for (const auto& [from, to] : rays) {
            RaycastHit hit;
            const Vec3 along = to - from;
            hits += world.Raycast(from, glm::normalize(along), &hit, glm::length(along)) ? 1 : 0;
        }
    }
    state.counters["ray_hits_per_step"] = benchmark::Counter(hits, benchmark::Counter::kAvgIterations);
    // The median step, the peer's own statistic (p50_server_step_us).
    std::sort(steps.begin(), steps.end());
    state.counters["p50_step_us"] = steps.empty() ? 0.0 : steps[steps.size() / 2];
    ReportLoad(state);
}
// rays:0 is the step alone, to set against the peer's server step (p50_server_step_us).
BENCHMARK(BM_PhysicsStepPeerScene)->ArgName("rays")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
