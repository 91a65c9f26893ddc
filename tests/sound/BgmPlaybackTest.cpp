/*
 * Checks background music by reading the captured mix. Each test switches or fades music through
 * BgmManager, runs frames on virtual time, then searches the recorded samples for the frame where
 * a clip starts or a level changes. Clips are told apart by their signature, the ratio of right to
 * left channel, which volume does not alter. Time has to be run before it is read, because a level
 * can only be looked up once its frame was rendered.
 */
#include "SoundWorld.h"

#include "engine/audio/AudioVoice.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ostrel {
namespace {

using testing::kFrameSamples;
using testing::kRate;
using testing::Near;
using testing::SoundWorld;

// Frames added after a volume change before the mix is read, so that the voice's ramp is over and
// the level has settled.
constexpr int64_t Ramp = engine::AudioVoice::RampFrames;

class BgmPlaybackTest : public ::testing::Test {
protected:
    BgmPlaybackTest() { world.AddSampleMusic(); }

    // The first frame from `from` on where the clip with the signature sounds.
    int64_t FirstOf(float signature, int64_t from = 0) const
    {
        // Gives -1 when the clip is not heard, so callers assert the result before doing
        // arithmetic on it. Silence has signature 0 and cannot match a clip.
        return world.FirstFrom(from, [&](int64_t f) { return Near(world.Signature(f), signature); });
    }

