/*
 * Drives an AudioMixer frame by frame through AudioWorld and compares the samples captured by its
 * output with exact expected values. An ordinary world frame renders 800 output frames at 48000
 * Hz, so most positions below are multiples of 800. Numbered clips hold (i + 1) / 1024 at frame i,
 * so a heard sample tells which clip frame it came from. The usual order is to set the clip,
 * attach the voice, and then call PlayAt with an absolute output frame.
 */
#include "AudioWorld.h"

#include "engine/audio/AudioVoice.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace engine {
namespace {

using namespace engine::testing;

TEST(AudioMixer, ClockFollowsTheLoopsUnscaledTime)
{
    AudioWorld world;
    EXPECT_EQ(world.mixer.DspFrames(), 0);
    world.Frame();
    EXPECT_EQ(world.mixer.DspFrames(), 800);
    world.loop.GetTime().SetTimeScale(0.0f);
    // Together with the first frame this makes 60 * 800 = 48000, although the time scale is 0.
    world.Frames(59);
    EXPECT_EQ(world.mixer.DspFrames(), 48000) << "a paused game still plays sound";
    EXPECT_DOUBLE_EQ(world.mixer.DspTime(), 1.0);
    // Half a second adds 24000 frames to the 48000 already rendered.
    world.Frame(0.5f);
    EXPECT_EQ(world.mixer.DspFrames(), 72000) << "a long frame renders in several blocks";
    EXPECT_EQ(world.output->CapturedFrames(), 72000);

    // A mixer made later starts its clock from the frame it was made in.
    FrameLoop loop;
    // These ten seconds pass before the mixer exists and must not appear in its clock, which then
    // shows just the 800 frames of the next one.
    loop.RunFrame(10.0f);
    AudioMixer& late = loop.Service<AudioMixer>();
    loop.RunFrame(kFrame);
    EXPECT_EQ(late.DspFrames(), 800);
}

TEST(AudioMixer, DspTimeIsCurrentDuringUpdate)
{
    AudioWorld world;
    std::vector<double> seen;
    // The step runs during Update, so the mixer has to advance its clock earlier in the same
    // frame. A clock one frame behind would differ by 800 samples; the limit is less than one.
    world.loop.AddStep(LoopPhase::Update, 0,
        [&] { seen.push_back(world.mixer.DspTime() - world.loop.GetTime().UnscaledTimeSinceStart()); });
    world.Frames(120);
    for (double difference : seen)
        EXPECT_LT(std::abs(difference), 1.0 / kRate);
}

TEST(AudioMixer, OutputRateIsFixedOnceRendered)
{
    FrameLoop loop;
    AudioMixer& mixer = loop.Service<AudioMixer>();
    auto cd = std::make_shared<NullAudioOutput>(44100, true);
    mixer.SetOutput(cd);
    // Rendering ties the clock to 44100 frames a second, so an output with another rate is refused
    // from here on.
    loop.RunFrame(1.0f);
    EXPECT_EQ(mixer.DspFrames(), 44100);
    EXPECT_THROW(mixer.SetOutput(std::make_shared<NullAudioOutput>(48000)), std::logic_error);
    EXPECT_THROW(mixer.SetOutput(nullptr), std::invalid_argument);
    // The same rate continues the clock without a gap.
    auto next = std::make_shared<NullAudioOutput>(44100, true);
    mixer.SetOutput(next);
    loop.RunFrame(0.5f);
    // 44100 + 22050: the clock runs on, while the new output has received only its own half
    // second.
    EXPECT_EQ(mixer.DspFrames(), 66150);
    EXPECT_EQ(next->CapturedFrames(), 22050);
    EXPECT_EQ(&mixer.Output(), next.get());
}

TEST(AudioMixer, ScheduledStartsAreSampleExact)
{
    struct Case {
        const char* name;
        int64_t start;
        int64_t heard;
    };
    // Rendering is 800 frames a frame; the voice is scheduled before the first.
    const std::vector<Case> cases = {
        {"inside a block", 1234, 1234},
        {"on a block boundary", 1600, 1600},
        {"the first frame", 0, 0},
        {"several frames ahead", 10000, 10000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AudioWorld world;
        AudioVoice voice;
        voice.SetClip(Numbered(100));
        world.mixer.Attach(voice);
        voice.PlayAt(c.start);
        EXPECT_TRUE(voice.IsPlaying()) << "scheduled counts as playing";
        // Renders 16000 frames, enough for the latest start at 10000 and the 100 clip frames after
        // it.
        world.Frames(20);
        if (c.heard > 0) {
            EXPECT_EQ(world.Left(c.heard - 1), 0.0f);
        }
        // Exact comparison works because these multiples of 1/1024 have an exact float form.
        for (int64_t i = 0; i < 100; ++i)
            ASSERT_EQ(world.Left(c.heard + i), float(i + 1) / 1024) << "frame " << i;
        EXPECT_EQ(world.Left(c.heard + 100), 0.0f);
        EXPECT_FALSE(voice.IsPlaying());
    }

    // A start already rendered means the next frame.
    AudioWorld world;
    world.Frames(2);
    AudioVoice voice;
    voice.SetClip(Numbered(10));
    world.mixer.Attach(voice);
    // 1600 frames are already rendered, so frame 5 is past; the clip starts at 1600 from its first
    // frame, with nothing skipped.
    voice.PlayAt(5);
    world.Frame();
    EXPECT_EQ(world.Left(1599), 0.0f);
    EXPECT_EQ(world.Left(1600), 1.0f / 1024);
}

TEST(AudioMixer, LoopFollowsIntroWithoutAGapAndWraps)
{
    AudioWorld world;
    AudioVoice intro;
    AudioVoice loop;
    intro.SetClip(Constant(0.5f, 1000));
    loop.SetClip(Numbered(300));
    loop.SetLoop(true);
    world.mixer.Attach(intro);
    world.mixer.Attach(loop);
    intro.PlayAt(100);
    // The intro fills frames 100 to 1099, so the loop's first frame follows its last directly.
    loop.PlayAt(1100);
    world.Frames(5);
    for (int64_t frame = 0; frame < 4000; ++frame) {
        float expected = frame < 100 ? 0.0f : frame < 1100 ? 0.5f : float((frame - 1100) % 300 + 1) / 1024;
        ASSERT_EQ(world.Left(frame), expected) << "frame " << frame;
    }
    EXPECT_FALSE(intro.IsPlaying());
    EXPECT_TRUE(loop.IsPlaying());
    // After 2900 frames of playing, the loop has wrapped nine times and stands at clip frame 200.
    EXPECT_EQ(loop.PositionFrames(), (4000 - 1100) % 300);
}

TEST(AudioMixer, ChannelsReachBothSides)
{
    AudioWorld world;
    AudioVoice mono;
    AudioVoice stereo;
    mono.SetClip(Constant(0.25f, 2000));
    // Interleaved left and right, so this clip is only two frames long.
    stereo.SetClip(std::make_shared<const AudioClip>(kRate, 2, std::vector<float> {0.125f, -0.5f, 0.125f, -0.5f}));
    world.mixer.Attach(mono);
    world.mixer.Attach(stereo);
    mono.PlayAt(0);
    stereo.PlayAt(0);
    world.Frame();
    // Mono goes to both sides in full: 0.25 + 0.125 on the left and 0.25 - 0.5 on the right. At
    // frame 2 the stereo clip has ended and mono is left alone.
    EXPECT_EQ(world.Left(0), 0.375f);
    EXPECT_EQ(world.Right(0), -0.25f);
    EXPECT_EQ(world.Left(2), 0.25f);
    EXPECT_EQ(world.Right(2), 0.25f);
}

TEST(AudioMixer, VolumeChangesGlideOverARamp)
{
    AudioWorld world;
    AudioVoice voice;
    voice.SetClip(Constant(1.0f, 48000));
    voice.SetVolume(0.8f);
    world.mixer.Attach(voice);
    voice.PlayAt(0);
    world.Frame();
    EXPECT_FLOAT_EQ(world.Left(0), 0.8f) << "a start is not ramped";
    // The glide starts with the next rendered frame, 800, from the old volume. It is linear, so
    // half way through it stands at 0.6, and it reaches 0.4 after RampFrames.
    voice.SetVolume(0.4f);
    world.Frame();
    const int64_t from = 800;
    EXPECT_FLOAT_EQ(world.Left(from), 0.8f);
    EXPECT_NEAR(world.Left(from + AudioVoice::RampFrames / 2), 0.6f, 1e-5);
    for (int64_t i = 1; i < AudioVoice::RampFrames; ++i)
        ASSERT_LT(world.Left(from + i), world.Left(from + i - 1)) << "falls steadily";
    EXPECT_FLOAT_EQ(world.Left(from + AudioVoice::RampFrames), 0.4f);
    EXPECT_FLOAT_EQ(world.Left(1599), 0.4f);

    // Out of range is clamped; a stopped voice takes its volume at once.
    voice.SetVolume(7.0f);
    EXPECT_EQ(voice.Volume(), 1.0f);
    voice.SetVolume(-1.0f);
    EXPECT_EQ(voice.Volume(), 0.0f);
    // Stopping first means nothing is left to glide, so the next start at frame 1600 begins at 0.5
    // at once.
    voice.Stop();
    voice.SetVolume(0.5f);
    voice.PlayAt(world.mixer.DspFrames());
    world.Frame();
    EXPECT_FLOAT_EQ(world.Left(1600), 0.5f);
}

TEST(AudioMixer, OtherRatesAreResampled)
{
    // Pairs of clip rate and output length for 100 clip frames: 100 * 48000 / 24000 = 200, and 50
    // for 96000. For 44100 it is 108.8, so the 109th frame is still heard.
    const std::vector<std::pair<int, int64_t>> cases = {{24000, 200}, {96000, 50}, {44100, 109}};
    for (const auto& [frequency, heardFrames] : cases) {
        SCOPED_TRACE(std::to_string(frequency) + " Hz");
        AudioWorld world;
        AudioVoice voice;
        voice.SetClip(Numbered(100, frequency));
        world.mixer.Attach(voice);
        voice.PlayAt(0);
        world.Frame();
        EXPECT_FALSE(voice.IsPlaying());
        EXPECT_NE(world.Left(heardFrames - 1), 0.0f);
        EXPECT_EQ(world.Left(heardFrames), 0.0f);
        if (frequency == 24000) {
            // Half way between two clip frames, the mean of both.
            EXPECT_FLOAT_EQ(world.Left(0), 1.0f / 1024);
            EXPECT_FLOAT_EQ(world.Left(1), 1.5f / 1024);
            EXPECT_FLOAT_EQ(world.Left(2), 2.0f / 1024);
        }
    }
}

TEST(AudioMixer, PauseKeepsThePlaceAndTheSchedule)
{
    AudioWorld world;
    AudioVoice voice;
    voice.SetClip(Numbered(8000));
    world.mixer.Attach(voice);
    voice.PlayAt(0);
    world.Frame();
    voice.Pause();
    EXPECT_FALSE(voice.IsPlaying());
    EXPECT_EQ(voice.GetState(), AudioVoice::State::Paused);
    world.Frames(2);
    EXPECT_EQ(voice.PositionFrames(), 800);
    EXPECT_EQ(world.Left(1000), 0.0f);
    // Playing goes on at clip frame 800, whose value is 801 / 1024, although two silent world
    // frames have passed in between.
    voice.UnPause();
    world.Frame();
    EXPECT_EQ(world.Left(2400), 801.0f / 1024);

    // Paused before its start, a scheduled voice waits beyond it.
    AudioVoice later;
    later.SetClip(Numbered(10));
    world.mixer.Attach(later);
    // 3200 frames are rendered by now, so this start is still 100 frames ahead when the voice is
    // paused.
    later.PlayAt(3300);
    later.Pause();
    world.Frames(2);
    EXPECT_EQ(later.GetState(), AudioVoice::State::Paused);
    // 4800 frames are rendered and the start at 3300 is past, yet the voice goes back to Scheduled
    // and begins with the next frame.
    later.UnPause();
    EXPECT_EQ(later.GetState(), AudioVoice::State::Scheduled);
    world.Frame();
    EXPECT_EQ(voice.PositionFrames(), 4000);
    // The first voice has played 800 + 3 * 800 = 3200 frames by output frame 4800, so it gives
    // 3201 / 1024 there. The sum is above 1, so the captured mix is not clamped.
    EXPECT_EQ(world.Left(4800), 3201.0f / 1024 + 1.0f / 1024) << "the late start sounds at once";
}

TEST(AudioMixer, VoicesLeaveTheMixWhenTheyGo)
{
    AudioWorld world;
    {
        AudioVoice voice;
        voice.SetClip(Constant(1.0f, 48000));
        world.mixer.Attach(voice);
        voice.PlayAt(0);
        world.Frame();
    }
    // The voice was destroyed in mid-clip, so this frame must render without it: sound ends at
    // frame 799.
    world.Frame();
    EXPECT_EQ(world.Left(799), 1.0f);
    EXPECT_EQ(world.Left(800), 0.0f);

    // A voice outliving its mixer is simply detached.
    AudioVoice survivor;
    {
        FrameLoop loop;
        // The mixer is a service of this loop and goes with it, so it has to clear the voice's
        // link to it on the way out.
        loop.Service<AudioMixer>().Attach(survivor);
        EXPECT_NE(survivor.Mixer(), nullptr);
    }
    EXPECT_EQ(survivor.Mixer(), nullptr);
}

} // namespace
} // namespace engine
