/*
 * Steps particle systems through simulated frames and checks when they emit, play and count as
 * alive. The tests build effects with a shared helper before the first frame, so that play on
 * awake starts with the chosen duration and lifetime. Expected frame counts come from the default
 * step of 1/60 s.
 */
#include "AnimWorld.h"

#include "engine/anim/ParticleSystem.h"
#include "engine/core/Node.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

using testing::AnimWorld;

ParticleSystem& MakeEffect(Node& node, float duration, float lifetime, bool looping = false)
{
    auto& system = node.AddComponent<ParticleSystem>();
    system.SetDuration(duration);
    system.SetStartLifetime(lifetime);
    system.SetLooping(looping);
    return system;
}

TEST(ParticleSystem, PlaysOnAwakeEmitsForItsDurationAndStaysAliveForTheLifetime)
{
    AnimWorld world;
    Node& node = Node::Create("Sparkle");
    auto& sparkle = MakeEffect(node, 1.0f, 0.5f);
    EXPECT_FALSE(sparkle.IsAlive());
    world.Frame();
    EXPECT_TRUE(sparkle.IsPlaying());
    EXPECT_TRUE(sparkle.IsEmitting());

    int frames = world.FramesUntil([&] { return !sparkle.IsEmitting(); });
    // The single frame run above is counted too, so 60 frames of 1/60 s make up the 1 s duration.
    EXPECT_EQ(frames + 1, 60);
    EXPECT_TRUE(sparkle.IsAlive());
    EXPECT_FLOAT_EQ(sparkle.Time(), 1.0f);
    frames = world.FramesUntil([&] { return !sparkle.IsAlive(); });
    // The last particles outlive emission by the 0.5 s lifetime, about 30 frames; rounding may
    // shift that by one.
    EXPECT_NEAR(frames, 30, 1);
    EXPECT_FALSE(sparkle.IsPlaying());

    // Play on a finished effect restarts it from zero at once, without waiting for a frame.
    sparkle.Play();
    EXPECT_TRUE(sparkle.IsAlive());
    EXPECT_FLOAT_EQ(sparkle.Time(), 0.0f);
}

struct StopCase {
    const char* name;
    ParticleStopBehavior behavior;
    bool aliveRightAfter;
};

class ParticleStop : public ::testing::TestWithParam<StopCase> { };

TEST_P(ParticleStop, EndsALoopingEffect)
{
    AnimWorld world;
    Node& node = Node::Create("Rain");
    auto& rain = MakeEffect(node, 1.0f, 0.5f, true);
    world.Frames(600);
    EXPECT_TRUE(rain.IsEmitting());

    rain.Stop(true, GetParam().behavior);
    EXPECT_FALSE(rain.IsPlaying());
    EXPECT_FALSE(rain.IsEmitting());
    EXPECT_EQ(rain.IsAlive(), GetParam().aliveRightAfter);
    // A lifetime of 0.5 s is 30 frames, and one more leaves room for rounding.
    world.Frames(31);
    EXPECT_FALSE(rain.IsAlive());
}

INSTANTIATE_TEST_SUITE_P(Behaviors, ParticleStop,
    ::testing::Values(StopCase {"ParticlesLiveOn", ParticleStopBehavior::StopEmitting, true},
        StopCase {"Cleared", ParticleStopBehavior::StopEmittingAndClear, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ParticleSystem, ChildrenFollowPlayStopAndAliveUnlessExcluded)
{
    AnimWorld world;
    Node& root = Node::Create("Effect");
    Node& child = Node::Create("Trail", &root);
    auto& main = MakeEffect(root, 0.5f, 0.0f);
    auto& trail = MakeEffect(child, 2.0f, 0.0f);
    main.SetPlayOnAwake(false);
    trail.SetPlayOnAwake(false);
    world.Frame();
    EXPECT_FALSE(main.IsAlive());

    main.Play();
    EXPECT_TRUE(trail.IsPlaying());
    // After 1 s the root is past its 0.5 s duration while the trail, at 2 s, still emits. With
    // zero lifetimes, alive depends on emission alone.
    world.Frames(60);
    EXPECT_FALSE(main.IsAlive(false));
    EXPECT_TRUE(main.IsAlive()); // through its trail

    main.Stop(false);
    EXPECT_TRUE(trail.IsEmitting());
    main.Stop();
    EXPECT_FALSE(trail.IsEmitting());
}

} // namespace
} // namespace engine
