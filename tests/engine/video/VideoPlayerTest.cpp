/*
 * Runs a video player on a simulated loop and checks its clock, picture index, events and sound.
 * VideoWorld sends the mixer's output to a capture and logs the player's events as text, so one
 * list comparison checks both which events came and in what order. Preparing completes inside a
 * later frame; that frame shows picture 0 if a play was asked for, and the time starts to advance
 * with the frame after it. Sound is checked by noting the mixer's DSP position between loop frames
 * and reading captured samples relative to it.
 */
#include "engine/video/VideoPlayer.h"

#include "engine/audio/AudioMixer.h"
#include "engine/audio/NullAudioOutput.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Node.h"
#include "engine/core/ObjectPtr.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace engine {
namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kRate = 48000;
// One loop frame mixes 48000 / 60 = 800 sample frames.
constexpr int64_t kFrameSamples = kRate / 60;

// A loop at 60 frames a second whose mix is captured from DSP frame 0, with a player on a node.
struct VideoWorld {
    FrameLoop loop;
    std::shared_ptr<NullAudioOutput> output = std::make_shared<NullAudioOutput>(kRate, true);
    AudioMixer& mixer = loop.Service<AudioMixer>();
    Node& node = Node::Create("Movie");
    VideoPlayer& player = node.AddComponent<VideoPlayer>();
    std::vector<std::string> events;

    // The handlers keep this pointer, so a world has to stay where it was built.
    VideoWorld()
    {
        mixer.SetOutput(output);
        player.PrepareCompleted().Subscribe([this] { events.push_back("prepared"); });
        player.LoopPointReached().Subscribe([this] { events.push_back("end"); });
        player.FrameReady().Subscribe([this](int64_t frame) { events.push_back("frame " + std::to_string(frame)); });
    }

    void Frame(float dt = kFrame) { loop.RunFrame(dt); }
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
            Frame();
    }
    // The capture interleaves two channels, so the left sample of a frame is at twice its index.
    // Reading a frame that has not been mixed yet throws.
    float Left(int64_t frame) const { return output->Captured().at(size_t(2 * frame)); }
};

// Two seconds of 30 pictures a second.
std::shared_ptr<const VideoClip> TwoSeconds(std::vector<std::shared_ptr<const AudioClip>> audio = {})
{
    // 60 pictures over 2.0 seconds make the 30 a second.
    return std::make_shared<const VideoClip>(std::vector<uint8_t> {1, 2, 3}, 2.0, 60, std::move(audio));
}

// A mono clip holding one value throughout, so a mixed sample shows directly the sum of the
// volumes applied to it.
std::shared_ptr<const AudioClip> Constant(float value, double seconds)
{
    return std::make_shared<const AudioClip>(kRate, 1, std::vector<float>(size_t(seconds * kRate), value));
}

TEST(VideoPlayer, PreparesOnALaterFrameAndPlaysOnTheLoopsTime)
{
    VideoWorld world;
    world.player.SetClip(TwoSeconds());
    world.player.Play();
    // Play on an unprepared player only records the wish. Until a picture is shown the index is
    // -1.
    EXPECT_FALSE(world.player.IsPrepared());
    EXPECT_EQ(world.player.Frame(), -1);
    world.Frame();
    EXPECT_TRUE(world.player.IsPlaying());
    EXPECT_EQ(world.events, (std::vector<std::string> {"prepared", "frame 0"}));
    world.events.clear();

    // Picture n covers [n / 30, (n + 1) / 30) seconds: a new one every second frame.
    struct Step {
        int frames;
        double time;
        int64_t picture;
    };
    // The steps add up: after 1, 2, 60 and 119 frames of playing. The last is 119 / 60 * 30 =
    // 59.5, which is still picture 59.
    for (const Step& step :
        {Step {1, 1.0 / 60, 0}, Step {1, 2.0 / 60, 1}, Step {58, 1.0, 30}, Step {59, 119.0 / 60, 59}}) {
        world.Frames(step.frames);
        EXPECT_NEAR(world.player.Time(), step.time, 1e-6);
        EXPECT_EQ(world.player.Frame(), step.picture) << "at " << step.time << " s";
    }
    EXPECT_TRUE(world.events.back() == "frame 59");
    EXPECT_TRUE(world.player.IsPlaying());

    world.events.clear();
    // The 120th frame reaches the clip's length. The time rests at exactly 2.0, and there is no
    // picture 60 to show, so the end event comes alone.
    world.Frame();
    EXPECT_EQ(world.events, std::vector<std::string> {"end"});
    EXPECT_FALSE(world.player.IsPlaying());
    EXPECT_TRUE(world.player.IsPrepared());
    EXPECT_DOUBLE_EQ(world.player.Time(), 2.0);
    EXPECT_EQ(world.player.Frame(), 59) << "rests on its last picture";
    world.Frames(10);
    EXPECT_EQ(world.events, std::vector<std::string> {"end"}) << "the end is reported once";

    // From the end, Play starts again at once: it is still prepared.
    world.events.clear();
    world.player.Play();
    // Reported from within Play, with no frame run in between.
    EXPECT_EQ(world.events, std::vector<std::string> {"frame 0"});
    EXPECT_EQ(world.player.Time(), 0.0);
}

