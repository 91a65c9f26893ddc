/*
 * Checks how the application replaces one root screen with another: the order of calls, the cover,
 * the history, the guard against a second transition, and the state left by a refused close or a
 * failed load. Switch and Back run a whole transition and return its answer, so checks after them
 * see a settled state. Tests that act midway or expect an exception hold the task and run the
 * frames themselves. The screens are steered by shared knobs, set before the switch that reads
 * them, and they record their calls in a shared log.
 */
#include "FrameworkWorld.h"
#include "StandInScreens.h"

#include "framework/CommonRootPresenter.h"
#include "framework/MessageDialogPresenter.h"
#include "framework/RootPresenter.h"

#include "engine/core/SceneRegistry.h"
#include "engine/rx/Subject.h"

#include <gtest/gtest.h>

namespace ostrel {
namespace {

using testing::Await;
using testing::FrameworkWorld;

class RootSwitch : public ::testing::Test {
protected:
    RootSwitch() { world.StartOnTitle(); }

    // True means the new screen took over; false means the old one stayed, because it refused to
    // close or the player gave up on a failed load.
    bool Switch(const PresenterLocator& locator, bool clearHistory = false)
    {
        return Await(world, world.App()->SwitchPresenterAsync(locator, RootTransitionType::Default, clearHistory));
    }
    bool Back() { return Await(world, world.App()->BackAsync()); }
    // Names run from the oldest entry to the newest, the one Back takes. The current screen is not
    // among them.
    std::vector<std::string> History() const
    {
        std::vector<std::string> names;
        for (const auto& locator : world.App()->TransitionHistory())
            names.push_back(locator.Name.value_or("none"));
        return names;
    }
    // The cover is looked up in the persistent scene because it has to outlast the old screen's
    // scene, which goes during the switch.
    bool CoverIsUp() { return world.loop.Service<engine::SceneRegistry>().PersistentScene().Find("RootTransition"); }

