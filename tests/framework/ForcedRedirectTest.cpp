/*
 * Checks that a forced redirect takes over whatever the application is doing: open dialogs, a
 * switch in progress, a load step or the start-up itself. The task it returns never completes; the
 * coroutines waiting on it, and those of the work it interrupts, are destroyed while suspended.
 * The tests see this through watched coroutines, which record whether they went on and whether
 * their frame was freed. The expected outcome is freed but not resumed.
 */
#include "FrameworkWorld.h"
#include "StandInScreens.h"

#include "framework/CommonRootPresenter.h"
#include "framework/DialogPresenter.h"
#include "framework/MessageDialogPresenter.h"
#include "framework/RootPresenter.h"

#include "engine/async/FrameAwaitables.h"
#include "engine/core/SceneRegistry.h"

#include <gtest/gtest.h>

#include <deque>

namespace ostrel {
namespace {

using testing::Await;
using testing::FrameworkWorld;

// Lives in a coroutine's frame: tells whether the frame was freed and whether it resumed.
struct FrameWatch {
    // Both flags set means an ordinary end; freed alone means the coroutine was dropped at its
    // await, or left it by an exception.
    bool resumed = false;
    bool freed = false;
    struct Sentinel {
        FrameWatch* watch;
        // Runs when the coroutine's frame goes, whether it ran to its end or was destroyed while
        // suspended.
        ~Sentinel() { watch->freed = true; }
    };
};

// Awaits the task the way a server call awaits the redirect it asked for.
engine::Task<void> AwaitWatched(engine::Task<void> task, FrameWatch& watch)
{
    // Created before the await, so that it already exists in the frame if the coroutine is
    // destroyed there.
    FrameWatch::Sentinel sentinel {&watch};
    co_await std::move(task);
    watch.resumed = true;
}

// The overloads for tasks with a result drop it; what counts is whether the await returned.
engine::Task<void> AwaitWatched(engine::Task<bool> task, FrameWatch& watch)
{
    FrameWatch::Sentinel sentinel {&watch};
    co_await std::move(task);
    watch.resumed = true;
}

engine::Task<void> AwaitWatched(engine::Task<LocatorParameters> task, FrameWatch& watch)
{
    FrameWatch::Sentinel sentinel {&watch};
    co_await std::move(task);
    watch.resumed = true;
}

class ForcedRedirect : public ::testing::Test {
protected:
    // Outlive the world, whose teardown may free the frames they watch.
    FrameWatch& Watch() { return watches.emplace_back(); }

    // Returns with the redirect already begun and its task detached, so tests can check what it
    // does before the next frame.
    void Redirect(FrameWatch& watch)
    {
        AwaitWatched(world.App()->ForceRedirectAsync(CommonRootPresenter::GetLocator<StorySelectPresenter>()), watch)
            .Forget();
    }
    void RunUntilCommonRoot()
    {
        world.FramesUntil([&] { return StandInScreens::Log().Contains("StorySelectPresenter.OnDidAppear"); });
        // The page has appeared by now, but the switch around it may still be ending; two frames
        // let it finish before its state is checked.
        world.Frames(2);
    }

