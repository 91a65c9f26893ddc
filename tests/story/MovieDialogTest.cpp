/*
 * Drives the movie dialog through its life on virtual frames: loading, the opener's own work,
 * playing, the prompt that asks whether to quit, and closing. The fixture opens the dialog in a
 * world with a two-second clip and looks up the video player in the node tree, so the tests
 * observe the same player the dialog controls. Taps and the back key go in through the world's
 * input, and the task returned by the opening tells when the dialog has closed. The scale test
 * builds a world of its own for each screen size.
 */
#include "DialogWorld.h"

#include "story/MovieDialogPresenter.h"
#include "story/MovieDialogView.h"

#include "savedata/SaveData.h"

#include "framework/MessageDialogPresenter.h"

#include "engine/async/FrameAwaitables.h"
#include "engine/core/Screen.h"
#include "engine/ui/InputRouter.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "engine/video/VideoPlayer.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace ostrel {
namespace {

using testing::DialogWorld;

constexpr const char* MoviePath = "MovieDialogView/MovieCanvas/Movie";
constexpr const char* Window = "MessageDialogView/WindowCanvas/Window/";
// Past the message dialog's opening animation.
constexpr int PromptOpened = 15;

// Two seconds of 30 pictures a second.
std::shared_ptr<const engine::VideoClip> ShortMovie()
{
    return std::make_shared<const engine::VideoClip>(std::vector<uint8_t> {}, 2.0, 60);
}

class MovieDialog : public ::testing::Test {
protected:
    void Open(std::optional<LocatorParameters> parameters = std::nullopt)
    {
        opening = world.Open<MovieDialogPresenter>(std::move(parameters));
        // The world's Open returns once the dialog is on the modal stack, which can be before the
        // movie starts. The player is null until the view exists, hence the first half of the
        // test.
        world.FramesUntil([&] { return Player() && Player()->IsPlaying(); });
    }
    engine::VideoPlayer* Player()
    {
        // Looked up afresh on each call, so the result is null when the view is not in the tree.
        engine::Node* root = world.input.Find("MovieDialogView");
        return root ? root->GetComponent<engine::VideoPlayer>() : nullptr;
    }
    bool PromptIsOpen() { return world.Top<MessageDialogPresenter>() != nullptr; }
    std::string PromptText(const std::string& path)
    {
        return world.input.Find(std::string(Window) + path)->GetComponent<engine::Text>()->GetText();
    }
    void TapMovieAndWaitForThePrompt()
    {
        world.input.Tap(MoviePath);
        world.FramesUntil([&] { return PromptIsOpen(); });
        // Lets the opening animation finish before the prompt's texts are read and its buttons
        // tapped.
        world.Frames(PromptOpened);
    }

