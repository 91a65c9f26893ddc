/*
 * Drives the story play dialog through a simulated frame loop and checks what a player would get
 * from it: which stream answers a tap, which cameras draw, and what lands in a screenshot file.
 * Each test builds a StoryDialog, which loads the dialog, puts its views into the stage world and
 * records stream events by name. The dialog starts hidden, so Show has to run before taps or
 * drawing can be relied on. Changes to the view settle over frames, which is why the tests run the
 * loop between an order and its check.
 */
#include "StageWorld.h"

#include "story/StoryPlayDialogAssets.h"
#include "story/StoryPlayDialogView.h"
#include "story/TextView.h"

#include "framework/CameraStackingManager.h"

#include "engine/core/Camera.h"
#include "engine/core/Object.h"
#include "engine/core/Screen.h"
#include "engine/io/ReadWholeFile.h"
#include "engine/io/WriteFileAtomically.h"
#include "engine/render/RenderPipeline.h"
#include "engine/serial/Png.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

namespace ostrel {
namespace {

using testing::MakeParagraph;
using testing::StageWorld;

// The story play dialog from its template over the stage world (in place of the world's bare
// stage), initialised with the reading's assets, with what its streams reported and a folder
// for screenshots. Shown, its cameras are stacked on a base camera and draw every frame.
struct StoryDialog {
    // Declared first, so it is built before the base camera is created and is destroyed after all
    // the other members.
    StageWorld world;
    // Set by the constructor once loading completes; the destructor does not release it.
    StoryPlayDialogView* view = nullptr;
    engine::Camera& base = engine::Node::Create("BaseCamera").AddComponent<engine::Camera>();
    // Stream names in the order they fired. TapOver empties the list before each tap.
    std::vector<std::string> events;
    // The process id keeps test programs running side by side out of each other's folder. Dialogs
    // within one process share the name, one after the other.
    std::filesystem::path directory
        = std::filesystem::temp_directory_path() / ("ostrel-story-dialog-" + std::to_string(::getpid()));

    StoryDialog()
    {
        // Small, so the shots stay cheap.
        world.loop.Service<engine::Screen>().SetSize(108, 192);
        std::filesystem::create_directories(directory);
        // Has to come before world.stage is replaced below, because the bare stage is reached
        // through world.Stage().
        engine::Destroy(*world.Stage().GetNode().Parent());
        StoryPlayDialogAssets::Register(*world.templates);
        CameraStackingManager::Instance(world.loop).SwitchBaseCamera(&base);
        // Loading only moves on while frames run, so the result is fetched after the loop has
        // carried it to completion.
        auto loading = StoryPlayDialogView::LoadAsync();
        world.FramesUntil([&] { return loading.IsCompleted(); });
        view = loading.GetResult();
        view->Initialize(*world.assetMap);
        // From here on world.Stage() leads to the dialog's own play view, so the text UI is
        // initialised on that one.
        world.stage = {view->GetStoryPlayView(), nullptr, view->GetTimelineView(), nullptr, nullptr};
        world.Stage().InitializeTextUI();

        // The handlers hold this, so a StoryDialog has to stay where it was built. The name is
        // captured by value because the parameter is gone when the stream fires.
        auto note = [this](engine::Observable<engine::Unit> stream, std::string name) {
            stream.Subscribe([this, name] { events.push_back(name); });
        };
        note(view->AutoButtonEvent(), "auto");
        note(view->MenuPointerDownEvent(), "menu");
        note(view->MenuShareButtonEvent(), "share");
        note(view->TapScreenEvent(), "tap");
        note(view->BackEvent(), "back");
        note(view->StillClickEvent(), "still");
    }
    ~StoryDialog() { std::filesystem::remove_all(directory); }

