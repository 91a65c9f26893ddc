/*
 * Checks how BgmManager is created, changes music, fades, handles failures, stops and is
 * destroyed. Tests ask for music by code with Switch, run frames so that waits, loads and fades
 * proceed, and then look at the manager's state and at the sound that came out. Level gives how
 * loud an output frame is and Signature which clip is sounding, so a test can judge what is heard
 * as well as what the manager reports. Changes are queued, so several can be pending at once.
 */
#include "SoundWorld.h"

#include "engine/core/Object.h"
#include "engine/core/SceneRegistry.h"
#include "engine/log/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace ostrel {
namespace {

using testing::kFrameSamples;
using testing::Near;
using testing::SoundWorld;

class BgmManagerTest : public ::testing::Test {
protected:
    BgmManagerTest() { world.AddSampleMusic(); }

    SoundWorld world;
};

TEST_F(BgmManagerTest, ConcurrentInitializationsMakeOneManager)
{
    EXPECT_EQ(BgmManager::Instance(), nullptr);
    world.volumes->bgm = 0.5f;
    // Both calls are made before either is finished, so the second meets an initialization still
    // in progress. One active manager and one reference to the template show that they shared it.
    auto first = BgmManager::InitializeAsync(world.loader);
    auto second = BgmManager::InitializeAsync(world.loader);
    world.Finish(first).GetResult();
    world.Finish(second).GetResult();
    ASSERT_NE(BgmManager::Instance(), nullptr);
    EXPECT_EQ(world.loop.Service<engine::SceneRegistry>().FindAllActive<BgmManager>().size(), 1u);
    EXPECT_EQ(world.assets.ReferenceCount("Prefab/BgmManager", engine::AssetKind::Template), 1);
    EXPECT_FLOAT_EQ(BgmManager::Instance()->CurrentVolumeRate(), 0.5f) << "from the stored music volume";
    EXPECT_TRUE(BgmManager::Instance()->LoopAudioSource().IsLooping());

    // Once made, a further call changes nothing.
    world.volumes->bgm = 1.0f;
    // The stored volume is now 1.0, but the rate stays at 0.5: it is read when the manager is
    // made, not on later calls.
    auto again = BgmManager::InitializeAsync(world.loader);
    world.Finish(again).GetResult();
    EXPECT_FLOAT_EQ(BgmManager::Instance()->CurrentVolumeRate(), 0.5f);
}

TEST_F(BgmManagerTest, WithoutAStartedApplicationThereIsNoLoaderToMakeThemWith)
{
    // Called without a loader. The calls themselves do not throw; the exception comes out when the
    // result is taken.
    auto bgm = BgmManager::InitializeAsync();
    auto se = SeManager::InitializeAsync();
    EXPECT_THROW(world.Finish(bgm).GetResult(), std::invalid_argument);
    EXPECT_THROW(world.Finish(se).GetResult(), std::invalid_argument);
    EXPECT_EQ(BgmManager::Instance(), nullptr);
    EXPECT_EQ(SeManager::Instance(), nullptr);
}

TEST_F(BgmManagerTest, VolumeRateIsClampedIntoTheCeiling)
{
    BgmManager& bgm = world.Bgm();
    struct Case {
        float rate;
        float readBack;
        float sourceVolume;
    };
    // The source volume is the clamped rate times 0.4: 1.5 becomes 1.0 and gives 0.4, while 0.25
    // gives 0.1. NaN compares false with both bounds, so a plain clamp would let it through; here
    // it has to end as 0.
    const std::vector<Case> cases = {
        {1.5f, 1.0f, 0.4f},
        {1.0f, 1.0f, 0.4f},
        {0.25f, 0.25f, 0.1f},
        {-1.0f, 0.0f, 0.0f},
        {std::numeric_limits<float>::quiet_NaN(), 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rate);
        bgm.SetCurrentVolumeRate(c.rate);
        EXPECT_FLOAT_EQ(bgm.CurrentVolumeRate(), c.readBack);
        EXPECT_FLOAT_EQ(bgm.IntroAudioSource().Volume(), c.sourceVolume);
        EXPECT_FLOAT_EQ(bgm.LoopAudioSource().Volume(), c.sourceVolume);
    }
}

TEST_F(BgmManagerTest, AChangeWithNothingPlayingStillWaitsHalfASecond)
{
    BgmManager& bgm = world.Bgm();
    bgm.Switch("story");
    const int64_t asked = world.Dsp();
    // At 60 frames a second, 29 frames are about 483 ms, just short of the half second; the next
    // one reaches it.
    world.Frames(29);
    EXPECT_EQ(world.memory->LoadCount("Bgm/story_loop"), 0);
    EXPECT_EQ(bgm.PlayingBgmId(), 0);
    world.Frame();
    EXPECT_EQ(world.memory->LoadCount("Bgm/story_loop"), 1) << "loading begins at 500 ms";
    EXPECT_EQ(bgm.PlayingBgmId(), 2);
    world.Seconds(2);
    int64_t heard = world.FirstFrom(asked, [&](int64_t f) { return world.Level(f) > 0; });
    // Half a second is 24000 samples at 48000 a second.
    EXPECT_GE(heard, asked + 24000);
    EXPECT_EQ(world.Signature(world.Dsp() - 1), 0.5f);
}

TEST_F(BgmManagerTest, TheSameCodeTwiceLeavesTheMusicUntouched)
{
    BgmManager& bgm = world.Bgm();
    bgm.Switch("title");
    world.Seconds(1);
    const int64_t asked = world.Dsp();
    const int64_t position = bgm.LoopAudioSource().TimeSamples();
    bgm.Switch("title");
    world.Seconds(1);
    // Looks at every sample frame of the second, so even a short dip or restart would show.
    for (int64_t frame = asked; frame < world.Dsp(); ++frame)
        ASSERT_FLOAT_EQ(world.Level(frame), 0.4f) << "no fade at frame " << frame;
    EXPECT_EQ(bgm.PlayingBgmId(), 1);
    EXPECT_EQ(world.memory->LoadCount("Bgm/title_loop"), 1);
    EXPECT_EQ(bgm.LoopAudioSource().TimeSamples(), position) << "one whole loop later";
}

TEST_F(BgmManagerTest, ChangesAskedInOneFrameRunInOrder)
{
    BgmManager& bgm = world.Bgm();
    bgm.Switch("story");
    bgm.Switch("title");
    bgm.Switch("nothing with this code");
    bgm.Switch("event");
    // Notes an id when it differs from the last one noted and skips 0, the pause between two
    // pieces. The result 2, 1, 4 is story, title, event: the unknown code adds nothing and holds
    // nothing up.
    std::vector<int32_t> started;
    for (int frame = 0; frame < 6 * 60; ++frame) {
        world.Frame();
        int32_t id = bgm.PlayingBgmId();
        if (id != 0 && (started.empty() || started.back() != id))
            started.push_back(id);
    }
    EXPECT_EQ(started, (std::vector<int32_t> {2, 1, 4}));
    EXPECT_FLOAT_EQ(world.Signature(world.Dsp() - 1), 0.7f) << "the last asked is left playing";
}

TEST_F(BgmManagerTest, AFailingClipNeitherStallsTheQueueNorBlocksItsCode)
{
    BgmManager& bgm = world.Bgm();
    bgm.Switch("broken");
    bgm.Switch("title");
    world.Seconds(2);
    EXPECT_EQ(bgm.PlayingBgmId(), 1);
    EXPECT_FLOAT_EQ(world.Signature(world.Dsp() - 1), 0.2f);

    // Capturing starts here, after the first failure, so exactly one message is expected.
    engine::LogCapture log(engine::LogLevel::Error);
    bgm.Switch("broken");
    world.Seconds(1);
    EXPECT_EQ(bgm.PlayingBgmId(), 0) << "nothing plays, so nothing counts as playing";
    ASSERT_EQ(log.Messages().size(), 1u) << "the failure goes to the client's log";
    EXPECT_NE(log.Messages()[0].find("Bgm/missing"), std::string::npos) << log.Messages()[0];
    // The title is silent although its successor never loaded: the old music has faded out before
    // the new clip is found to be missing.
    EXPECT_EQ(world.Level(world.Dsp() - 1), 0.0f);

    // With the clip now present, the same code has to work. Had the failed code been kept as the
    // current one, this Switch would be ignored like a repeated code.
    world.AddClip("Bgm/missing", 0.3f, 1.0);
    bgm.Switch("broken");
    world.Seconds(1);
    EXPECT_EQ(bgm.PlayingBgmId(), 3);
    EXPECT_FLOAT_EQ(world.Signature(world.Dsp() - 1), 0.3f);
}

TEST_F(BgmManagerTest, AVolumeChangeDuringAFadeInHolds)
{
    BgmManager& bgm = world.Bgm();
    bgm.Switch("story");
    world.Frames(31); // fade-out of nothing, load: the fade-in has just begun
    ASSERT_EQ(bgm.PlayingBgmId(), 2);
    world.Seconds(0.5);
    // Halfway through the one-second fade-in. The new ceiling is 0.5 * 0.4 = 0.2, and a fade still
    // heading for the old 0.4 would rise above it in the loop below. The small margin allows for
    // float rounding.
    bgm.SetCurrentVolumeRate(0.5f);
    const int64_t changed = world.Dsp();
    world.Seconds(1);
    for (int64_t frame = changed; frame < world.Dsp(); ++frame)
        ASSERT_LE(world.Level(frame), 0.2f + 1e-6f) << "frame " << frame;
    EXPECT_FLOAT_EQ(world.Level(world.Dsp() - 1), 0.2f);
    EXPECT_FLOAT_EQ(bgm.LoopAudioSource().Volume(), 0.2f);
}

TEST_F(BgmManagerTest, AChangeEndsTheFadeInItInterrupts)
{
    BgmManager& bgm = world.Bgm();
    bgm.Switch("story");
    world.Frames(31 + 18); // 300 ms into a 1 s fade-in
    const int64_t asked = world.Dsp();
    bgm.Switch("title");
    world.Seconds(1);
    // The first silent frame marks the end of the fade-out; after it the next music may rise
    // again.
    const int64_t silent = world.FirstFrom(asked, [&](int64_t f) { return world.Level(f) == 0.0f; });
    ASSERT_GT(silent, asked);
    // Past the glide of the fade-in's last step.
    for (int64_t frame = asked + engine::AudioVoice::RampFrames + 1; frame < silent; ++frame)
        ASSERT_LE(world.Level(frame), world.Level(frame - 1)) << "the fade-out only falls, frame " << frame;
    EXPECT_FLOAT_EQ(world.Level(world.Dsp() - 1), 0.4f) << "the next music is not left at a faded volume";
    EXPECT_FLOAT_EQ(world.Signature(world.Dsp() - 1), 0.2f);
}

TEST_F(BgmManagerTest, StopSilencesAtOnceAndForgetsTheMusic)
{
    BgmManager& bgm = world.Bgm();
    bgm.Switch("title");
    world.Seconds(1);
    bgm.Stop();
    const int64_t stopped = world.Dsp();
    world.Frame();
    EXPECT_EQ(bgm.PlayingBgmId(), 0);
    // The very first sample frame after Stop is already silent, so there is no fade.
    EXPECT_EQ(world.Level(stopped), 0.0f);
    // Stop has set the playing id to 0; otherwise this would count as the same code twice and
    // nothing would start.
    bgm.Switch("title");
    world.Seconds(1);
    EXPECT_EQ(bgm.PlayingBgmId(), 1) << "the same code plays again";
}

TEST(BgmManagerLifetime, LosingTheManagerMidChangeIsSafe)
{
    // While the old music fades out, while the new one loads, while it fades in.
    for (int frames : {10, 30, 40}) {
        SCOPED_TRACE(frames);
        // Each round needs a world of its own, because the manager is destroyed in it.
        SoundWorld world;
        world.AddSampleMusic();
        BgmManager& bgm = world.Bgm();
        bgm.Switch("story");
        bgm.Switch("title");
        world.Frames(frames);
        // Both changes may still be pending at this point. The three seconds that follow give
        // whatever is left of them time to resume after the manager is gone.
        engine::Destroy(bgm.GetNode());
        world.Seconds(3);
        EXPECT_EQ(BgmManager::Instance(), nullptr);
    }
}

} // namespace
} // namespace ostrel
