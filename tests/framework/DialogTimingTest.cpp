/*
 * Pins down, in frames, when dialogs appear, when they close and when their callers resume. Each
 * test notes the frame count at a request, runs the world until a condition holds and compares the
 * difference. A dialog normally appears two frames after the request, its template costs one more
 * the first time, and the caller resumes one frame after the close. Freeze counts show whether the
 * screen beneath was blocked and freed again.
 */
#include "FrameworkWorld.h"
#include "StandInScreens.h"

#include "framework/DialogPresenter.h"
#include "framework/LoadingPresenter.h"
#include "framework/MessageDialogPresenter.h"
#include "framework/MiniLoadingPresenter.h"
#include "framework/RootPresenter.h"

#include "engine/async/FrameAwaitables.h"

#include <gtest/gtest.h>

namespace ostrel {
namespace {

using testing::FrameworkWorld;

class DialogTiming : public ::testing::Test {
protected:
    DialogTiming() { world.StartOnTitle(); }

    FrameworkWorld world;
};

TEST_F(DialogTiming, ADialogAppearsTwoFramesAfterItIsAskedForAndItsCallerResumesOneFrameAfterItCloses)
{
    int64_t requested = world.FrameCount();
    int64_t resumed = -1;
    // A lambda coroutine reads its captures from the closure, not from its own frame, so opener
    // must stay alive until the task has ended.
    auto opener = [&]() -> engine::Task<void> {
        co_await DialogPresenter::ShowModalAsync<CodeDialogPresenter>();
        resumed = world.FrameCount();
    };
    engine::Task<void> opening = opener();
    world.FramesUntil([] { return StandInScreens::Log().Contains("CodeDialogPresenter.OnDidAppear"); });
    // Requested in frame N, the dialog starts to load in N+1 and has appeared in N+2.
    EXPECT_EQ(*StandInScreens::Log().FrameOf("CodeDialogPresenter.LoadAsync"), requested + 1);
    EXPECT_EQ(*StandInScreens::Log().FrameOf("CodeDialogPresenter.OnDidAppear"), requested + 2);
    ASSERT_EQ(world.App()->ModalPresenters().size(), 1u);

    world.Frames(3);
    // The locked pointer keeps the dialog alive past its close, so that its disposal can be
    // checked at the end.
    auto dialog = CodeDialogPresenter::Last().lock();
    ASSERT_TRUE(dialog);
    dialog->close.OnNext(engine::Unit {});
    // The frame count is read right after the signal, with no frame in between, so it is the frame
    // of the close itself.
    int64_t closed = world.FrameCount();
    EXPECT_TRUE(world.App()->ModalPresenters().empty()) << "a code view hides at once, so the modal ends in the call";
    world.FramesUntil([&] { return opening.IsCompleted(); });
    EXPECT_EQ(resumed, closed + 1);
    EXPECT_TRUE(dialog->IsDisposed());
}

TEST_F(DialogTiming, AFirstMessageDialogWaitsOneFrameMoreForItsTemplateLaterOnesDoNot)
{
    // The first opening loads the template from the catalog, which always takes a frame;
    // afterwards the template is held and the dialog meets the two frames.
    std::vector<int64_t> shownAfter;
    // Both rounds run in one world, since the second depends on the template the first has loaded:
    // three frames, then two.
    for (int i = 0; i < 2; ++i) {
        int64_t requested = world.FrameCount();
        engine::Task<LocatorParameters> opening = DialogPresenter::ShowModalAsync<MessageDialogPresenter>();
        world.FramesUntil([&] { return !world.App()->ModalPresenters().empty(); });
        shownAfter.push_back(world.FrameCount() - requested);
        world.Frames(15);
        world.input.PressBack();
        world.FramesUntil([&] { return opening.IsCompleted(); });
    }
    EXPECT_EQ(shownAfter, (std::vector<int64_t> {3, 2}));
}

// The communicator's part of a batch: a frame after the first request, the loading dialog
// opens (not awaited) with the batch's subject.
engine::Task<void> OpenLoadingDialog(LoadingPresenter::CloseSubject subject, engine::Task<LocatorParameters>& opening)
{
    // The subject is held by value in the coroutine's frame. The caller's task variable is filled
    // only after this wait, so it must outlive the coroutine and stays invalid until then.
    co_await engine::NextFrame();
    LocatorParameters parameters;
    parameters.Add(LoadingPresenter::ParameterKeys::CloseSubject, subject);
    opening = DialogPresenter::ShowModalAsync<LoadingPresenter>(std::move(parameters));
}

TEST_F(DialogTiming, TheLoadingDialogAppearsThreeFramesAfterTheBatchAndClosesByItselfOneSecondLater)
{
    // Its template is held from an earlier opening, as in a running client.
    auto subject = std::make_shared<engine::Subject<engine::Unit>>();
    engine::Task<LocatorParameters> warmUp;
    OpenLoadingDialog(subject, warmUp).Forget();
    // Validity is tested first because warmUp is assigned a frame later. The limit of 200 leaves
    // room for the dialog to close by itself after about 60 frames.
    world.FramesUntil([&] { return warmUp.IsValid() && warmUp.IsCompleted(); }, 200);

    int64_t firstRequest = world.FrameCount();
    engine::Task<LocatorParameters> opening;
    OpenLoadingDialog(subject, opening).Forget();
    world.FramesUntil([&] { return !world.App()->ModalPresenters().empty(); });
    int64_t appeared = world.FrameCount();
    // One frame for the communicator's wait and two for a dialog whose template is held.
    EXPECT_EQ(appeared, firstRequest + 3);

    EXPECT_FALSE(world.App()->CurrentPresenter()->FrozenCount() == 0) << "the screen beneath is frozen";
    world.FramesUntil([&] { return world.App()->ModalPresenters().empty(); }, 200);
    EXPECT_EQ(world.FrameCount() - appeared, 60) << "one second of frames";
    world.FramesUntil([&] { return opening.IsCompleted(); });
    EXPECT_EQ(world.App()->CurrentPresenter()->FrozenCount(), 0);
}

TEST_F(DialogTiming, ASignalAfterTheLoadingDialogAppearedClosesItThen)
{
    auto subject = std::make_shared<engine::Subject<engine::Unit>>();
    engine::Task<LocatorParameters> opening;
    OpenLoadingDialog(subject, opening).Forget();
    world.FramesUntil([&] { return !world.App()->ModalPresenters().empty(); });
    int64_t appeared = world.FrameCount();
    // The signal closes the dialog within the call instead of after the 60 frames. Timing counts
    // from its appearance, so the template's extra frame does not matter.
    subject->OnNext(engine::Unit {});
    EXPECT_TRUE(world.App()->ModalPresenters().empty());
    world.FramesUntil([&] { return opening.IsCompleted(); });
    EXPECT_EQ(world.FrameCount(), appeared + 1);
}

TEST_F(DialogTiming, TheMiniLoadingShowAndHideTakeTwoFramesAndLeaveTheFreezesAsTheyWere)
{
    auto title = world.App()->CurrentPresenter();
    // The checks are relative to this count: one more while the cover is shown, the same again
    // after it has hidden.
    int32_t before = title->FrozenCount();
    auto run = [&]() -> engine::Task<void> {
        std::shared_ptr<MiniLoadingPresenter> cover = co_await MiniLoadingPresenter::LoadAsync();
        int64_t shown = world.FrameCount();
        co_await cover->ShowAsync();
        EXPECT_EQ(title->FrozenCount(), before + 1);
        co_await cover->HideAsync();
        EXPECT_GE(world.FrameCount() - shown, 2);
        cover->Dispose();
    };
    engine::Task<void> task = run();
    world.FramesUntil([&] { return task.IsCompleted(); });
    // Rethrows whatever the coroutine threw, which would otherwise go unnoticed.
    task.GetResult();
    EXPECT_EQ(title->FrozenCount(), before);
    EXPECT_TRUE(world.App()->ModalPresenters().empty());
}

} // namespace
} // namespace ostrel