    FrameworkWorld world;
};

TEST_F(RootSwitch, CallsTheScreensInTheOrderOfASwitch)
{
    std::vector<std::string> coverDuringLoad;
    // Samples the cover from inside the new title's load, a moment the test could not observe once
    // Switch has returned.
    StandInScreens::Knobs().insideTitleLoad = [&]() -> engine::Task<void> {
        coverDuringLoad.push_back(CoverIsUp() ? "cover up" : "no cover");
        return engine::Task<void>::CompletedTask();
    };
    // Drops the calls made while the world started, so the list below holds this switch alone.
    StandInScreens::Log() = {};
    // Holding the old presenter lets the test ask whether it was disposed, and keeps its address
    // from being reused by the new one, which would spoil the comparison further down.
    auto old = world.App()->CurrentPresenter();
    ASSERT_TRUE(Switch(PresenterLocator::OfType<TitlePresenter>()));
    // Old and new screen are both titles and log under one name. The old one is asked, disappears
    // and is disposed; the new one loads before that Dispose and appears after it. Keeping the old
    // screen until the load is done is what allows a return to it when the load fails.
    EXPECT_EQ(StandInScreens::Log().Calls(),
        (std::vector<std::string> {"TitlePresenter.AskCloseAsync", "TitlePresenter.DisappearAsync",
            "TitlePresenter.LoadAsync", "TitlePresenter.LoadAsync.done", "TitlePresenter.Dispose",
            "TitlePresenter.AppearAsync", "TitlePresenter.OnDidAppear"}));
    EXPECT_EQ(coverDuringLoad, (std::vector<std::string> {"cover up"}));
    EXPECT_FALSE(CoverIsUp()) << "each switch destroys its cover";
    EXPECT_TRUE(old->IsDisposed());
    EXPECT_NE(world.App()->CurrentPresenter(), old);
    EXPECT_EQ(world.App()->CurrentPresenter()->FrozenCount(), 0);
    EXPECT_FALSE(world.App()->IsExecutingTransition());
    // The old screen's scene went; the new title loaded the scene afresh.
    EXPECT_EQ(world.App()->CurrentPresenter()->View()->Scene().Name(), "TitleScene");
}

struct HistoryStep {
    enum Kind { SwitchToCommonRoot, SwitchToTitle, SwitchToCommonRootClearing, Back, Clear } kind;
};

struct HistoryCase {
    const char* name;
    std::vector<HistoryStep::Kind> steps;
    // Expected entries after the last step, oldest first.
    std::vector<std::string> history;
    const char* current;
};

void PrintTo(const HistoryCase& historyCase, std::ostream* out)
{
    *out << historyCase.name;
}

// Deriving from RootSwitch gives each case a fresh world that stands on the title with an empty
// history.
class HistoryTable : public RootSwitch, public ::testing::WithParamInterface<HistoryCase> { };

TEST_P(HistoryTable, FollowsSwitchesBacksAndClears)
{
    // A step that fails ends the case at once, as the history after it would say nothing about the
    // steps that follow.
    for (HistoryStep::Kind step : GetParam().steps) {
        switch (step) {
        case HistoryStep::SwitchToCommonRoot:
            ASSERT_TRUE(Switch(CommonRootPresenter::GetLocator<StorySelectPresenter>()));
            break;
        case HistoryStep::SwitchToCommonRootClearing:
            ASSERT_TRUE(Switch(CommonRootPresenter::GetLocator<StorySelectPresenter>(), true));
            break;
        case HistoryStep::SwitchToTitle:
            ASSERT_TRUE(Switch(PresenterLocator::OfType<TitlePresenter>()));
            break;
        case HistoryStep::Back:
            ASSERT_TRUE(Back());
            break;
        case HistoryStep::Clear:
            world.App()->ClearTransitionHistory();
            break;
        }
    }
    EXPECT_EQ(History(), GetParam().history);
    EXPECT_EQ(world.CurrentScreen(), GetParam().current);
}

using S = HistoryStep;
// BackWalksTheStack, traced: the first switch records TitlePresenter, the second records
// CommonRootPresenter, and Back takes that newest entry and shows it. The title it leaves is not
// recorded, so TitlePresenter alone remains. A screen may be switched to again while it is already
// in the history.
INSTANTIATE_TEST_SUITE_P(Steps, HistoryTable,
    ::testing::Values(
        HistoryCase {"SwitchRecordsTheScreenLeft", {S::SwitchToCommonRoot}, {"TitlePresenter"}, "CommonRootPresenter"},
        HistoryCase {"SwitchWithClearRecordsNothing", {S::SwitchToCommonRootClearing}, {}, "CommonRootPresenter"},
        HistoryCase {"BackPopsTheEntry", {S::SwitchToCommonRoot, S::Back}, {}, "TitlePresenter"},
        HistoryCase {"TwoSwitchesStack", {S::SwitchToCommonRoot, S::SwitchToTitle},
            {"TitlePresenter", "CommonRootPresenter"}, "TitlePresenter"},
        HistoryCase {"BackWalksTheStack", {S::SwitchToCommonRoot, S::SwitchToTitle, S::Back}, {"TitlePresenter"},
            "CommonRootPresenter"},
        HistoryCase {
            "BackTwiceEmptiesIt", {S::SwitchToCommonRoot, S::SwitchToTitle, S::Back, S::Back}, {}, "TitlePresenter"},
        HistoryCase {"ClearEmptiesIt", {S::SwitchToCommonRoot, S::SwitchToTitle, S::Clear}, {}, "TitlePresenter"}),
    [](const ::testing::TestParamInfo<HistoryCase>& info) { return std::string(info.param.name); });

TEST_F(RootSwitch, BackFromAnEmptyHistoryGoesToTheDefaultPreviousScreen)
{
    // The title names no previous screen: the empty locator cannot be instantiated.
    engine::Task<bool> back = world.App()->BackAsync();
    world.FramesUntil([&] { return back.IsCompleted(); });
    // Written out instead of EXPECT_THROW because the message counts too: the gap between its two
    // spaces is where the empty type name went.
    try {
        back.GetResult();
        FAIL() << "went back";
    } catch (const std::invalid_argument& error) {
        EXPECT_STREQ(error.what(), "Unknown presenter type:  Check PresenterLocator.Type");
    }
    EXPECT_EQ(world.CurrentScreen(), "TitlePresenter");
    EXPECT_EQ(world.App()->CurrentPresenter()->FrozenCount(), 0) << "unfrozen again";
    EXPECT_FALSE(world.App()->IsExecutingTransition()) << "the guard is released on the way out";
}

TEST_F(RootSwitch, OneTransitionAtATime)
{
    // Ten frames of loading keep the first transition running while the others are tried.
    StandInScreens::Knobs().titleLoadFrames = 10;
    engine::Task<bool> first = world.App()->SwitchPresenterAsync(
        PresenterLocator::OfType<TitlePresenter>(), RootTransitionType::Default, false);
    EXPECT_TRUE(world.App()->IsExecutingTransition());
    std::vector<engine::Task<bool>> refused;
    refused.push_back(world.App()->BackAsync());
    refused.push_back(world.App()->SwitchPresenterAsync(
        PresenterLocator::OfType<TitlePresenter>(), RootTransitionType::Default, false));
    for (auto& second : refused) {
        // Refused calls end at once, without a frame in between. GetResult below relies on the
        // task being finished.
        ASSERT_TRUE(second.IsCompleted());
        try {
            second.GetResult();
            FAIL() << "a second transition ran";
        } catch (const std::logic_error& error) {
            EXPECT_STREQ(error.what(), "Cannot switch presenter during another transition.");
        }
    }
    // The refusals must not disturb the first transition or release its guard early.
    EXPECT_TRUE(Await(world, std::move(first)));
    EXPECT_FALSE(world.App()->IsExecutingTransition());
    EXPECT_EQ(History(), (std::vector<std::string> {"TitlePresenter"})) << "the refused ones changed nothing";
}

TEST_F(RootSwitch, AnEventBoundToNavigationSwitches)
{
    engine::Subject<engine::Unit> tapped;
    world.App()->CurrentPresenter()->BindEventToNavigation(
        tapped.AsObservable(), CommonRootPresenter::GetLocator<GalleryPresenter>());
    tapped.OnNext(engine::Unit {});
    // The binding hands out no task to await, so the end of the switch is read from the log.
    world.FramesUntil([&] { return StandInScreens::Log().Contains("GalleryPresenter.OnDidAppear"); });
    EXPECT_EQ(History(), (std::vector<std::string> {"TitlePresenter"})) << "the history is kept";
}

TEST_F(RootSwitch, ARefusedCloseChangesNothing)
{
    StandInScreens::Knobs().titleMayClose = false;
    auto current = world.App()->CurrentPresenter();
    EXPECT_FALSE(Switch(CommonRootPresenter::GetLocator<StorySelectPresenter>()));
    EXPECT_EQ(world.App()->CurrentPresenter(), current);
    // A refused close records nothing, unlike the unknown screen in the next test, whose failure
    // leaves the title's entry behind.
    EXPECT_TRUE(History().empty());
    EXPECT_FALSE(world.App()->IsExecutingTransition());
}

TEST_F(RootSwitch, AnUnknownScreenFailsBeforeAnyTransition)
{
    engine::Task<bool> task
        = world.App()->SwitchPresenterAsync(PresenterLocator("NoSuchPresenter"), RootTransitionType::Default, false);
    // The exception is stored in the task and comes out at GetResult, not at the call.
    world.FramesUntil([&] { return task.IsCompleted(); });
    EXPECT_THROW(task.GetResult(), std::invalid_argument);
    EXPECT_EQ(world.App()->CurrentPresenter()->FrozenCount(), 0);
    EXPECT_FALSE(CoverIsUp());
    EXPECT_EQ(History(), (std::vector<std::string> {"TitlePresenter"})) << "the entry stays";
}

TEST_F(RootSwitch, AFailedLoadThatThePlayerGivesUpOnShowsTheOldScreenAgain)
{
    // One failure is enough to bring up the retry dialog. Its close button gives up on the load,
    // where OK would try again.
    StandInScreens::Knobs().storySelectLoadFailures = 1;
    auto old = world.App()->CurrentPresenter();
    engine::Task<bool> task = world.App()->SwitchPresenterAsync(
        CommonRootPresenter::GetLocator<StorySelectPresenter>(), RootTransitionType::Default, false);
    world.FramesUntil([&] { return world.input.Find("MessageDialogView/WindowCanvas/Window/Buttons") != nullptr; });
    // Lets the dialog finish opening, as it ignores taps until then.
    world.Frames(15);
    world.input.Tap("MessageDialogView/WindowCanvas/Window/Buttons/CloseButtonCell/CloseButton");
    EXPECT_FALSE(Await(world, std::move(task)));
    EXPECT_EQ(world.App()->CurrentPresenter(), old);
    EXPECT_EQ(old->FrozenCount(), 0) << "it takes input again";
    EXPECT_EQ(History(), (std::vector<std::string> {"TitlePresenter"})) << "it gained the old screen's own locator";
    // Once when the world started and once on the return, so a screen must cope with OnDidAppear
    // running again on the same instance.
    EXPECT_EQ(StandInScreens::Log().Count("TitlePresenter.OnDidAppear"), 2);
    // The kept entry names the screen that is already shown, so Back replaces the title with
    // another instance of itself.
    EXPECT_TRUE(Back()) << "going back loads a fresh title";
    EXPECT_NE(world.App()->CurrentPresenter(), old);
}

TEST_F(RootSwitch, RetryingAFailedLoadRunsTheStepAgain)
{
    StandInScreens::Knobs().storySelectLoadFailures = 2;
    engine::Task<bool> task = world.App()->SwitchPresenterAsync(
        CommonRootPresenter::GetLocator<StorySelectPresenter>(), RootTransitionType::Default, false);
    for (int answer = 0; answer < 2; ++answer) {
        world.FramesUntil([&] { return world.App()->ModalPresenters().size() == 1; });
        world.Frames(15);
        world.input.Tap("MessageDialogView/WindowCanvas/Window/Buttons/OkButtonCell/OkButton");
        // Waits until this dialog has left the stack; otherwise the next round could take it for
        // the one that reports the second failure.
        world.FramesUntil([&] { return world.App()->ModalPresenters().empty(); });
    }
    EXPECT_TRUE(Await(world, std::move(task)));
    EXPECT_EQ(world.CurrentScreen(), "CommonRootPresenter");
    // Two failed loads, each answered with OK, and the third that succeeds.
    EXPECT_EQ(StandInScreens::Log().Count("StorySelectPresenter.LoadAsync"), 3);
}

} // namespace
} // namespace ostrel
