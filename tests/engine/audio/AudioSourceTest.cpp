/*
 * Plays clips through a mixer that runs on virtual time and checks single samples of the captured
 * mix. A frame of 1/60 s renders 800 samples at 48000 Hz, so the index of an expected sample also
 * tells which render made it. Numbered clips show which clip frame was heard; constant ones show
 * just whether the source was heard.
 */
#include "AudioWorld.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Node.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

using namespace engine::testing;

struct SourceWorld : AudioWorld {
    // The AudioWorld base is built first, so the loop exists by the time this node is created.
    Node& node = Node::Create("Speaker");
    AudioSource& source = node.AddComponent<AudioSource>();
};

TEST(AudioSource, PlaysFromTheNextRenderedFrame)
{
    SourceWorld world;
    world.Frames(3);
    world.source.SetClip(Numbered(1000));
    world.source.Play();
    EXPECT_TRUE(world.source.IsPlaying());
    EXPECT_EQ(world.source.Time(), 0.0f);
    world.Frame();
    // Three renders of 800 samples came before Play, so 2400 is the first sample the clip can
    // reach.
    EXPECT_EQ(world.Left(2399), 0.0f);
    EXPECT_EQ(world.Left(2400), 1.0f / 1024);
    EXPECT_EQ(world.source.TimeSamples(), 800);
    EXPECT_FLOAT_EQ(world.source.Time(), 800.0f / kRate);
    // 800 of the 1000 clip frames are played; the last 200 fill 3200 to 3399 and the rest of this
    // render is silence.
    world.Frame();
    EXPECT_FALSE(world.source.IsPlaying()) << "over with the render that played its last frame";
    EXPECT_EQ(world.Left(3399), 1000.0f / 1024);
    EXPECT_EQ(world.Left(3400), 0.0f);

    // Play again restarts; a new clip stops it.
    world.source.Play();
    world.Frame();
    EXPECT_EQ(world.Left(4000), 1.0f / 1024);
    world.source.SetClip(Numbered(10));
    EXPECT_FALSE(world.source.IsPlaying());
}

TEST(AudioSource, PlayAtTakesSecondsOnTheDspClock)
{
    SourceWorld world;
    world.source.SetClip(Numbered(10));
    // 0.025 s * 48000 = sample 1200, in the middle of the second render (800 to 1599), so the
    // start is not rounded to a frame.
    world.source.PlayAt(0.025);
    world.Frames(2);
    EXPECT_EQ(world.Left(1199), 0.0f);
    EXPECT_EQ(world.Left(1200), 1.0f / 1024);
}

TEST(AudioSource, DisabledSourcesAreSilent)
{
    SourceWorld world;
    world.source.SetClip(Constant(1.0f, 48000));
    world.source.SetLooping(true);
    world.source.Play();
    world.Frame();
    world.source.SetEnabled(false);
    EXPECT_FALSE(world.source.IsPlaying());
    world.source.Play();
    EXPECT_FALSE(world.source.IsPlaying()) << "a disabled source does not start";
    world.Frame();
    EXPECT_EQ(world.Left(800), 0.0f);

    world.source.SetEnabled(true);
    world.source.Play();
    world.node.SetActive(false);
    EXPECT_FALSE(world.source.IsPlaying()) << "nor one on an inactive node";
}

TEST(AudioSource, ADestroyedSourceLeavesTheMix)
{
    SourceWorld world;
    world.source.SetClip(Constant(1.0f, 48000));
    world.source.Play();
    world.Frame();
    Destroy(world.node);
    // Destroy waits for the end of a frame, so the first of these renders is left unchecked;
    // silence is required from the second, at 1600.
    world.Frames(2);
    EXPECT_EQ(world.Left(799), 1.0f);
    EXPECT_EQ(world.Left(1600), 0.0f);
}

} // namespace
} // namespace engine
