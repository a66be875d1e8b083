/*
 * Tests renderer visibility against cameras, the animator's parameters and history, audio
 * playback, navigation agents and animation curves. The component tests use the fixture's runtime
 * and mostly let frames pass before they look, at 90 frames a second. The curve test needs no
 * runtime, as it evaluates keys directly.
 */
#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/AnimationCurve.h"
#include "platform/physics/NavMeshAgent.h"
#include "platform/render/Animator.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"

using namespace platform;
using engine_test::EngineTest;

namespace {

TEST_F(EngineTest, RendererVisibilityFollowsEnabledCameras) {
    auto* box = GameObject::Create("Box");
    box->transform().SetPosition({0, 0, 10});
    auto* renderer = box->AddComponent<MeshRenderer>();
    auto* cameraObject = GameObject::Create("Camera");
    auto* camera = cameraObject->AddComponent<Camera>();
    // Visibility is read after a step here and below, so that a changed pose or camera has been
    // taken into account. The unrotated camera looks along +z, towards the box.
    rt.Step();
    EXPECT_TRUE(renderer->isVisible());
    cameraObject->transform().SetRotation(Math::Euler(0, 180, 0));  // turn away
    rt.Step();
    EXPECT_FALSE(renderer->isVisible());
    cameraObject->transform().SetRotation(Math::Euler(0, 30, 0));  // box still inside the side plane
    rt.Step();
    EXPECT_TRUE(renderer->isVisible());
    camera->SetEnabled(false);
    rt.Step();
    EXPECT_FALSE(renderer->isVisible());
    camera->SetEnabled(true);
    box->transform().SetPosition({0, 0, 2000});  // beyond the far plane
    rt.Step();
    EXPECT_FALSE(renderer->isVisible());
}

TEST_F(EngineTest, AnimatorKeepsParametersAndARecordOfChanges) {
    auto* go = GameObject::Create("Door");
    auto* animator = go->AddComponent<Animator>();
    animator->SetTrigger("Open");
    animator->SetBool("Locked", true);
    animator->ResetTrigger("Open");
    // Resetting a trigger is recorded as a change of its own and does not erase the earlier one,
    // hence three entries.
    ASSERT_EQ(animator->history().size(), 3u);
    EXPECT_EQ(animator->lastChange()->kind, Animator::Change::Kind::ResetTrigger);
    EXPECT_FALSE(animator->GetTrigger("Open"));
    EXPECT_TRUE(animator->GetBool("Locked"));
    animator->SetEnabled(false);
    EXPECT_FALSE(animator->GetBool("Locked"));  // reset on disable
    animator->keepAnimatorStateOnDisable = true;
    animator->SetEnabled(true);
    animator->SetBool("Locked", true);
    animator->SetEnabled(false);
    EXPECT_TRUE(animator->GetBool("Locked"));
    // A hundred changes overfill the history. It stays at kHistory entries by dropping the oldest,
    // so the newest value, 99, is at the back.
    for (int i = 0; i < 100; ++i) animator->SetFloat("f", float(i));
    EXPECT_EQ(animator->history().size(), Animator::kHistory);
    EXPECT_EQ(animator->history().back().value, 99.0f);
}

TEST_F(EngineTest, AudioSourceAndNavMeshAgentState) {
    auto* go = GameObject::Create("Radio");
    auto* source = go->AddComponent<AudioSource>();
    source->SetClip("static");
    source->clipLength = 0.5f;
    source->Play();
    EXPECT_TRUE(source->isPlaying());
    // 60 frames are about 0.67 s, longer than the clip's 0.5 s, so a source that does not loop has
    // stopped by then.
    rt.Run(60);
    EXPECT_FALSE(source->isPlaying());  // the clip ended
    source->loop = true;
    source->Play();
    rt.Run(60);
    EXPECT_TRUE(source->isPlaying());
    go->SetActive(false);
    EXPECT_FALSE(source->isPlaying());

    auto* chaser = GameObject::Create("Chaser");
    auto* agent = chaser->AddComponent<NavMeshAgent>();
    agent->speed = 2;
    // The target is 5 m away (3, 4, 5 triangle). At 2 m/s the first second covers 2 m, and the 180
    // frames after it would allow 4 m for the remaining 3, so the agent arrives.
    agent->SetDestination({3, 0, 4});
    rt.Run(90);  // one second: 2 m along the way
    EXPECT_NEAR(glm::length(chaser->transform().position()), 2.0f, 0.05f);
    rt.Run(180);
    EXPECT_NEAR(agent->remainingDistance(), 0.0f, 1e-3f);
}

TEST(AnimationCurveTest, HermiteBetweenKeysAndClampedOutside) {
    const AnimationCurve line = AnimationCurve::Linear(0, 0, 2, 4);
    // The line rises by 2 per unit of time, and times outside 0 to 2 take the nearest end's value:
    // -1 gives 0 and 5 gives 4.
    struct Case {
        float t, v;
    } cases[] = {{-1, 0}, {0, 0}, {0.5f, 1}, {1, 2}, {1.5f, 3}, {2, 4}, {5, 4}};
    for (const Case& c : cases) EXPECT_NEAR(line.Evaluate(c.t), c.v, 1e-5f) << c.t;

    // Flat tangents: smoothstep between the keys.
    AnimationCurve ease({Keyframe{0, 0, 0, 0}, Keyframe{1, 1, 0, 0}});
    EXPECT_NEAR(ease.Evaluate(0.5f), 0.5f, 1e-5f);
    // Smoothstep is 3t² - 2t³: at 0.25 that is 0.1875 - 0.03125 = 0.15625, where a straight line
    // would give 0.25.
    EXPECT_NEAR(ease.Evaluate(0.25f), 0.15625f, 1e-5f);
    ease.AddKey(Keyframe{0.5f, 2, 0, 0});
    EXPECT_NEAR(ease.Evaluate(0.5f), 2.0f, 1e-5f);
    // A curve without keys evaluates to 0 instead of reading a key that is not there.
    EXPECT_EQ(AnimationCurve().Evaluate(3), 0.0f);
}

}  // namespace
