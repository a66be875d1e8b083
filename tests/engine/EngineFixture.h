// A runtime with an empty scene for engine tests; helpers to build small physics scenes.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/core/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

namespace engine_test {

// GoogleTest builds a new fixture object for each test, so objects, physics state and layer rules
// made by one test do not reach the next.
class EngineTest : public ::testing::Test {
protected:
    EngineTest() : rt({.name = "engine", .echoLog = false}), scope(rt) {}

    // pos is the centre and size the full edge lengths: depth 1 at z = 5 puts the near face at
    // 4.5. There is no Rigidbody, so the box stays put.
    platform::GameObject* Box(const std::string& name, platform::Vec3 pos, platform::Vec3 size, int layer = 0) {
        auto* go = platform::GameObject::Create(name);
        go->transform().SetPosition(pos);
        go->SetLayer(layer);
        go->AddComponent<platform::BoxCollider>()->SetSize(size);
        return go;
    }
    platform::PhysicsWorld& world() { return rt.Service<platform::PhysicsWorld>(); }

    platform::Runtime rt;
    // Must stay declared after rt: members are built in this order and destroyed in reverse, so
    // the scope never outlives its runtime.
    platform::Runtime::Scope scope;
};

// Records physics messages as "Enter:Other" lines.
class MessageLog : public platform::Behaviour {
public:
    void OnTriggerEnter(platform::Collider& other) override { lines.push_back("TriggerEnter:" + other.gameObject().name()); }
    void OnTriggerExit(platform::Collider& other) override { lines.push_back("TriggerExit:" + other.gameObject().name()); }
    void OnCollisionEnter(const platform::Collision& c) override {
        lines.push_back("CollisionEnter:" + c.gameObject()->name());
        last = c;
    }
    // Stay repeats while contact lasts, so it is counted and kept out of lines, which tests
    // compare exactly.
    void OnCollisionStay(const platform::Collision& c) override {
        ++stays;
        last = c;
    }
    void OnCollisionExit(const platform::Collision& c) override { lines.push_back("CollisionExit:" + c.gameObject()->name()); }
    int Count(const std::string& line) const { return static_cast<int>(std::count(lines.begin(), lines.end(), line)); }

    std::vector<std::string> lines;
    // Holds the latest Enter or Stay; Exit leaves it unchanged.
    platform::Collision last;
    int stays = 0;
};

}  // namespace engine_test