    SoundWorld world;
};

TEST_F(BgmPlaybackTest, TheLoopFollowsTheIntroSampleExactly)
{
    BgmManager& bgm = world.Bgm();
    bgm.Switch("title");
    world.Seconds(3);
    // No fade-in: the intro sounds at the music volume from its first frame.
    const int64_t intro = world.FirstFrom(0, [&](int64_t f) { return world.Level(f) > 0; });
    ASSERT_GT(intro, 0);
    // The clips' left samples are 1, so the level read here is the applied volume itself.
    EXPECT_FLOAT_EQ(world.Level(intro), 0.4f);
    // 0.3 s at 48000 Hz puts the loop's first sample 14400 frames after the intro's first.
    const int64_t loop = intro + int64_t(0.3 * kRate);
    for (int64_t frame = intro; frame < loop; ++frame)
        ASSERT_FLOAT_EQ(world.Signature(frame), 0.1f) << "intro frame " << frame - intro;
    // The loop clip lasts 1 s, so two seconds also cover the seam where it repeats; a gap there
    // would read as signature 0.
    for (int64_t frame = loop; frame < loop + 2 * kRate; ++frame) {
        ASSERT_FLOAT_EQ(world.Signature(frame), 0.2f) << "loop frame " << frame - loop;
        ASSERT_FLOAT_EQ(world.Level(frame), 0.4f) << "loop frame " << frame - loop;
    }
}

TEST_F(BgmPlaybackTest, PauseAndResumeDuringTheIntroRescheduleTheLoop)
{
    BgmManager& bgm = world.Bgm();
    bgm.Switch("title");
    // The switch takes half a second and one more frame to load, 31 frames in all; the other 6 are
    // 0.1 s, or 4800 samples, of intro.
    world.Frames(31 + 6); // 0.1 s into the 0.3 s intro
    ASSERT_TRUE(bgm.IntroAudioSource().IsPlaying());
    bgm.Pause();
    const int64_t played = bgm.IntroAudioSource().TimeSamples();
    const int64_t paused = world.Dsp();
    // A loop left on its old schedule would start in this second, since only about 9600 samples of
    // the intro remained.
    world.Seconds(1);
    for (int64_t frame = paused; frame < world.Dsp(); ++frame)
        ASSERT_EQ(world.Level(frame), 0.0f) << "the loop keeps still as well, frame " << frame;

    bgm.Resume();
    const int64_t resumed = world.Dsp();
    world.Seconds(1);
    // The loop is due after what was left of the intro: with 4800 samples played, 14400 - 4800 =
    // 9600 frames after the resume.
    const int64_t loop = resumed + int64_t(0.3 * kRate) - played;
    for (int64_t frame = resumed; frame < loop; ++frame)
        ASSERT_FLOAT_EQ(world.Signature(frame), 0.1f) << "the rest of the intro, frame " << frame - resumed;
    EXPECT_FLOAT_EQ(world.Signature(loop), 0.2f);
    EXPECT_FLOAT_EQ(world.Level(loop), 0.4f);

    // Paused in the loop, only the loop comes back.
    bgm.Pause();
    world.Frames(10);
    bgm.Resume();
    const int64_t again = world.Dsp();
    // Renders the samples from `again` on, which are not in the capture until a frame has run.
    world.Frame();
    EXPECT_FLOAT_EQ(world.Signature(again), 0.2f);
    EXPECT_FALSE(bgm.IntroAudioSource().IsPlaying());
}

TEST_F(BgmPlaybackTest, FadeoutBgmTakesTenStepsAndTheScheduledLoopNeverStarts)
{
    BgmManager& bgm = world.Bgm();
    bgm.Switch("opening");
    world.Seconds(1.5); // 1 s into its 3 s intro, the 0.5 s fade-in over
    ASSERT_TRUE(bgm.IntroAudioSource().IsPlaying());
    ASSERT_FLOAT_EQ(world.Level(world.Dsp() - 1), 0.4f);
    auto fade = bgm.FadeoutBgm(1000);
    const int64_t asked = world.Dsp();
    // 59 frames and one more make 60, exactly the 1000 ms asked for, so the task must end on the
    // last of them and not earlier.
    world.Frames(59);
    EXPECT_FALSE(fade.IsCompleted());
    world.Frame();
    ASSERT_TRUE(fade.IsCompleted());
    fade.GetResult();
    world.Seconds(3);
    for (int step = 0; step < 10; ++step) {
        SCOPED_TRACE("step " + std::to_string(step));
        // A step lasts 100 ms, or 4800 samples. Step 0 is still at full level, as the first drop
        // comes after 100 ms; step 3 is read 14400 samples in, plus the ramp, and should be 0.4 *
        // 0.7 = 0.28.
        const int64_t settled = asked + step * kRate / 10 + Ramp;
        EXPECT_NEAR(world.Level(settled), 0.4f * (1.0f - 0.1f * float(step)), 1e-5f);
        EXPECT_FLOAT_EQ(world.Signature(settled), 0.8f);
    }
    EXPECT_GT(world.Level(asked + kRate - 1), 0.0f);
    EXPECT_EQ(world.Level(asked + kRate), 0.0f) << "silent after exactly one second";
    // About 2 s of intro were left when the fade was asked, so a loop still scheduled would fall
    // inside these samples, which reach 4 s past that moment.
    for (int64_t frame = asked + kRate; frame < world.Dsp(); ++frame)
        ASSERT_EQ(world.Level(frame), 0.0f) << "nothing past the intro's end, frame " << frame;
    EXPECT_EQ(bgm.PlayingBgmId(), 0);
    EXPECT_FLOAT_EQ(bgm.IntroAudioSource().Volume(), 0.4f) << "the volume is restored";
    EXPECT_FLOAT_EQ(bgm.LoopAudioSource().Volume(), 0.4f);
}

TEST_F(BgmPlaybackTest, AFadeOutTakesAScheduledLoopDownWithTheIntro)
{
    BgmManager& bgm = world.Bgm();
    bgm.Switch("opening");
    world.Seconds(0.5 + 2.8); // 0.2 s before the intro ends
    auto fade = bgm.FadeoutBgm(500);
    const int64_t asked = world.Dsp();
    world.Finish(fade).GetResult();
    // Searched in the finished mix: the loop has to take over some 0.2 s into the 0.5 s fade.
    const int64_t loop = FirstOf(0.9f, asked);
    ASSERT_GT(loop, asked) << "the loop began during the fade";
    // With steps of 50 ms, four are done after 0.2 s, leaving 0.4 * 0.6 = 0.24, under the bound of
    // 0.28.
    EXPECT_LT(world.Level(loop), 0.4f * 0.7f) << "at the faded level, not the full one";
    EXPECT_NEAR(world.Level(loop), world.Level(loop - 1), 0.4f * 0.1f) << "within one step";
}

TEST_F(BgmPlaybackTest, ALoopAfterAShortIntroContinuesTheFadeIn)
{
    BgmManager& bgm = world.Bgm();
    bgm.Switch("event"); // 0.5 s intro, 2 s fade-in
    world.Seconds(3.5);
    const int64_t loop = FirstOf(0.7f);
    ASSERT_GT(loop, 0);
    // The intro's start is counted back from the loop, 24000 samples, because the fade-in begins
    // at zero and the first audible sample comes later.
    const int64_t intro = loop - kRate / 2;
    EXPECT_EQ(world.Level(intro), 0.0f) << "the ramp starts from silence";
    EXPECT_FLOAT_EQ(world.Signature(world.FirstFrom(intro, [&](int64_t f) { return world.Level(f) > 0; })), 0.6f);
    // Handed over mid-ramp, a quarter of the way up, without a step.
    EXPECT_NEAR(world.Level(loop), 0.4f * 0.25f, 0.4f * 0.02f);
    EXPECT_NEAR(world.Level(loop), world.Level(loop - 1), 0.4f * 0.02f) << "within one step";
    // The last step, just below 1, holds for a step; then the volume is the music volume exactly.
    const int64_t full = world.FirstFrom(loop, [&](int64_t f) { return world.Level(f) >= 0.4f; });
    // 51 steps of 2000 / 50 = 40 ms make 2040 ms, or 97920 samples.
    const int64_t expected = int64_t(2.04 * kRate);
    EXPECT_GE(full - intro, expected);
    // Volumes are set once per engine frame and then ramped by the voice, so full volume may come
    // up to one frame and one ramp late.
    EXPECT_LE(full - intro, expected + kFrameSamples + Ramp);
    EXPECT_FLOAT_EQ(world.Signature(full), 0.7f);
}

TEST_F(BgmPlaybackTest, AnIntroLongerThanTheFadeInHandsOverAtTheMusicVolume)
{
    BgmManager& bgm = world.Bgm();
    bgm.Switch("opening");
    world.Seconds(4);
    const int64_t loop = FirstOf(0.9f);
    ASSERT_GT(loop, 0);
    // The 500 ms fade-in is long over when the 3 s intro ends, so both sides of the seam are at
    // full volume.
    EXPECT_FLOAT_EQ(world.Level(loop - 1), 0.4f);
    EXPECT_FLOAT_EQ(world.Level(loop), 0.4f);
}

// Music A, then B, then A again, each with an intro and a fade-in; every fade is read from the
// mix: the old music is silent exactly 500 ms after the change was asked, each fade-in reaches
// the music volume 51 steps of FadeinMs / 50 after its intro began, and each loop starts on the
// intro's last frame.
TEST_F(BgmPlaybackTest, MusicAThenBThenAFadesAsSpecified)
{
    struct Music {
        const char* code;
        float intro;
        float loop;
        double introSeconds;
        int fadeinMs;
    };
    const Music a {"a", 0.15f, 0.25f, 0.6, 500};
    const Music b {"b", 0.35f, 0.45f, 0.4, 1000};
    world.AddClip("Bgm/a_intro", a.intro, a.introSeconds);
    world.AddClip("Bgm/a_loop", a.loop, 2.0);
    world.AddClip("Bgm/b_intro", b.intro, b.introSeconds);
    world.AddClip("Bgm/b_loop", b.loop, 2.0);
    world.LoadMaster(
        {MasterBgm(10, "a", "a_intro", "a_loop", a.fadeinMs), MasterBgm(11, "b", "b_intro", "b_loop", b.fadeinMs)}, {});
    BgmManager& bgm = world.Bgm();

    const std::vector<Music> order = {a, b, a};
    std::vector<int64_t> asked;
    // All three changes run first and the mix is read afterwards. Three seconds each is enough for
    // the fade-out, the load, the intro and the fade-in, so the next change meets a loop at full
    // volume.
    for (const Music& music : order) {
        asked.push_back(world.Dsp());
        bgm.Switch(music.code);
        world.Seconds(3);
    }
    for (size_t change = 0; change < order.size(); ++change) {
        SCOPED_TRACE("change " + std::to_string(change) + " to " + order[change].code);
        const Music& music = order[change];
        const int64_t fadeOutEnd = asked[change] + kRate / 2;
        // The first change has no old music to fade. For the others, five of the ten 50 ms steps
        // are done after 250 ms, which gives 0.2.
        if (change > 0) {
            EXPECT_GT(world.Level(fadeOutEnd - 1), 0.0f);
            EXPECT_NEAR(world.Level(asked[change] + kRate / 4 + Ramp), 0.4f * 0.5f, 1e-5f) << "half way, half down";
        }
        // Searching from this change's own fade-out skips the first run of A, whose loop has the
        // same signature as the third music.
        const int64_t loop = FirstOf(music.loop, fadeOutEnd);
        ASSERT_GT(loop, 0);
        const int64_t intro = loop - int64_t(music.introSeconds * kRate);
        // Silence from the fade-out's end, through the load, to the intro's start.
        for (int64_t frame = fadeOutEnd; frame < intro; ++frame)
            ASSERT_EQ(world.Level(frame), 0.0f) << "frame " << frame - fadeOutEnd << " after the fade-out";
        EXPECT_LE(intro - fadeOutEnd, 2 * kFrameSamples) << "one frame to load";
        // Zero levels are allowed because the fade-in starts from silence, where no signature can
        // be read.
        for (int64_t frame = intro; frame < loop; ++frame)
            ASSERT_TRUE(world.Level(frame) == 0.0f || Near(world.Signature(frame), music.intro)) << frame - intro;
        EXPECT_FLOAT_EQ(world.Signature(loop), music.loop);

        const int64_t full = world.FirstFrom(intro, [&](int64_t f) { return world.Level(f) >= 0.4f; });
        // For A this is 51 * 10 ms = 24480 samples, still within its 28800-sample intro; for B it
        // is 51 * 20 ms = 48960, well past its 19200-sample intro. Both kinds of handover are
        // covered.
        const int64_t expected = int64_t(51) * (music.fadeinMs / 50) * kRate / 1000;
        EXPECT_GE(full - intro, expected) << "the fade-in took its time";
        EXPECT_LE(full - intro, expected + kFrameSamples + Ramp) << "and no more";
    }
}

} // namespace
} // namespace ostrel
