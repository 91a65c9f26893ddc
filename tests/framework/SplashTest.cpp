/*
 * Tests the splash sequence: entries that fade in, show and fade out, react to taps, play sounds
 * or videos, and end by loading the next scene. Most tests build a SplashWorld from a list of
 * entries, call Start once, step fixed frames and read the step, alpha or recorded audio calls.
 * The world publishes the entries as a built-in resource and installs its audio recorder through a
 * static pointer, so it must exist before the splash starts. The last test runs the client's own
 * splash scene with the real audio player instead.
 */
#include "framework/DefaultAudioPlayer.h"
#include "framework/SplashAnimation.h"
#include "framework/SplashScene.h"
#include "framework/SplashSetting.h"

#include "engine/assets/BuiltInResources.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Camera.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Node.h"
#include "engine/core/SceneRegistry.h"
#include "engine/core/Transform.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/SceneManager.h"
#include "engine/services/DeviceInfo.h"
#include "engine/services/MemoryDeviceInfo.h"
#include "engine/ui/InputRouter.h"
#include "engine/ui/Material.h"
#include "engine/video/VideoPlayer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace Splash {
namespace {

// An exact binary fraction, so frame times add up without rounding.
constexpr float Frame = 0.125f;

// Keeps each call as one string in call order, so a single vector comparison checks the order of
// preloads and plays as well as their keys.
class RecordingAudioPlayer final : public ISplashAudioPlayer {
public:
    void Preload(const std::string& key) override { events.push_back("Preload " + key); }
    void Play(const std::string& key) override { events.push_back("Play " + key); }
    void Dispose() override { events.push_back("Dispose"); }

    std::vector<std::string> events;
};

std::shared_ptr<const engine::Texture2D> Picture(int width, int height)
{
    // Four bytes a pixel, all 255, gives opaque white, so a partial alpha read in a test comes
    // from the material's colour and not from the picture. The casts keep the product out of int.
    return std::make_shared<engine::Texture2D>(
        width, height, std::vector<uint8_t>(size_t(width) * size_t(height) * 4, 255));
}

SplashEntry Entry(const std::string& name, float duration, bool fadeIn, bool fadeOut)
{
    // Fields not set here keep their defaults; a test changes them on the returned copy before
    // handing it to a SplashWorld.
    SplashEntry entry;
    entry.Name = name;
    entry.Duration = duration;
    entry.Texture = Picture(4, 4);
    entry.FadeIn = fadeIn;
    entry.FadeOut = fadeOut;
    return entry;
}

// The splash on a loop, with a counted next scene and a recorded audio player.
class SplashWorld {
public:
    explicit SplashWorld(std::vector<SplashEntry> entries)
    {
        auto setting = std::make_shared<SplashSetting>();
        // Must match the name registered below, or the counter would not see the load. Start
        // passes no setting on, so the entries reach the animation through this resource.
        setting->SceneName = "Next";
        setting->Entries = std::move(entries);
        loop.Service<engine::BuiltInResources>().Register<SplashSetting>(SplashSetting::ResourcePath, setting);
        loop.Service<engine::SceneManager>().RegisterScene("Next", [this](engine::Scene&) { ++nextSceneBuilds; });
        SplashAnimation::SetAudioPlayer(&audio);
    }
    // The pointer is static and would outlive the recorder. It is cleared before the members go,
    // and audio, declared after loop, is destroyed first, so the loop is torn down with no player
    // set.
    ~SplashWorld() { SplashAnimation::SetAudioPlayer(nullptr); }

    SplashAnimation& Start()
    {
        camera = &engine::Node::Create("Main Camera").AddComponent<engine::Camera>();
        engine::Node& node = engine::Node::Create("SplashAnimation");
        // Kept across the next scene's load, so that the splash lives through the frames after
        // it: one that asked again would load the next scene again.
        loop.Service<engine::SceneRegistry>().KeepAcrossScenes(node);
        loop.Service<engine::SceneRegistry>().KeepAcrossScenes(camera->GetNode());
        // Inactive while the component is added and given its template and camera, so it becomes
        // active only with both in place. The entry objects exist as soon as this method returns;
        // several tests read them before running a frame.
        node.SetActive(false);
        animation = &node.AddComponent<SplashAnimation>();
        animation->SetEntryTemplate(SplashScene::EntryTemplate());
        animation->SetMainCamera(camera);
        node.SetActive(true);
        return *animation;
    }
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
            loop.RunFrame(Frame);
    }
    void TapAndFrame()
    {
        // The press is handled in the frame below. The release is only queued after it and waits
        // for the next frame, so what a test sees straight after this call is the effect of the
        // press alone.
        loop.Service<engine::InputRouter>().Queue().PointerDown({100.0f, 100.0f});
        loop.RunFrame(Frame);
        loop.Service<engine::InputRouter>().Queue().PointerUp({100.0f, 100.0f});
    }
    // An index beyond the entries throws from at() instead of reading past the end.
    engine::Node& Object(size_t index) const { return *animation->Objects().at(index).Get(); }
    // The entry's alpha, 0 while its renderer is off.
    float Alpha(size_t index) const
    {
        const auto& renderer = *Object(index).GetComponent<engine::MeshRenderer>();
        return renderer.Enabled() ? renderer.GetMaterial()->GetColor().a : 0.0f;
    }