TEST(VideoPlayer, ALongFrameEndsItOnceAndTimeScaleDoesNotSlowIt)
{
    VideoWorld world;
    // Scaled time stands still for the whole test, so whatever progress the player makes comes
    // from unscaled time.
    world.loop.GetTime().SetTimeScale(0.0f);
    world.player.SetClip(TwoSeconds());
    world.player.Prepare();
    world.Frame();
    world.player.Play();
    world.Frame(0.5f);
    EXPECT_DOUBLE_EQ(world.player.Time(), 0.5) << "unscaled time";
    world.events.clear();
    world.Frame(5.0f);
    // The pictures between 15 and 59 are skipped, not caught up one by one, and the 5.5 seconds
    // are cut to the clip's length.
    EXPECT_EQ(world.events, (std::vector<std::string> {"frame 59", "end"}));
    EXPECT_DOUBLE_EQ(world.player.Time(), 2.0);
}

TEST(VideoPlayer, PauseKeepsThePlaceAndStopGoesBackUnprepared)
{
    VideoWorld world;
    world.player.SetClip(TwoSeconds());
    world.player.Play();
    // One frame to prepare and 30 to play: 30 / 60 = 0.5 seconds, which is picture 15.
    world.Frames(31);
    ASSERT_EQ(world.player.Frame(), 15);
    world.player.Pause();
    EXPECT_TRUE(world.player.IsPaused());
    world.Frames(30);
    EXPECT_NEAR(world.player.Time(), 0.5, 1e-6);
    world.player.Play();
    world.Frames(2);
    // The 30 paused frames count for nothing: 30 + 2 played frames give 32 / 60 seconds, and 30
    // times that is picture 16.
    EXPECT_NEAR(world.player.Time(), 32.0 / 60, 1e-6);
    EXPECT_EQ(world.player.Frame(), 16) << "resumes at the paused picture";

    world.player.Stop();
    EXPECT_FALSE(world.player.IsPrepared());
    EXPECT_EQ(world.player.Time(), 0.0);
    EXPECT_EQ(world.player.Frame(), -1);
    world.events.clear();
    world.player.Play();
    EXPECT_TRUE(world.events.empty()) << "prepares again first";
    world.Frame();
    EXPECT_EQ(world.events, (std::vector<std::string> {"prepared", "frame 0"}));

    // A pause while preparing calls the play off.
    world.player.Stop();
    world.player.Play();
    world.player.Pause();
    // Preparing still runs to its end; only the play that was waiting for it is withdrawn.
    world.Frames(3);
    EXPECT_TRUE(world.player.IsPrepared());
    EXPECT_FALSE(world.player.IsPlaying());
}

TEST(VideoPlayer, AudioTracksSoundAtTheirOwnVolumesAndFollowThePicture)
{
    VideoWorld world;
    // Set before there is a clip: the volume belongs to the player's track number and survives
    // SetClip.
    world.player.SetDirectAudioVolume(0, 0.5f);
    world.player.SetClip(TwoSeconds({Constant(1.0f, 2.0), Constant(1.0f, 2.0)}));
    world.player.SetDirectAudioVolume(1, 0.25f);
    EXPECT_EQ(world.player.GetDirectAudioVolume(0), 0.5f);
    world.player.Play();
    world.Frame(); // prepared: the sound starts with the next frame's mix
    const int64_t start = world.mixer.DspFrames();
    world.Frames(2);
    // The last sample of the preparing frame is silent. From the mark on, both tracks hold 1.0, so
    // the mix is 0.5 + 0.25 = 0.75.
    EXPECT_EQ(world.Left(start - 1), 0.0f);
    EXPECT_FLOAT_EQ(world.Left(start + 10), 0.75f);

    world.player.Pause();
    const int64_t paused = world.mixer.DspFrames();
    world.Frames(2);
    // Read one loop frame after the mark, so the check leaves out the 800 samples mixed right
    // after the pause.
    EXPECT_EQ(world.Left(paused + kFrameSamples), 0.0f) << "silent while paused";
    world.player.Play();
    world.player.SetDirectAudioVolume(0, 2.0f);
    EXPECT_EQ(world.player.GetDirectAudioVolume(0), 1.0f) << "clamped";
    const int64_t resumed = world.mixer.DspFrames();
    world.Frames(2);
    // Track 0 at the clamped 1.0 plus track 1 at 0.25. The sum goes above 1 and the capture keeps
    // it as it is.
    EXPECT_FLOAT_EQ(world.Left(resumed + kFrameSamples), 1.25f) << "a change glides in and then holds";

    world.player.Stop();
    const int64_t stopped = world.mixer.DspFrames();
    world.Frame();
    EXPECT_EQ(world.Left(stopped + 1), 0.0f);

    // The values just outside the valid track numbers, which run from 0 to MaxAudioTracks - 1.
    for (int track : {-1, VideoPlayer::MaxAudioTracks})
        EXPECT_THROW(world.player.SetDirectAudioVolume(track, 1.0f), std::out_of_range) << track;
}

