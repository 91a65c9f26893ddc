/*
 * Runs an animator, a director, a particle system and a tween side by side for one unscaled second
 * under several time scales. Each is 10 s long and is read back in seconds, so one expected value
 * serves all four, and even double speed stays far from any end.
 */
#include "AnimWorld.h"

#include "engine/anim/Animator.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/anim/PlayableDirector.h"
#include "engine/anim/Tween.h"
#include "engine/core/Node.h"
#include "engine/core/Transform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace engine {
namespace {

using testing::AnimWorld;

class AnimationTimeScale : public ::testing::TestWithParam<float> { };

// Everything runs on the frame's scaled time: a pause of the game's clock pauses them all.
TEST_P(AnimationTimeScale, DrivesEveryKindOfPlayback)
{
    AnimWorld world;
    float scale = GetParam();
    world.loop.GetTime().SetTimeScale(scale);

    Node& node = Node::Create("Everything");
    auto controller = std::make_shared<AnimatorController>("One");
    controller->AddState("One", std::make_shared<AnimationClip>("one", 10.0f));
    auto& animator = node.AddComponent<Animator>(controller);
    auto& director = node.AddComponent<PlayableDirector>(std::make_shared<TimelineAsset>("ten", 10.0));
    director.Play();
    auto& particles = node.AddComponent<ParticleSystem>();
    particles.SetDuration(10.0f);
    float value = 0.0f;
    // From 0 to 10 over 10 s with linear easing, the value equals the elapsed seconds; another
    // easing would break that.
    auto tween = Tween::To(
        world.loop, [&] { return value; }, [&](float v) { value = v; }, 10.0f, 10.0f);
    tween->SetEase(Ease::Linear);

    world.Frames(60);
    // 60 frames of 1/60 s are 1 s, so a scale of 0.5 expects 0.5 s and a scale of 0 expects no
    // progress.
    float expected = 1.0f * scale;
    EXPECT_NEAR(animator.GetCurrentAnimatorStateInfo(0).normalizedTime * 10.0f, expected, 1e-4f);
    EXPECT_NEAR(director.Time(), expected, 1e-4);
    EXPECT_NEAR(particles.Time(), expected, 1e-4f);
    EXPECT_NEAR(value, expected, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Scales, AnimationTimeScale, ::testing::Values(0.0f, 0.5f, 1.0f, 2.0f),
    [](const auto& info) { return std::to_string(std::lround(info.param * 100)) + "Percent"; });

} // namespace
} // namespace engine
