// The scene stream: a snapshot of what the device's render state holds, then only what changed,
// read from a tiny scene stepped through the real frame loop.
#include <gtest/gtest.h>

#include <functional>

#include <nlohmann/json.hpp>

#include "app/web/SceneStream.h"
#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Transform.h"
#include "platform/render/Animator.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Renderer.h"
#include "platform/render/RenderWorld.h"

using namespace platform;
using nlohmann::json;

namespace {

// Steps a small scene through a runtime of its own and checks the JSON a SceneStream writes about
// it. Each test first takes a Snapshot, which gives the stream the state that later frames are
// compared with. It then changes objects inside a Runtime::Scope and calls Frame, which steps the
// runtime and parses what the stream has to say. A null result means the stream had nothing to
// send. The stream is a member beside the runtime because it must remember, from call to call,
// what it has already said.
struct LittleCabin {
    Runtime rt{{.name = "director", .echoLog = false}};
    Renderer* door = nullptr;
    Light* lamp = nullptr;
    Camera* camera = nullptr;
    cabin::web::SceneStream stream;

    LittleCabin() {
        Runtime::Scope scope(rt);
        rt.GetSceneManager().CreateScene("Cabin");
        auto* hall = GameObject::Create("Hall");
        // The parent matters to the tests: the stream names an entry by its path, so this one is
        // looked up as "Hall/Door" and the lamp as "Hall/Lamp".
        auto* doorObject = GameObject::Create("Door", &hall->transform());
        doorObject->transform().SetPosition({1, 1, 2});
        door = doorObject->AddComponent<MeshRenderer>();
        door->localBounds = {{0, 0, 0}, {0.5f, 1, 0.05f}};
        door->material.color = {0.4f, 0.25f, 0.1f, 1};
        lamp = GameObject::Create("Lamp", &hall->transform())->AddComponent<Light>();
        lamp->type = Light::Type::Spot;
        auto* cameraObject = GameObject::Create("HallCamera");
        camera = cameraObject->AddComponent<Camera>();
        camera->targetTexture = "Feed_Hall";
        GameObject::Create("Fire")->AddComponent<ParticleSystem>();
        rt.Step();
    }
    // Steps first, so a change made since the last call has been through a frame before the stream
    // is asked. Empty text is turned into a null json here because json::parse throws on an empty
    // string.
    json Frame() {
        rt.Step();
        const std::string text = stream.Frame(rt);
        return text.empty() ? json() : json::parse(text);
    }
};

// Returns the first entry of that name, or null when the message lacks the list or the name. The
// pointer points into `message`, so the caller must keep that json alive in a variable. An entry
// without a name, as in a diff of changed fields, reads as "" and is passed over.
const json* Entry(const json& message, const char* list, const std::string& name) {
    if (!message.contains(list)) return nullptr;
    for (const auto& e : message[list])
        if (e.value("name", "") == name) return &e;
    return nullptr;
}

TEST(SceneStream, ASnapshotNamesEverythingTheRenderStateHolds) {
    LittleCabin cabin;
    const json scene = json::parse(cabin.stream.Snapshot(cabin.rt));
    EXPECT_EQ(scene["t"], "scene");
    const json* door = Entry(scene, "renderers", "Hall/Door");
    ASSERT_TRUE(door);
    EXPECT_EQ((*door)["p"], json({1, 1, 2}));
    EXPECT_EQ((*door)["box"], json({0, 0, 0, 0.5, 1, 0.05}));
    // 0.4f widened to double is about 0.40000001 and would not equal 0.4, so this also holds the
    // stream to writing rounded decimals.
    EXPECT_EQ((*door)["color"], json({0.4, 0.25, 0.1, 1}));
    EXPECT_EQ((*door)["on"], 1);
    const json* lamp = Entry(scene, "lights", "Hall/Lamp");
    ASSERT_TRUE(lamp);
    EXPECT_EQ((*lamp)["type"], "Spot");
    const json* camera = Entry(scene, "cameras", "HallCamera");
    ASSERT_TRUE(camera);
    EXPECT_EQ((*camera)["texture"], "Feed_Hall");
    EXPECT_TRUE(Entry(scene, "particles", "Fire"));
    EXPECT_EQ(scene["fog"]["on"], 0);
    // Nothing moved: nothing to send.
    EXPECT_TRUE(cabin.Frame().is_null());
}

TEST(SceneStream, EachFrameSaysOnlyWhatChanged) {
    struct Case {
        const char* what;
        std::function<void(LittleCabin&)> change;
        const char* list;
        json expected;  // the one entry's fields besides its id
    };
    // The expected numbers are rounded as the stream writes them: 90 degrees about Y is the
    // quaternion (0, sin 45, 0, cos 45), so 0.7071 twice, with w last. The glow is set with four
    // components but goes out as three.
    const Case cases[] = {
        {"a door swings", [](LittleCabin& c) { c.door->transform().SetRotation(Math::Euler({0, 90, 0})); },
         "renderers", {{"q", {0, 0.7071, 0, 0.7071}}}},
        {"a lamp dims", [](LittleCabin& c) { c.lamp->intensity = 0.3f; }, "lights", {{"i", 0.3}}},
        {"a lamp goes off", [](LittleCabin& c) { c.lamp->SetEnabled(false); }, "lights", {{"on", 0}}},
        {"a key glows", [](LittleCabin& c) { c.door->material.emissionColor = {1, 0.8f, 0.2f, 1}; },
         "renderers", {{"emit", {1, 0.8, 0.2}}}},
        {"a prop hides", [](LittleCabin& c) { c.door->gameObject().SetActive(false); }, "renderers", {{"on", 0}}},
        {"the follow camera moves", [](LittleCabin& c) { c.camera->transform().SetPosition({0, 1.5f, -2}); },
         "cameras", {{"p", {0, 1.5, -2}}}},
    };
    for (const Case& c : cases) {
        // A fresh scene and stream for each case, so one change cannot show up in the next case's
        // diff.
        LittleCabin cabin;
        // The text is not needed; the call is made for the baseline it leaves in the stream.
        cabin.stream.Snapshot(cabin.rt);
        {
            Runtime::Scope scope(cabin.rt);
            c.change(cabin);
        }
        const json diff = cabin.Frame();
        ASSERT_FALSE(diff.is_null()) << c.what;
        EXPECT_EQ(diff["t"], "sceneDiff") << c.what;
        EXPECT_EQ(diff["seq"], cabin.stream.seq()) << c.what;
        ASSERT_TRUE(diff.contains(c.list)) << c.what << ": " << diff.dump();
        ASSERT_EQ(diff[c.list].size(), 1u) << c.what << ": " << diff.dump();
        json fields = diff[c.list][0];
        fields.erase("id");
        EXPECT_EQ(fields, c.expected) << c.what;
        // The three keys are "t", "seq" and the one list, so a change that also touched another
        // list would fail here.
        EXPECT_EQ(diff.size(), 3u) << c.what << ": only that entry: " << diff.dump();
        EXPECT_TRUE(cabin.Frame().is_null()) << c.what << ": said once";
    }
}

// An object made after the snapshot must arrive with its name, or Entry could not find it; when it
// goes, its id alone is sent.
TEST(SceneStream, WhatComesIsNamedWhatGoesIsGone) {
    LittleCabin cabin;
    cabin.stream.Snapshot(cabin.rt);
    GameObject* torch = nullptr;
    {
        Runtime::Scope scope(cabin.rt);
        torch = GameObject::Create("Torch");
        auto* beam = torch->AddComponent<Light>();
        beam->spotAngle = 40;
    }
    const json came = cabin.Frame();
    const json* beam = Entry(came, "lights", "Torch");
    ASSERT_TRUE(beam) << came.dump();
    EXPECT_EQ((*beam)["angle"], 40);
    // Copied out while the entry is at hand, since the later message identifies the light by this
    // number only.
    const int id = (*beam)["id"];
    {
        Runtime::Scope scope(cabin.rt);
        GameObject::Destroy(torch);
    }
    const json went = cabin.Frame();
    ASSERT_TRUE(went.contains("gone")) << went.dump();
    EXPECT_EQ(went["gone"], json({id}));
    EXPECT_TRUE(cabin.Frame().is_null());
}

TEST(SceneStream, AnAnimatorsLastChangeTravelsWithItsController) {
    LittleCabin cabin;
    Animator* hinge = nullptr;
    {
        Runtime::Scope scope(cabin.rt);
        hinge = cabin.door->gameObject().AddComponent<Animator>();
        hinge->controller = "Door";
    }
    // No step runs between adding the animator and this call, so the snapshot has to read the
    // state as it stands.
    const json scene = json::parse(cabin.stream.Snapshot(cabin.rt));
    const json* door = Entry(scene, "animators", "Hall/Door");
    ASSERT_TRUE(door) << scene.dump();
    EXPECT_EQ((*door)["controller"], "Door");
    EXPECT_FALSE(door->contains("last"));
    {
        Runtime::Scope scope(cabin.rt);
        // Two trigger calls fall within one frame, and only the later may go out: "last" holds
        // DoorOpen set to 1, with no trace of the DoorClose reset.
        hinge->ResetTrigger("DoorClose");
        hinge->SetTrigger("DoorOpen");
    }
    const json diff = cabin.Frame();
    ASSERT_TRUE(diff.contains("animators")) << diff.dump();
    EXPECT_EQ(diff["animators"][0]["last"], json({"trigger", "DoorOpen", 1}));
    EXPECT_TRUE(cabin.Frame().is_null());
}

TEST(SceneStream, FogTravelsWhole) {
    LittleCabin cabin;
    cabin.stream.Snapshot(cabin.rt);
    {
        Runtime::Scope scope(cabin.rt);
        auto& fog = cabin.rt.Service<RenderWorld>().fog;
        fog.enabled = true;
        fog.endDistance = 12;
    }
    const json diff = cabin.Frame();
    ASSERT_TRUE(diff.contains("fog")) << diff.dump();
    EXPECT_EQ(diff["fog"]["on"], 1);
    EXPECT_EQ(diff["fog"]["end"], 12);
    // The colour was not touched, yet it must be there: unlike a renderer or light entry, fog is
    // sent with its unchanged fields too.
    EXPECT_TRUE(diff["fog"].contains("color"));
}

}  // namespace