TEST(VideoPlayer, HandlersMayTakeTheirPlayerOver)
{
    {
        // Play again from the end event: the new run is not ended by the event that started it.
        VideoWorld world;
        world.player.SetClip(TwoSeconds());
        world.player.LoopPointReached().Subscribe([&] { world.player.Play(); });
        world.player.Play();
        world.Frame();
        // This frame alone covers the whole clip. The handler restarts the player inside it, and
        // none of the frame's time is carried into the new run, so the time is exactly 0.
        world.Frame(2.0f);
        EXPECT_TRUE(world.player.IsPlaying());
        EXPECT_EQ(world.player.Time(), 0.0);
        EXPECT_EQ(world.events.back(), "frame 0");
    }
    {
        // A pause when preparing completes keeps the asked play from starting.
        VideoWorld world;
        world.player.SetClip(TwoSeconds());
        world.player.PrepareCompleted().Subscribe([&] { world.player.Pause(); });
        world.player.Play();
        world.Frames(2);
        EXPECT_FALSE(world.player.IsPlaying());
        // No picture was shown, since the pause came before the waiting play could start.
        EXPECT_EQ(world.player.Frame(), -1);
    }
    {
        // The end event may destroy the player's node at once.
        VideoWorld world;
        world.player.SetClip(TwoSeconds({Constant(1.0f, 2.0)}));
        world.player.LoopPointReached().Subscribe([&] { DestroyNow(world.node); });
        // Tells afterwards whether the player still exists, which the plain reference in the world
        // cannot do.
        ObjectPtr<VideoPlayer> player(world.player);
        player->Play();
        world.Frame();
        world.Frame(3.0f);
        // One more frame with the player gone, so the loop and the mixer run without it and its
        // sound.
        world.Frame();
        EXPECT_FALSE(player);
    }
}

TEST(VideoPlayer, DisablingStopsAndAnInactivePlayerPreparesOnceActive)
{
    VideoWorld world;
    world.player.SetClip(TwoSeconds());
    world.node.SetActive(false);
    world.player.Prepare();
    // The request is kept while the node is inactive: once active again, one frame completes it
    // without a second Prepare.
    world.Frames(3);
    EXPECT_FALSE(world.player.IsPrepared());
    world.node.SetActive(true);
    world.Frame();
    EXPECT_TRUE(world.player.IsPrepared());

    world.player.Play();
    world.Frames(5);
    // Disabling has the effect of Stop: the time returns to 0 and the player has to prepare again.
    world.player.SetEnabled(false);
    EXPECT_FALSE(world.player.IsPrepared());
    EXPECT_EQ(world.player.Time(), 0.0);
}

TEST(VideoPlayer, AClipOfUnknownLengthNeverEnds)
{
    VideoWorld world;
    // Built from bytes alone, with neither length nor picture count: there is no end to reach and
    // no rate to pick a later picture by, so it stays on picture 0.
    world.player.SetClip(std::make_shared<const VideoClip>(std::vector<uint8_t> {0}));
    world.player.Play();
    world.Frame();
    world.Frame(100.0f);
    EXPECT_TRUE(world.player.IsPlaying());
    EXPECT_EQ(world.player.Frame(), 0);
    EXPECT_EQ(world.events, (std::vector<std::string> {"prepared", "frame 0"}));

    // Without a clip nothing happens.
    world.player.SetClip(nullptr);
    world.player.Play();
    world.Frame();
    EXPECT_FALSE(world.player.IsPrepared());
}

TEST(VideoClip, RefusesImpossibleShapes)
{
    struct Case {
        const char* name;
        double length;
        int64_t frames;
        std::vector<std::shared_ptr<const AudioClip>> audio;
    };
    // Each row breaks one rule and is otherwise valid, so the exception can only come from the
    // named cause. A length of 0 is refused only together with pictures; without them it is
    // accepted.
    const std::vector<Case> cases = {
        {"negative length", -1.0, 0, {}},
        {"infinite length", std::numeric_limits<double>::infinity(), 0, {}},
        {"not a number", std::numeric_limits<double>::quiet_NaN(), 0, {}},
        {"negative frame count", 1.0, -1, {}},
        {"frames without a length", 0.0, 10, {}},
        {"a null audio track", 1.0, 10, {nullptr}},
    };
    for (const Case& c : cases)
        EXPECT_THROW(VideoClip({}, c.length, c.frames, c.audio), std::invalid_argument) << c.name;
    EXPECT_DOUBLE_EQ(VideoClip({}, 2.0, 60).FrameRate(), 30.0);
}

} // namespace
} // namespace engine
