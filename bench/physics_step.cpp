// One fixed physics step of a cabin-sized world: 200 static boxes, 20 dynamic bodies resting
// or rolling on the floor, 30 trigger volumes with kinematic hands passing through, and 10
// ray casts per step.
#include <benchmark/benchmark.h>

#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/core/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

using namespace platform;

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

}  // namespace

BENCHMARK_MAIN();
