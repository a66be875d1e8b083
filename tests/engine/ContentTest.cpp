/*
 * Writes a scene as JSON into a temporary content folder, loads it by name through a Runtime's
 * SceneManager and reads the resulting components back. The same file is written twice: first with
 * an unknown field, where the load must fail and log where the mistake sits, then without it,
 * where values from the JSON must turn up in the components and in the RenderWorld service. The
 * two loads have separate Runtimes, made current by a Scope, because static calls such as
 * GameObject::Find take no runtime argument.
 */
#include <gtest/gtest.h>

#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneManager.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/NavMeshAgent.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/Animator.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Renderer.h"
#include "platform/render/RenderWorld.h"
#include "platform/vr/CameraRig.h"
#include "platform/vr/Grabbable.h"
#include "platform/vr/Grabber.h"
#include "platform/vr/LocomotionTeleport.h"
#include "support/TempContent.h"

using namespace platform;

namespace {

// Fields without an assertion below still take part in the test: an unknown name fails the load,
// so a successful load shows that the loader accepts the names used in the second text.
TEST(EngineContentTest, EveryEngineComponentLoadsWithItsFields) {
    testing_support::TempContent content;
    // The path decides the scene name: with the content root set to this folder,
    // LoadScene("Engine") reads Scenes/Engine.json.
    content.Write("Scenes/Engine.json", R"({"objects": [
      {"name": "Room", "layer": 9, "components": [
        {"type": "BoxCollider", "size": [4, 3, 5], "center": [0, 1.5, 0]},
        {"type": "RenderSettings", "fog": {"enabled": true, "color": [0.1, 0.1, 0.2], "startDistance": 2, "endDistance": 20}},
        {"type": "Light", "type_": 0}
      ]},
      {"name": "Lamp", "components": [
        {"type": "Light", "lightType": "Spot", "intensity": 2.5, "color": [1, 0.5, 0], "range": 4},
        {"type": "SphereCollider", "radius": 0.2, "isTrigger": true},
        {"type": "MeshRenderer", "localBounds": {"center": [0, 0, 0], "extents": [0.2, 0.2, 0.2]},
         "material": {"color": [1, 1, 0, 1]}},
        {"type": "Animator", "keepAnimatorStateOnDisable": true},
        {"type": "AudioSource", "clip": "hum", "loop": true, "volume": 0.4, "spatialBlend": 1},
        {"type": "ParticleSystem", "rateOverTime": 25}
      ]},
      {"name": "Crate", "components": [
        {"type": "CapsuleCollider", "radius": 0.3, "height": 1.2, "direction": "Z"},
        {"type": "Rigidbody", "mass": 3, "isKinematic": true, "useGravity": false},
        {"type": "NavMeshAgent", "speed": 1.5},
        {"type": "DistanceGrabbable", "snapPosition": true}
      ]},
      {"name": "Rig", "components": [{"type": "CameraRig"}, {"type": "Camera", "fieldOfView": 90, "targetTexture": "Feed1"}],
       "children": [{"name": "Teleport", "components": [{"type": "LocomotionController"}, {"type": "LocomotionTeleport", "aimRange": 6},
                                                        {"type": "TeleportTransitionInstant"}, {"type": "Grabber", "controller": "LTouch"}]}]}
    ]})");
    // "type_" is not a field of Light: the file must fail as a whole.
    Runtime rt({.name = "content", .contentRoot = content.root(), .echoLog = false});
    // The scope lives until the end of the test, so the second one further down nests inside it
    // and is undone first.
    Runtime::Scope scope(rt);
    EXPECT_FALSE(rt.GetSceneManager().LoadScene("Engine"));
    // The log is searched as a whole, because the field error need not be its last entry. The path
    // counts from zero: Room is object 0 and the Light with the stray field is its component 2.
    bool named = false;
    for (const auto& e : rt.GetLog().Entries())
        named |= e.level == LogLevel::Error && e.text.find("/objects/0/components/2/type_: unknown field 'type_'") != std::string::npos;
    EXPECT_TRUE(named);

    content.Write("Scenes/Engine.json", R"({"objects": [
      {"name": "Room", "layer": 9, "components": [
        {"type": "BoxCollider", "size": [4, 3, 5], "center": [0, 1.5, 0]},
        {"type": "RenderSettings", "fog": {"enabled": true, "color": [0.1, 0.1, 0.2], "startDistance": 2, "endDistance": 20}}
      ]},
      {"name": "Lamp", "components": [
        {"type": "Light", "lightType": "Spot", "intensity": 2.5, "color": [1, 0.5, 0], "range": 4},
        {"type": "SphereCollider", "radius": 0.2, "isTrigger": true},
        {"type": "MeshRenderer", "material": {"color": [1, 1, 0, 1]}},
        {"type": "Animator", "keepAnimatorStateOnDisable": true},
        {"type": "AudioSource", "clip": "hum", "loop": true, "volume": 0.4, "spatialBlend": 1},
        {"type": "ParticleSystem", "rateOverTime": 25}
      ]},
      {"name": "Crate", "components": [
        {"type": "CapsuleCollider", "radius": 0.3, "height": 1.2, "direction": "Z"},
        {"type": "Rigidbody", "mass": 3, "isKinematic": true, "useGravity": false},
        {"type": "NavMeshAgent", "speed": 1.5},
        {"type": "DistanceGrabbable", "snapPosition": true}
      ]},
      {"name": "Rig", "components": [{"type": "CameraRig"}, {"type": "Camera", "fieldOfView": 90, "targetTexture": "Feed1"}],
       "children": [{"name": "Teleport", "components": [{"type": "LocomotionController"}, {"type": "LocomotionTeleport", "aimRange": 6},
                                                        {"type": "TeleportTransitionInstant"}, {"type": "Grabber", "controller": "LTouch"}]}]}
    ]})");
    // A second runtime starts with a log and scene of its own, so nothing from the failed load can
    // satisfy the checks that follow. While scope2 is open, static calls reach rt2 instead of rt.
    Runtime rt2({.name = "content2", .contentRoot = content.root(), .echoLog = false});
    Runtime::Scope scope2(rt2);
    // A failed load ends the test here, since the lookups below would dereference null pointers.
    // The last log entry is printed as the reason, and the empty() check is needed because back()
    // on an empty list is undefined.
    ASSERT_TRUE(rt2.GetSceneManager().LoadScene("Engine")) << (rt2.GetLog().Entries().empty() ? "" : rt2.GetLog().Entries().back().text);
    auto* room = GameObject::Find("Room");
    ASSERT_TRUE(room);
    EXPECT_EQ(room->GetComponent<BoxCollider>()->size(), Vec3(4, 3, 5));
    // Fog is written on a component of Room but read from the RenderWorld service, as it applies
    // to the runtime's rendering and not to one object.
    EXPECT_TRUE(rt2.Service<RenderWorld>().fog.enabled);
    EXPECT_EQ(rt2.Service<RenderWorld>().fog.endDistance, 20.0f);
    auto* lamp = GameObject::Find("Lamp");
    EXPECT_EQ(lamp->GetComponent<Light>()->intensity, 2.5f);
    // Enum fields are spelled as names in the file: "Spot" here, "Z" for the capsule's direction
    // and "LTouch" for the grabber's controller.
    EXPECT_EQ(lamp->GetComponent<Light>()->type, Light::Type::Spot);
    EXPECT_TRUE(lamp->GetComponent<SphereCollider>()->isTrigger());
    // The extra parentheses keep the preprocessor from splitting the braced colour at its commas
    // into further macro arguments.
    EXPECT_EQ(lamp->GetComponent<MeshRenderer>()->material.color, (Color{1, 1, 0, 1}));
    EXPECT_TRUE(lamp->GetComponent<Animator>()->keepAnimatorStateOnDisable);
    EXPECT_EQ(lamp->GetComponent<AudioSource>()->clip(), "hum");
    EXPECT_EQ(lamp->GetComponent<ParticleSystem>()->rateOverTime, 25.0f);
    auto* crate = GameObject::Find("Crate");
    EXPECT_EQ(crate->GetComponent<CapsuleCollider>()->direction(), CapsuleCollider::Axis::Z);
    EXPECT_TRUE(crate->GetComponent<Rigidbody>()->isKinematic());
    EXPECT_EQ(crate->GetComponent<NavMeshAgent>()->speed, 1.5f);
    EXPECT_TRUE(crate->GetComponent<DistanceGrabbable>()->snapPosition);
    auto* rig = GameObject::Find("Rig");
    EXPECT_EQ(rig->GetComponent<Camera>()->targetTexture, "Feed1");
    // The file gives Rig just one child, Teleport, so this anchor has to come from the CameraRig
    // itself, and it must exist before the first frame runs.
    EXPECT_TRUE(rig->GetComponent<CameraRig>()->centerEyeAnchor());
    EXPECT_EQ(GameObject::Find("Rig/Teleport")->GetComponent<LocomotionTeleport>()->aimRange, 6.0f);
    EXPECT_EQ(GameObject::Find("Rig/Teleport")->GetComponent<Grabber>()->controller, VrController::LTouch);
    // Runs the loaded components together for three frames. No assertion follows, so this part
    // passes as long as the updates neither crash nor throw.
    rt2.Run(3);
}

}  // namespace