    // A deque keeps references to its elements valid as more are added, and the coroutines hold
    // such references. Members are destroyed in reverse order, so the world goes first.
    std::deque<FrameWatch> watches;
    FrameworkWorld world;
};

TEST_F(ForcedRedirect, EndsBothOpenDialogsSwitchesWithoutAskingAndNeverCompletes)
{
    world.StartOnTitle();
    auto title = std::dynamic_pointer_cast<TitlePresenter>(world.App()->CurrentPresenter());
    FrameWatch& firstDialog = Watch();
    FrameWatch& secondDialog = Watch();
    // The first dialog opens the second from one of its own UI-event tasks.
    AwaitWatched(DialogPresenter::ShowModalAsync<CodeDialogPresenter>(), firstDialog).Forget();
    // The dialog must be on the stack before it is fetched, as the next line locks a weak pointer
    // to it.
    world.FramesUntil([&] { return world.App()->ModalPresenters().size() == 1; });
    auto first = CodeDialogPresenter::Last().lock();
    first->Tap([&]() -> engine::Task<void> {
        return AwaitWatched(DialogPresenter::ShowModalAsync<MessageDialogPresenter>(), secondDialog);
    });
    world.FramesUntil([&] { return world.App()->ModalPresenters().size() == 2; });
    EXPECT_EQ(title->FrozenCount(), 1);
    EXPECT_EQ(first->FrozenCount(), 2) << "its own running task and the dialog above it";

    // Emptied so that the later checks see only what the redirect caused.
    StandInScreens::Log() = {};
    StandInScreens::Knobs().titleMayClose = false; // it is not asked
    FrameWatch& redirect = Watch();
    Redirect(redirect);
    EXPECT_TRUE(world.App()->ModalPresenters().empty()) << "both are taken off the stack at once";
    RunUntilCommonRoot();

    EXPECT_EQ(world.CurrentScreen(), "CommonRootPresenter");
    EXPECT_FALSE(StandInScreens::Log().Contains("TitlePresenter.AskCloseAsync"));
    // The title is not recorded, so the player cannot go back to where the redirect took them
    // from.
    EXPECT_TRUE(world.App()->TransitionHistory().empty());
    EXPECT_FALSE(world.App()->IsExecutingTransition());
    EXPECT_TRUE(title->IsDisposed());
    EXPECT_FALSE(redirect.resumed);
    EXPECT_TRUE(redirect.freed) << "the awaiting work is freed";
    // The dialogs' views went with the old screen's scene: what waited on them is dropped too.
    for (FrameWatch* dialog : {&firstDialog, &secondDialog}) {
        EXPECT_FALSE(dialog->resumed);
        EXPECT_TRUE(dialog->freed);
    }
    EXPECT_TRUE(first->IsDisposed());
    EXPECT_EQ(world.App()->CurrentPresenter()->FrozenCount(), 0);
}

TEST_F(ForcedRedirect, DuringASwitchsLoadStepDisposesItsNewScreenAndCover)
{
    world.StartOnTitle();
    // The interrupted load would take 10 frames and the redirect's own 40, so the first wait runs
    // out while the second load is still going. That overlap is what this test needs.
    StandInScreens::Knobs().titleLoadFrames = 10;
    StandInScreens::Knobs().storySelectLoadFrames = 40;
    FrameWatch& interrupted = Watch();
    AwaitWatched(world.App()->SwitchPresenterAsync(
                     PresenterLocator::OfType<TitlePresenter>(), RootTransitionType::Default, false),
        interrupted)
        .Forget();
    // The first load was the start-up's; the second belongs to the switch about to be interrupted.
    world.FramesUntil([] { return StandInScreens::Log().Count("TitlePresenter.LoadAsync") == 2; });
    world.Frames(3);
    StandInScreens::Log() = {};
    FrameWatch& redirect = Watch();
    Redirect(redirect);
    // No frame has run since the redirect was asked for, so the disposal happened inside that
    // call.
    EXPECT_EQ(StandInScreens::Log().Count("TitlePresenter.Dispose"), 1) << "the interrupted switch's new screen";

    // The interrupted load's own wait ends while the redirect's switch still loads: its frames
    // are freed then, and their stale guard does not free the redirect's.
    world.FramesUntil([&] { return interrupted.freed; });
    EXPECT_FALSE(interrupted.resumed);
    EXPECT_FALSE(StandInScreens::Log().Contains("TitlePresenter.LoadAsync.done")) << "it took no further step";
    EXPECT_TRUE(world.App()->IsExecutingTransition());
    // While the redirect's switch runs, another transition is refused. The refusal is stored in
    // the task and thrown when its result is read.
    engine::Task<bool> other = world.App()->BackAsync();
    EXPECT_THROW(other.GetResult(), std::logic_error);

    RunUntilCommonRoot();
    EXPECT_EQ(world.CurrentScreen(), "CommonRootPresenter");
    EXPECT_FALSE(world.App()->IsExecutingTransition());
    EXPECT_TRUE(world.App()->ModalPresenters().empty()) << "the cut-short load showed no retry dialog";
    EXPECT_FALSE(world.loop.Service<engine::SceneRegistry>().PersistentScene().Find("RootTransition"));
    int titleScenes = 0;
    for (const auto& scene : world.loop.Service<engine::SceneRegistry>().LoadedScenes())
        titleScenes += scene->Name() == "TitleScene";
    EXPECT_EQ(titleScenes, 0) << "no screen of the cut-short switch stays loaded";
}

TEST_F(ForcedRedirect, FromInsideALoadStepStopsThatLoad)
{
    world.StartOnTitle();
    StandInScreens::Knobs().insideTitleLoad = [&]() -> engine::Task<void> {
        StandInScreens::Knobs().insideTitleLoad = nullptr;
        return world.App()->ForceRedirectAsync(CommonRootPresenter::GetLocator<StorySelectPresenter>());
    };
    FrameWatch& interrupted = Watch();
    AwaitWatched(world.App()->SwitchPresenterAsync(
                     PresenterLocator::OfType<TitlePresenter>(), RootTransitionType::Default, false),
        interrupted)
        .Forget();
    RunUntilCommonRoot();
    EXPECT_EQ(world.CurrentScreen(), "CommonRootPresenter");
    // The load step was waiting for the redirect, which never completes, so the load could not go
    // on and its caller was freed with it.
    EXPECT_TRUE(interrupted.freed);
    EXPECT_FALSE(interrupted.resumed);
    EXPECT_FALSE(world.App()->IsExecutingTransition());
}

TEST_F(ForcedRedirect, BeforeTheFirstScreenIsUpReplacesIt)
{
    StandInScreens::Knobs().titleLoadFrames = 20;
    // The scene is loaded directly, without StartOnTitle, so that the redirect can come while the
    // title is still loading and no screen is current.
    world.loop.Service<engine::SceneManager>().LoadSceneAsync(StandInScreens::TitleSceneName).Forget();
    world.FramesUntil([] { return StandInScreens::Log().Contains("TitlePresenter.LoadAsync"); });
    ASSERT_FALSE(world.App()->CurrentPresenter());
    FrameWatch& redirect = Watch();
    Redirect(redirect);
    RunUntilCommonRoot();
    // More than the title's 20 load frames, so a start-up that had survived would have shown
    // itself by now.
    world.Frames(30);
    EXPECT_EQ(world.CurrentScreen(), "CommonRootPresenter");
    EXPECT_FALSE(StandInScreens::Log().Contains("TitlePresenter.OnDidAppear")) << "the start-up took no further step";
    EXPECT_FALSE(world.App()->IsExecutingTransition());
}

TEST_F(ForcedRedirect, ASwitchThePlayerGivesUpOnIsTriedAgainUntilItSucceeds)
{
    world.StartOnTitle();
    StandInScreens::Knobs().storySelectLoadFailures = 2;
    FrameWatch& redirect = Watch();
    Redirect(redirect);
    // Two failures are set, so two dialogs are declined and the third load succeeds, which makes
    // the count of three below.
    for (int attempt = 0; attempt < 2; ++attempt) {
        world.FramesUntil([&] { return world.App()->ModalPresenters().size() == 1; });
        world.Frames(15);
        world.input.PressBack(); // gives up
        // Waits for this dialog to go, so that the next round's count of one means a new dialog.
        world.FramesUntil([&] { return world.App()->ModalPresenters().empty(); });
    }
    RunUntilCommonRoot();
    EXPECT_EQ(world.CurrentScreen(), "CommonRootPresenter");
    EXPECT_EQ(StandInScreens::Log().Count("StorySelectPresenter.LoadAsync"), 3);
    EXPECT_TRUE(redirect.freed);
}

} // namespace
} // namespace ostrel