    engine::FrameLoop loop;
    RecordingAudioPlayer audio;
    engine::Camera* camera = nullptr;
    SplashAnimation* animation = nullptr;
    int nextSceneBuilds = 0;
};

TEST(Splash, EntriesFadeInShowAndFadeOutInOrderCarryingLeftoverTimeIntoTheNext)
{
    // A's duration of 0.5 counts only the time between its fades, which add 0.2 each: 0.2 + 0.5 +
    // 0.2 = 0.9 s in all. B has no fades and lasts just its 0.25.
    SplashWorld world({Entry("A", 0.5f, true, true), Entry("B", 0.25f, false, false)});
    world.Start();
    EXPECT_EQ(world.Object(0).Name(), "Splash[A]");
    EXPECT_EQ(world.Object(1).Name(), "Splash[B]");

    struct Expected {
        int step;
        float alphaA;
        float alphaB;
    };
    // Frame n is n/8 s in: A fades in to 0.2, shows to 0.7, fades out to 0.9; B shows to 1.15.
    const std::vector<Expected> expected {
        {0, 0.625f, 0.0f}, // 0.125: fading in
        {0, 1.0f, 0.0f}, // 0.25
        {0, 1.0f, 0.0f}, {0, 1.0f, 0.0f}, {0, 1.0f, 0.0f}, // to 0.625
        {0, 0.75f, 0.0f}, // 0.75: 0.05 into the fade-out
        {0, 0.125f, 0.0f}, // 0.875
        {1, 0.0f, 1.0f}, // 1.0: A is over, B shows the 0.1 s left over
        {1, 0.0f, 1.0f}, // 1.125
    };
    for (size_t frame = 0; frame < expected.size(); ++frame) {
        world.Frames(1);
        EXPECT_EQ(world.animation->Step(), expected[frame].step) << "frame " << frame + 1;
        // The fades are linear: 0.125 / 0.2 = 0.625 on the way in, and at 0.875 s, 1 - 0.175 / 0.2
        // = 0.125 on the way out.
        EXPECT_NEAR(world.Alpha(0), expected[frame].alphaA, 1e-5f) << "frame " << frame + 1;
        EXPECT_NEAR(world.Alpha(1), expected[frame].alphaB, 1e-5f) << "frame " << frame + 1;
    }
    EXPECT_EQ(world.nextSceneBuilds, 0);
    world.Frames(1); // 1.25: B is over; the next scene is asked for
    world.Frames(10);
    EXPECT_EQ(world.nextSceneBuilds, 1) << "the scene after the last entry is loaded once";
    // Neither entry has a sound, so the recorder hears nothing but the disposal, after which the
    // static pointer is null again.
    EXPECT_EQ(world.audio.events, std::vector<std::string> {"Dispose"});
    EXPECT_EQ(SplashAnimation::AudioPlayer(), nullptr);
}

TEST(Splash, SeveralShortEntriesPassInOneLongFrame)
{
    SplashWorld world({Entry("A", 0.25f, false, false), Entry("B", 0.25f, false, false),
        Entry("C", 0.25f, false, false), Entry("D", 1.0f, false, false)});
    world.Start();
    // A, B and C use up 0.75 s of this frame, which leaves D, at index 3, with 0.125 s.
    world.loop.RunFrame(0.875f);
    EXPECT_EQ(world.animation->Step(), 3);
    EXPECT_NEAR(world.animation->TimeInEntry(), 0.125f, 1e-5f);
}

TEST(Splash, TheBackgroundApproachesTheEntrysColourFromTheCamerasDuringTheFadeIn)
{
    SplashEntry entry = Entry("A", 1.0f, true, false);
    entry.Background = engine::Color::White();
    SplashWorld world({entry});
    world.Start();
    world.Frames(1);
    // One frame is 0.125 / 0.2 = 0.625 of the fade-in, so a red that starts at 0 has come that far
    // towards 1. The second frame, at 0.25 s, is past the fade and must give white exactly.
    EXPECT_NEAR(world.camera->BackgroundColor().r, 0.625f, 1e-5f);
    world.Frames(1);
    EXPECT_EQ(world.camera->BackgroundColor(), engine::Color::White());
}

