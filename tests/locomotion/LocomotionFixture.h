// A small walking world: a floor, the VR player's body carrying the camera rig, an arm-swing
// system under the body and the simulated headset, stepped on the simulated clock (90 frames a
// second). Helpers swing the arms as a jogging person would.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "locomotion/Pendulor.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/vr/CameraRig.h"
#include "platform/vr/VrDriver.h"
#include "platform/vr/VrService.h"
#include "world/actor/ActorController.h"

namespace loco_test {

using platform::Vec3;

class Walk : public ::testing::Test {
protected:
    explicit Walk(platform::RuntimeOptions options = {.name = "actor", .echoLog = false}) : rt(options), scope(rt) {
        auto owned = std::make_unique<platform::ScriptedVrDriver>();
        driver = owned.get();
        rt.Service<platform::VrService>().SetDriver(std::move(owned));
    }

    // Ground whose top is at `top`, from z0 to z1, 20 m wide.
    platform::GameObject* Floor(float top = 0, float z0 = -20, float z1 = 20) {
        return Box("Floor", {0, top - 0.5f, (z0 + z1) / 2}, {20, 1, z1 - z0});
    }

    platform::GameObject* Box(const std::string& name, Vec3 centre, Vec3 size, Vec3 euler = {0, 0, 0}) {
        auto* go = platform::GameObject::Create(name);
        go->transform().SetPosition(centre);
        go->transform().SetEulerAngles(euler);
        go->AddComponent<platform::BoxCollider>()->SetSize(size);
        return go;
    }

    // The body (with its controller, a kinematic body and a capsule that must never count as
    // ground), the rig under it and the arm-swing system. Call after adding the level.
    void MakePlayer(Vec3 at = {0, 0, 0}, bool withController = true) {
        body = platform::GameObject::Create("VRBody");
        body->transform().SetPosition(at);
        if (withController) controller = body->AddComponent<ActorController>();
        auto* rb = body->AddComponent<platform::Rigidbody>();
        rb->SetKinematic(true);
        rb->SetUseGravity(false);
        auto* capsule = body->AddComponent<platform::CapsuleCollider>();
        capsule->SetRadius(0.2f);
        capsule->SetHeight(1.6f);
        capsule->SetCenter({0, 0.8f, 0});
        auto* rigObject = platform::GameObject::Create("VRRig", &body->transform());
        rig = rigObject->AddComponent<platform::CameraRig>();
        auto* system = platform::GameObject::Create("ArmSwing", &body->transform());
        pendulor = system->AddComponent<Pendulor>();
        pendulor->cameraRig.Reset(rig);
        pendulor->moveTarget.Reset(&body->transform());
        if (controller) controller->movementControllers = {platform::Ref<platform::GameObject>(system)};
        rt.Run(3);  // the set-up runs the frame after the first
    }

public:
    Vec3 BodyPosition() const { return body->transform().position(); }
    float BodyY() const { return BodyPosition().y; }

protected:
    Vec3 HeadPosition() const { return rig->centerEyeAnchor()->position(); }

    void HoldTriggers(bool held) {
        if (held) {
            driver->Press(platform::LIndexTrigger | platform::RIndexTrigger);
        } else {
            driver->Release(platform::LIndexTrigger | platform::RIndexTrigger);
        }
    }

    // Hands swing forward and back in opposite phase, as when jogging: `amplitude` metres each
    // way, `hertz` swings a second. The average hand speed is 4 × amplitude × hertz.
    void SwingFrames(int frames, float amplitude = 0.15f, float hertz = 1.5f) {
        for (int i = 0; i < frames; ++i) {
            const float phase = static_cast<float>(mSwingTime * 2.0 * M_PI * hertz);
            const float z = amplitude * std::sin(phase);
            driver->state.leftHand.position = {-0.2f, 1.1f, 0.2f + z};
            driver->state.rightHand.position = {0.2f, 1.1f, 0.2f - z};
            mSwingTime += 1.0 / 90.0;
            rt.Step();
        }
    }
    void StillFrames(int frames) { rt.Run(frames); }
    double Seconds(int frames) const { return frames / 90.0; }

    bool Logged(platform::LogLevel level, const std::string& text) { return rt.GetLog().Contains(level, text); }

    platform::Runtime rt;
    platform::Runtime::Scope scope;
    platform::ScriptedVrDriver* driver = nullptr;
    platform::GameObject* body = nullptr;
    ActorController* controller = nullptr;
    platform::CameraRig* rig = nullptr;
    Pendulor* pendulor = nullptr;
    double mSwingTime = 0;
};

}  // namespace loco_test