    // Declared before the task, so it is destroyed after it and the frame loop outlives the
    // opening.
    DialogWorld world {ShortMovie()};
    engine::Task<LocatorParameters> opening;
};

TEST(MovieDialogScale, CoversTheWidthOnScreensTallerThanTheMovie)
{
    struct Case {
        int width;
        int height;
        float scale;
    };
    // The width rule divides by 1920 and the height rule by 1080: 1440 / 1920 is 0.75, and 2160 /
    // 1080 is 2.
    const std::vector<Case> cases = {
        {1080, 1920, 0.5625f}, // portrait: the width rule
        {1920, 1080, 1.0f}, // exactly 16:9 is not taller: the height rule
        {1440, 1080, 0.75f}, // 4:3 landscape is taller: the width rule
        {2400, 1080, 1.0f}, // wider than 16:9: the height rule
        {3840, 2160, 2.0f},
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(MovieDialogView::MovieScale(c.width, c.height), c.scale) << c.width << " x " << c.height;
        DialogWorld world;
        // The size is set before the dialog opens; the movie's node must then carry the scale the
        // bare calculation gave.
        world.loop.Service<engine::Screen>().SetSize(c.width, c.height);
        auto opening = world.Open<MovieDialogPresenter>();
        engine::Node* movie = world.input.Find(MoviePath);
        ASSERT_NE(movie, nullptr);
        EXPECT_FLOAT_EQ(movie->GetTransform().LocalScale().x, c.scale);
        EXPECT_FLOAT_EQ(movie->GetTransform().LocalScale().z, c.scale);
    }
}

TEST_F(MovieDialog, PlaysIntoItsTextureAtTheStoredMusicVolumeAndClosesAtTheEnd)
{
    SaveData::SetBgmVolume(0.6f);
    Open();
    engine::VideoPlayer& player = *Player();
    // The player gets the square of the stored volume: 0.6 x 0.6 = 0.36.
    EXPECT_FLOAT_EQ(player.GetDirectAudioVolume(0), 0.36f);
    auto* image = world.input.Find(MoviePath)->GetComponent<engine::RawImage>();
    ASSERT_NE(image->GetRenderTexture(), nullptr);
    EXPECT_EQ(image->GetRenderTexture(), player.TargetTexture());
    EXPECT_EQ(image->GetRenderTexture()->Width(), 1920);
    EXPECT_EQ(image->GetRenderTexture()->Height(), 1080);
    // Held weakly, so the test does not itself keep the texture alive when its release is checked.
    std::weak_ptr<engine::RenderTexture> texture = image->GetRenderTexture();

    // The end closes it without a prompt.
    world.FramesUntil([&] { return opening.IsCompleted(); }, 200);
    // Two seconds are 120 frames, so the limit of 200 leaves some for closing.
    EXPECT_FALSE(opening.GetResult().Haskey(MessageDialogPresenter::ParameterKeys::Canceled));
    EXPECT_TRUE(world.sounds->played.empty());
    world.Frames(2);
    EXPECT_TRUE(texture.expired()) << "released with the view";
}

TEST_F(MovieDialog, ATapAsksAndContinuingResumesWhereItPaused)
{
    Open();
    // Twenty frames bring the movie to about its tenth picture, so a restart from the beginning
    // would be noticed.
    world.Frames(20);
    TapMovieAndWaitForThePrompt();
    engine::VideoPlayer& player = *Player();
    EXPECT_TRUE(player.IsPaused());
    EXPECT_EQ(world.sounds->played, std::vector<std::string> {"Ok2"});
    EXPECT_EQ(PromptText("Title"), "確認");
    EXPECT_EQ(PromptText("Body"), "ムービーを終了しますか？");
    EXPECT_EQ(PromptText("Buttons/OkButtonCell/OkButton/Label"), "終了する");
    EXPECT_EQ(PromptText("Buttons/CloseButtonCell/CloseButton/Label"), "続きをみる");
    const int64_t paused = player.Frame();
    // Half a second, in which a running movie would move on by some fifteen pictures.
    world.Frames(30);
    EXPECT_EQ(player.Frame(), paused);

    world.input.Tap(std::string(Window) + "Buttons/CloseButtonCell/CloseButton");
    world.FramesUntil([&] { return player.IsPlaying(); });
    EXPECT_EQ(player.Frame(), paused) << "plays on from the paused picture";
    EXPECT_FALSE(opening.IsCompleted());
    // Two frames are one picture at 30 a second.
    world.Frames(2);
    EXPECT_GT(player.Frame(), paused);

    // The back key asks too; quitting closes.
    world.input.PressBack();
    world.FramesUntil([&] { return PromptIsOpen(); });
    world.Frames(PromptOpened);
    EXPECT_TRUE(player.IsPaused());
    world.input.Tap(std::string(Window) + "Buttons/OkButtonCell/OkButton");
    world.FramesUntil([&] { return opening.IsCompleted(); });
    // In order: the tap on the movie, continuing, the back key, and quitting.
    EXPECT_EQ(world.sounds->played, (std::vector<std::string> {"Ok2", "Back", "Ok2", "Ok2"}));
}

TEST_F(MovieDialog, OnlyAPressReleasedOverTheMovieAsks)
{
    Open();
    engine::Vector2 centre = engine::InputSimulator::CenterOf(*world.input.Find(MoviePath));
    auto& queue = world.loop.Service<engine::InputRouter>().Queue();
    // Press and release are queued separately, because a simulated tap would not leave time
    // between them to look.
    queue.PointerDown(centre);
    world.Frames(10);
    EXPECT_FALSE(PromptIsOpen());
    EXPECT_TRUE(Player()->IsPlaying());
    queue.PointerUp(centre);
    world.FramesUntil([&] { return PromptIsOpen(); });
    EXPECT_TRUE(Player()->IsPaused());
}

TEST_F(MovieDialog, RunsTheOpenersWorkAfterLoadingAndBeforeTheMovie)
{
    std::vector<std::string> seen;
    // Open returns only when the movie plays, so by then both entries must be there, the second
    // one 30 frames after the first.
    MovieDialogPresenter::PostLoadAsyncCallback callback = [&]() -> engine::Task<void> {
        engine::VideoPlayer* player = Player();
        seen.push_back(player && !player->IsPlaying() ? "loaded, not playing" : "wrong");
        co_await engine::DelayFrame(world.loop, 30);
        seen.push_back("done");
    };
    LocatorParameters parameters;
    parameters.Add(MovieDialogPresenter::ParameterKeys::PostLoadAsyncCallback, callback);
    Open(std::move(parameters));
    EXPECT_EQ(seen, (std::vector<std::string> {"loaded, not playing", "done"}));
    // Had the movie started along with the work, it would be about half a second in.
    EXPECT_NEAR(Player()->Time(), 0.0, 0.05) << "the movie starts after the work";
}

TEST_F(MovieDialog, AFailingOpenersWorkFailsTheOpening)
{
    MovieDialogPresenter::PostLoadAsyncCallback callback = []() -> engine::Task<void> {
        throw std::runtime_error("the first story could not be read");
        // Never reached, but it makes the lambda a coroutine, so the exception ends up in the task
        // instead of leaving the call.
        co_return;
    };
    LocatorParameters parameters;
    parameters.Add(MovieDialogPresenter::ParameterKeys::PostLoadAsyncCallback, callback);
    // Not the fixture's Open, which would wait for a movie that never plays.
    auto failing = world.Open<MovieDialogPresenter>(std::move(parameters));
    world.FramesUntil([&] { return failing.IsCompleted(); });
    EXPECT_THROW(failing.GetResult(), std::runtime_error);
    world.Frames(2);
    EXPECT_EQ(world.input.Find("MovieDialogView"), nullptr) << "the dialog is disposed";
}

} // namespace
} // namespace ostrel