// One tap on entry A, which is followed by a plain entry B, and what is expected of A one frame
// later.
struct SkipCase {
    const char* name;
    bool important;
    float importantSeconds;
    bool fadeOut;
    int framesBeforeTap; // after the start; the entry fades in over the first two
    // What the frame after the tap shows.
    int step;
    float alpha;
};

class SplashSkip : public ::testing::TestWithParam<SkipCase> { };

TEST_P(SplashSkip, FollowsTheEntrysRules)
{
    const SkipCase& skip = GetParam();
    SplashEntry first = Entry("A", 2.0f, true, skip.fadeOut);
    first.Important = skip.important;
    first.ImportantSeconds = skip.importantSeconds;
    SplashWorld world({first, Entry("B", 2.0f, false, false)});
    world.Start();
    // With three frames the tap lands in the frame that ends at 0.5 s, while A is fully shown;
    // with ten, in the one that ends at 1.375 s, past the 1.0 important seconds; with none, in the
    // first frame, at 0.125 s, still inside the fade-in.
    world.Frames(skip.framesBeforeTap);
    world.TapAndFrame();
    // A skip starts the fade-out in the tap's frame, and this frame moves it on by 0.125 s: 1 -
    // 0.125 / 0.2 = 0.375. Without a fade-out B is up already, at step 1, and A's renderer is off.
    // A tap that was ignored leaves A at full alpha.
    world.Frames(1);
    EXPECT_EQ(world.animation->Step(), skip.step);
    EXPECT_NEAR(world.Alpha(0), skip.alpha, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(Taps, SplashSkip,
    ::testing::Values(SkipCase {"SkippableJumpsToItsFadeOut", false, 0.0f, true, 3, 0, 0.375f},
        SkipCase {"WithoutAFadeOutToTheNextEntry", false, 0.0f, false, 3, 1, 0.0f},
        SkipCase {"ImportantIsNotSkipped", true, 0.0f, true, 3, 0, 1.0f},
        SkipCase {"BeforeItsImportantSecondsIsNotSkipped", false, 1.0f, true, 3, 0, 1.0f},
        SkipCase {"FromItsImportantSecondsOnIsSkipped", false, 1.0f, true, 10, 0, 0.375f},
        SkipCase {"DuringTheFadeInIsNotSkipped", false, 0.0f, true, 0, 0, 1.0f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Splash, AnEntrysSoundPlaysWhenItIsShownWithOrWithoutAVideo)
{
    // Fades in to 0.2 s and shows to 0.7 s; the movie then runs to 1.7 s. The first two frames, at
    // 0.125 and 0.25 s, fall on either side of the moment the entry is shown.
    SplashEntry still = Entry("Still", 0.5f, true, false);
    still.Audio = "Se/Still";
    SplashEntry movie = Entry("Movie", 1.0f, false, false);
    movie.Audio = "Se/Movie";
    // A clip of 0.25 s in an entry of 1 s. The last frame run below is at 1.25 s, well after the
    // clip's end and before the entry's, which is where a restart would show.
    movie.Video = std::make_shared<engine::VideoClip>(std::vector<uint8_t> {}, 0.25, 6);
    SplashWorld world({still, movie});
    world.Start();
    EXPECT_EQ(world.audio.events, (std::vector<std::string> {"Preload Se/Still", "Preload Se/Movie"}));
    world.Frames(1); // fading in
    EXPECT_EQ(world.audio.events.size(), 2u);
    world.Frames(1); // shown
    world.Frames(3);
    EXPECT_EQ(world.audio.events, (std::vector<std::string> {"Preload Se/Still", "Preload Se/Movie", "Play Se/Still"}))
        << "the sound of a still entry plays once, as it is shown";
    world.Frames(2); // the movie is shown; its clip is shorter than the entry and ends meanwhile
    world.Frames(3);
    EXPECT_EQ(world.audio.events,
        (std::vector<std::string> {"Preload Se/Still", "Preload Se/Movie", "Play Se/Still", "Play Se/Movie"}))
        << "a video that has ended is not started again, nor its sound";
}

TEST(Splash, ATapSeeksAPlayingVideoToItsLastPictureAndPausesIt)
{
    SplashEntry movie = Entry("Movie", 2.0f, false, true);
    // Longer than the entry, so the clip cannot have ended by itself before the tap. Its 120
    // pictures count from 0, which makes 119 the last.
    movie.Video = std::make_shared<engine::VideoClip>(std::vector<uint8_t> {}, 4.0, 120);
    SplashWorld world({movie});
    world.Start();
    world.Frames(3);
    auto& video = *world.Object(0).GetComponent<engine::VideoPlayer>();
    ASSERT_TRUE(video.IsPlaying());
    world.TapAndFrame();
    // Checked before the release is handled, so the press is enough to pause the video.
    EXPECT_TRUE(video.IsPaused());
    EXPECT_EQ(video.Frame(), 119);
}

TEST(Splash, OnAndroid22OrBelowAVideoEntryShowsItsPictureInstead)
{
    auto device = std::make_shared<engine::MemoryDeviceInfo>();
    device->androidApiLevel = 22;
    // Installed before the splash starts, since the choice between video and picture is already
    // made when Start returns. The device is shared by the process, so the previous one is put
    // back at the end; the checks in between are EXPECTs, which do not leave the test early.
    auto previous = engine::DeviceInfo::Install(device);
    SplashEntry movie = Entry("Movie", 1.0f, false, false);
    movie.Video = std::make_shared<engine::VideoClip>(std::vector<uint8_t> {}, 1.0, 30);
    SplashEntry nothing = Entry("Nothing", 1.0f, false, false);
    nothing.Texture = nullptr;
    nothing.Video = movie.Video;
    SplashWorld world({movie, nothing});
    world.Start();
    EXPECT_FALSE(world.Object(0).GetComponent<engine::VideoPlayer>()->Enabled());
    EXPECT_EQ(world.Object(0).GetComponent<engine::MeshRenderer>()->GetMaterial()->MainTexture(), movie.Texture);
    EXPECT_FALSE(world.Object(1).ActiveSelf()) << "without a texture the entry's object stays hidden";
    engine::DeviceInfo::Install(previous);
}

// A picture's size in pixels with its margins, and the position and scale its object must get in
// view units.
struct SizeCase {
    const char* name;
    int width;
    int height;
    Padding padding;
    engine::Vector3 position;
    engine::Vector3 scale;
};

class SplashSize : public ::testing::TestWithParam<SizeCase> { };

TEST_P(SplashSize, FitsThePictureWithItsMarginsIntoTheView)
{
    SplashEntry entry = Entry("A", 1.0f, false, false);
    entry.Texture = Picture(GetParam().width, GetParam().height);
    entry.Padding = GetParam().padding;
    SplashWorld world({entry});
    world.Start();
    // Picture and margins are scaled together to fit. With a margin of 100 beside a 100 x 100
    // picture, 200 pixels span 5.625 units, or 0.028125 each: the picture is 2.8125 wide, and its
    // centre, 50 pixels off the middle, sits at 1.40625.
    const engine::Transform& transform = world.Object(0).GetTransform();
    EXPECT_EQ(transform.LocalPosition(), GetParam().position);
    EXPECT_EQ(transform.LocalScale(), GetParam().scale);
}

// The default screen is 1080 x 1920: 5.625 units wide in a view 10 high.
INSTANTIATE_TEST_SUITE_P(Pictures, SplashSize,
    ::testing::Values(SizeCase {"WiderThanTheScreenFitsItsWidth", 200, 100, {}, {}, {5.625f, 2.8125f, 1.0f}},
        SizeCase {"TallerFitsTheViewHeight", 100, 400, {}, {}, {2.5f, 10.0f, 1.0f}},
        SizeCase {"AMarginMovesItOffCentre", 100, 100, {100.0f, 0.0f, 0.0f, 0.0f}, {1.40625f, 0.0f, 0.0f},
            {2.8125f, 2.8125f, 1.0f}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Splash, TheClientsSplashPlaysItsChimeAndThenLoadsTheTitleScene)
{
    engine::FrameLoop loop;
    auto& scenes = loop.Service<engine::SceneManager>();
    SplashScene::Register(scenes, loop.Service<engine::BuiltInResources>());
    int titleBuilds = 0;
    scenes.RegisterScene("TitleScene", [&](engine::Scene&) { ++titleBuilds; });
    DefaultAudioPlayer& player = DefaultAudioPlayer::Init(loop);
    // Follows the player without keeping it alive and turns false once it is destroyed, which the
    // last check relies on.
    engine::ObjectPtr<DefaultAudioPlayer> alive(player);
    scenes.LoadSceneAsync(SplashScene::SceneName).Forget();
    bool chimed = false;
    int frames = 0;
    // Stops as soon as the title scene is built; 600 frames, 10 s, only bound the wait if it never
    // is.
    for (; frames < 600 && titleBuilds == 0; ++frames) {
        loop.RunFrame(1.0f / 60.0f);
        // Asked anew each frame, because the sound plays for only part of the run and its source
        // may not exist at first.
        for (auto* source : loop.Service<engine::SceneRegistry>().FindAllActive<engine::AudioSource>())
            chimed = chimed || source->IsPlaying();
    }
    EXPECT_EQ(titleBuilds, 1);
    EXPECT_TRUE(chimed);
    EXPECT_LT(frames, 240) << "the title is up before frame 240";
    // The player is checked one frame after the title is built, not in the same frame.
    loop.RunFrame(1.0f / 60.0f);
    EXPECT_FALSE(alive) << "the audio player is gone with the splash";
}

} // namespace
} // namespace Splash