    // Waits for the appearance to complete before switching the UI on, then gives the animations
    // 20 frames to settle so that taps and alpha values are stable.
    void Show()
    {
        auto appearing = view->AppearAsync();
        world.FramesUntil([&] { return appearing.IsCompleted(); });
        view->SetActiveUi(true);
        world.Frames(20);
    }
    // The path starts below the dialog's root and must exist, since the result is dereferenced
    // directly.
    engine::Node& Find(const std::string& path) const { return *view->GetNode().Find(path); }
    // Taps the middle of the node, whatever is on top there, and returns what reported it.
    std::vector<std::string> TapOver(const std::string& path)
    {
        events.clear();
        world.input.TapAt(engine::InputSimulator::CenterOf(Find(path)));
        world.Frames(2);
        return events;
    }
    // Looks at the two nodes' own active flags. A fade or an inactive ancestor does not change the
    // answer, so this tells apart buttons put away from buttons merely not visible.
    bool MenuAndAutoButtonShown() const
    {
        return view->GetNode().Find("StoryPlayView/UICanvas/Menu")->ActiveSelf()
            && view->GetNode().Find("StoryPlayView/UICanvas/AutoButton")->ActiveSelf();
    }
};

TEST(StoryPlayDialogView, TheTemplateGivesTheDialogItsCamerasAndPutsTheBackAreaAway)
{
    StoryDialog dialog;
    EXPECT_FALSE(dialog.view->GetNode().ActiveSelf()) << "hidden until shown";
    const std::vector<engine::Camera*> cameras = dialog.view->Cameras();
    ASSERT_EQ(cameras.size(), 2u);
    EXPECT_EQ(cameras[0]->GetNode().Name(), "BackgroundCamera");
    EXPECT_EQ(cameras[1]->GetNode().Name(), "Window Camera UI");
    EXPECT_EQ(cameras[1]->GetNode().Parent(), &dialog.view->GetNode());
    EXPECT_FALSE(dialog.Find("StoryPlayView/UICanvas/Back").ActiveSelf());

    dialog.Show();
    const std::vector<engine::Camera*> stack = dialog.base.Stack();
    // Vector equality also compares order: the background camera has to be stacked before the
    // window camera.
    EXPECT_EQ(stack, cameras);
}

// Where a tap over a part of the UI ends up, as the presenter switches the UI.
TEST(StoryPlayDialogView, TheUiTakesTouchesOnlyWhileShownAndTheStageTakesTheRest)
{
    // One way to leave the UI, applied to a shown dialog, with the events expected from a tap over
    // the menu button, the auto button and the text window. For "shown" these are menu, auto and
    // tap; where the buttons take no touches all three become tap.
    struct Case {
        const char* name;
        std::function<void(StoryDialog&)> setUp;
        std::vector<std::string> menu, autoButton, window;
    };
    // Fades through the animator parameter and leaves the nodes' active flags alone, so the case
    // proves that a faded button also lets touches through.
    const auto fadeOut = [](StoryDialog& dialog) {
        dialog.view->CanvasUiAnimator()->SetBool(StoryPlayDialogAssets::ShowParameter, false);
    };
    const std::vector<Case> cases = {
        {"shown", [](StoryDialog&) {}, {"menu"}, {"auto"}, {"tap"}},
        {"faded out", fadeOut, {"tap"}, {"tap"}, {"tap"}},
        {"faded out and back",
            [&](StoryDialog& dialog) {
                fadeOut(dialog);
                // Lets the fade-out run before it is reversed; without these frames the parameter
                // would flip back before the animator had seen it.
                dialog.world.Frames(20);
                dialog.view->CanvasUiAnimator()->SetBool(StoryPlayDialogAssets::ShowParameter, true);
            },
            {"menu"}, {"auto"}, {"tap"}},
        {"switched off", [](StoryDialog& dialog) { dialog.view->SetActiveUi(false); }, {"tap"}, {"tap"}, {"tap"}},
        {"without menu and auto button", [](StoryDialog& dialog) { dialog.view->SetAutoAndMenuButton(false); }, {"tap"},
            {"tap"}, {"tap"}},
        {"under the blind and both covers",
            [](StoryDialog& dialog) {
                // Blind and covers are in place with the covers at full alpha, yet the expected
                // events equal those of the plain shown case: none of them may take a touch.
                dialog.view->SetActiveBlind(true);
                dialog.world.Stage().FadeWithUIView()->CanvasGroup()->SetAlpha(1.0f);
                dialog.world.Stage().FadeWithoutUIView()->CanvasGroup()->SetAlpha(1.0f);
            },
            {"menu"}, {"auto"}, {"tap"}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // A fresh dialog for each case, so no fade or switched-off node carries over to the next.
        StoryDialog dialog;
        dialog.Show();
        test.setUp(dialog);
        dialog.world.Frames(20);
        EXPECT_EQ(dialog.TapOver("StoryPlayView/UICanvas/Menu/MenuButton"), test.menu);
        EXPECT_EQ(dialog.TapOver("StoryPlayView/UICanvas/AutoButton"), test.autoButton);
        EXPECT_EQ(dialog.TapOver("StoryPlayView/UICanvas/TextWindow"), test.window);
    }
}

TEST(StoryPlayDialogView, TheMenuAndAutoButtonFollowThePresentersOrders)
{
    StoryDialog dialog;
    dialog.Show();
    dialog.view->SetIsOpen(true);
    dialog.view->SetIsAuto(true);
    dialog.world.Frames(20);
    EXPECT_EQ(dialog.TapOver("StoryPlayView/UICanvas/Menu/Buttons/ShareButton"), std::vector<std::string> {"share"});
    EXPECT_FLOAT_EQ(
        dialog.Find("StoryPlayView/UICanvas/AutoButton/Lamp").GetComponent<engine::CanvasGroup>()->Alpha(), 1.0f);
    // Closing puts the share button away, so a tap at the same point now falls through to the tap
    // area.
    dialog.view->SetIsOpen(false);
    dialog.world.Frames(20);
    EXPECT_EQ(dialog.TapOver("StoryPlayView/UICanvas/Menu/Buttons/ShareButton"), std::vector<std::string> {"tap"});
}

// What the screen showed when the window camera drew with a capture pending.
struct Capture {
    bool screenShotText = false;
    bool typingText = false;
    bool menuAndAutoButton = false;
    std::string shownText;
};

TEST(StoryPlayDialogView, TheScreenshotShowsTheWholeMessageWithoutTheButtonsAndReplacesAStaleFile)
{
    StoryDialog dialog;
    dialog.Show();
    // Long enough that ten frames of typing cannot finish it, which the assertion below makes sure
    // of.
    const std::string message = "まだ打たれている途中の、とても長いメッセージです。";
    auto paragraph = dialog.world.Show(MakeParagraph({.message = message}));
    dialog.world.Frames(10);
    TextView& text = *dialog.world.Stage().Text();
    ASSERT_NE(text.CurrentText(), message) << "still typing";

    const std::string path = (dialog.directory / "StorySharedImage.png").string();
    // These three bytes are no PNG, so the decoding further down succeeds only if the file was
    // really replaced.
    engine::WriteFileAtomically(path, std::vector<uint8_t> {'o', 'l', 'd'});
    // The shot is written as the window camera finishes, just before this hears of it.
    std::vector<Capture> captures;
    // Whether the file existed at the previous camera end. It starts true so the stale file is not
    // taken for a shot, and is reset once the request has deleted that file. The first window
    // camera end that finds a file then records one Capture and sets it back to true, so later
    // frames add none. A file first seen after another camera leaves the list empty and fails the
    // size check.
    bool written = true;
    auto watch = dialog.world.loop.Service<engine::RenderPipeline>().EndCameraRendering().Subscribe(
        [&](engine::Camera* camera) {
            const bool exists = std::filesystem::exists(path);
            if (camera == dialog.view->Cameras()[1] && exists && !written)
                captures.push_back({text.ScreenShotText()->GetNode().ActiveSelf(), text.Text()->GetNode().ActiveSelf(),
                    dialog.MenuAndAutoButtonShown(), text.ScreenShotText()->GetText()});
            written = exists;
        });

    auto shot = dialog.view->TakeScreenShotAsync(path);
    written = false;
    EXPECT_TRUE(dialog.world.FramesUntil([&] { return shot.IsCompleted(); }, 10));
    // The handler refers to locals of this test and must not outlive them.
    watch->Dispose();
    EXPECT_TRUE(shot.GetResult());
    ASSERT_EQ(captures.size(), 1u);
    EXPECT_TRUE(captures[0].screenShotText);
    EXPECT_FALSE(captures[0].typingText);
    EXPECT_FALSE(captures[0].menuAndAutoButton);
    EXPECT_EQ(captures[0].shownText, message);

    auto image = engine::serial::Png::DecodeRgba8(engine::ReadWholeFile(path, 1 << 20));
    // The size set on the Screen service in StoryDialog's constructor.
    EXPECT_EQ(image.width, 108u);
    EXPECT_EQ(image.height, 192u);
    // Back as it was, the typing going on.
    EXPECT_FALSE(text.ScreenShotText()->GetNode().ActiveSelf());
    EXPECT_TRUE(text.Text()->GetNode().ActiveSelf());
    EXPECT_TRUE(dialog.MenuAndAutoButtonShown());
    EXPECT_FALSE(dialog.Find("StoryPlayView/UICanvas/Back").ActiveSelf());
    EXPECT_FALSE(paragraph.IsCompleted());
    // The message is still being typed, so it is cancelled and given two frames to end before the
    // dialog is torn down.
    dialog.world.paragraphs.Cancel();
    dialog.world.Frames(2);
}

TEST(StoryPlayDialogView, AScreenshotThatNeverComesFailsAfterFiveSecondsAndComesNoLater)
{
    StoryDialog dialog;
    // Never shown: its window camera does not draw.
    dialog.view->GetNode().SetActive(true);
    const std::string path = (dialog.directory / "StorySharedImage.png").string();
    engine::WriteFileAtomically(path, std::vector<uint8_t> {'o', 'l', 'd'});

    const double start = dialog.world.loop.GetTime().UnscaledTimeSinceStart();
    auto shot = dialog.view->TakeScreenShotAsync(path);
    // Checked before any frame has run, so the deletion has to happen inside the call itself.
    EXPECT_FALSE(std::filesystem::exists(path)) << "the stale file goes first";
    // The frame limit has to cover the five seconds: 5 / 400 means a frame of at least 12.5 ms.
    dialog.world.FramesUntil([&] { return shot.IsCompleted(); }, 400);
    const double waited = dialog.world.loop.GetTime().UnscaledTimeSinceStart() - start;
    EXPECT_FALSE(shot.GetResult());
    EXPECT_NEAR(waited, 5.0, 2 * testing::kStageFrame);
    EXPECT_TRUE(dialog.MenuAndAutoButtonShown());

    // Shown at last, the dialog's camera draws; the request is over and leaves no file.
    dialog.Show();
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(StoryPlayDialogView, AScreenshotFailsAtOnceWhenWhatIsAtThePathCannotBeDeleted)
{
    StoryDialog dialog;
    dialog.Show();
    const std::filesystem::path path = dialog.directory / "StorySharedImage.png";
    // A folder with content stands at the path, which a plain file deletion refuses.
    std::filesystem::create_directories(path / "inside");

    auto shot = dialog.view->TakeScreenShotAsync(path.string());
    // No frame runs between the call and this check, so the failure may not wait for the loop.
    ASSERT_TRUE(shot.IsCompleted());
    EXPECT_FALSE(shot.GetResult());
    EXPECT_TRUE(dialog.MenuAndAutoButtonShown());
}

TEST(StoryPlayDialogView, ADialogDestroyedDuringAScreenshotEndsItWithFalse)
{
    // Destroyed before any frame, after one, and a few frames into the wait.
    for (int destroyAfter : {0, 1, 3}) {
        SCOPED_TRACE(destroyAfter);
        StoryDialog dialog;
        // Active but not stacked, so no drawing can complete the shot and it is still pending when
        // the dialog goes.
        dialog.view->GetNode().SetActive(true);
        auto shot = dialog.view->TakeScreenShotAsync((dialog.directory / "shot.png").string());
        dialog.world.Frames(destroyAfter);
        // The view pointer must not be used after this; StoryDialog's destructor touches only the
        // folder.
        engine::Destroy(dialog.view->GetNode());
        dialog.world.FramesUntil([&] { return shot.IsCompleted(); }, 10);
        EXPECT_FALSE(shot.GetResult());
    }
}

} // namespace
} // namespace ostrel
