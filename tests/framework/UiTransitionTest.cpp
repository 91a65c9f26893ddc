#include "FrameworkWorld.h"
#include "StandInScreens.h"

#include "framework/CameraStackingManager.h"
#include "framework/CommonRootPresenter.h"
#include "framework/DialogPresenter.h"
#include "framework/RootPresenter.h"
#include "framework/UiTransitionPresenter.h"

#include "engine/async/FrameAwaitables.h"
#include "engine/core/Camera.h"
#include "engine/core/SceneRegistry.h"
#include "engine/ui/CanvasGroup.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace ostrel {
namespace {

using testing::FrameworkWorld;

class UiTransition : public ::testing::Test {
protected:
    UiTransition() { world.StartOnTitle(); }

    // The cover's opacity, or -1 when there is no cover.
    float Cover()
    {
        // The cover lives in the persistent scene, so it is still found after a root switch has
        // replaced the title's scene.
        engine::Node* canvas
            = world.loop.Service<engine::SceneRegistry>().PersistentScene().Find("UITransitionView/Canvas");
        if (!canvas)
            return -1.0f;
        // An inactive canvas is not drawn whatever its group's alpha says, so it counts as 0. That
        // stays distinct from -1, where the cover does not exist at all.
        if (!canvas->ActiveInHierarchy())
            return 0.0f;
        return canvas->GetComponent<engine::CanvasGroup>()->Alpha();
    }
    // Waits without reading the result. The tests call GetResult themselves, which rethrows if the
    // task failed.
    template <class T> void Finish(engine::Task<T>& task)
    {
        world.FramesUntil([&] { return task.IsCompleted(); });
    }

    FrameworkWorld world;
};

TEST_F(UiTransition, ADialogLoadsBehindTheBlackCoverAndAppearsOnceItHasGone)
{
    std::vector<float> coverAtPrevLoad;
    std::vector<float> coverAtAppear;
    auto appeared = [&](CodeDialogPresenter&) { coverAtAppear.push_back(Cover()); };
    // The first callback samples the cover before the dialog is loaded. The second runs once
    // Last() refers to the new dialog and hooks its appearance, which comes later still.
    engine::Task<LocatorParameters> opening = DialogPresenter::ShowModalAsync<CodeDialogPresenter>(
        std::nullopt, true, [&] { coverAtPrevLoad.push_back(Cover()); },
        [&] { CodeDialogPresenter::Last().lock()->onDidAppear = appeared; });
    world.FramesUntil([&] { return !coverAtAppear.empty(); });
    EXPECT_EQ(coverAtPrevLoad, (std::vector<float> {1.0f})) << "the cover had faded in fully";
    EXPECT_EQ(coverAtAppear, (std::vector<float> {-1.0f})) << "and was gone when the dialog appeared";
    CodeDialogPresenter::Last().lock()->close.OnNext(engine::Unit {});
    Finish(opening);
    opening.GetResult();
}

TEST_F(UiTransition, TheBackKeyChangesNothingWhileTheTaskRuns)
{
    // The test holds the task open through this source, so the cover stays up until TrySetResult.
    engine::TaskCompletionSource<void> work;
    auto task = [&work] { return work.Task(); };
    engine::Task<void> transition = UiTransitionPresenter::TransitionAsync(task);
    // Thirty frames are enough for the fade-in to end, so the back key is pressed on a fully black
    // cover.
    world.Frames(30);
    EXPECT_FLOAT_EQ(Cover(), 1.0f);
    world.input.PressBack();
    world.Frames(2);
    EXPECT_FALSE(transition.IsCompleted());
    EXPECT_EQ(StandInScreens::Log().Count("TitlePresenter.OnBackKey"), 0) << "the cover is the top modal";
    work.TrySetResult();
    Finish(transition);
    transition.GetResult();
    EXPECT_EQ(Cover(), -1.0f);
    EXPECT_EQ(world.App()->CurrentPresenter()->FrozenCount(), 0);
}

TEST_F(UiTransition, ATaskThatFailsOrEndsAtOnceStillLetsTheCoverGo)
{
    struct Case {
        const char* name;
        std::function<engine::Task<void>()> task;
        bool fails;
    };
    // The first task has no co_await, so it is an ordinary function that throws out of the call
    // itself. The second is a coroutine whose task fails a frame later. All cases share one world,
    // so leftovers from one would show up in the next.
    for (const Case& run :
        {Case {"throws", []() -> engine::Task<void> { throw std::runtime_error("task failed"); }, true},
            Case {"throws later",
                []() -> engine::Task<void> {
                    co_await engine::NextFrame();
                    throw std::runtime_error("task failed");
                },
                true},
            Case {"ends at once", [] { return engine::Task<void>::CompletedTask(); }, false}}) {
        engine::Task<void> transition = UiTransitionPresenter::TransitionAsync(run.task);
        world.FramesUntil([&] { return transition.IsCompleted(); }, 200);
        if (run.fails)
            EXPECT_THROW(transition.GetResult(), std::runtime_error) << run.name;
        else
            EXPECT_NO_THROW(transition.GetResult()) << run.name;
        EXPECT_EQ(Cover(), -1.0f) << run.name;
        EXPECT_TRUE(world.App()->ModalPresenters().empty()) << run.name;
        EXPECT_EQ(world.App()->CurrentPresenter()->FrozenCount(), 0) << run.name;
        // The transition is over: a new base camera gets no transition cameras.
        engine::Camera& base = engine::Node::Create("Base").AddComponent<engine::Camera>();
        // While a transition runs, its cameras are stacked on the current base camera. An empty
        // stack on a fresh base shows that the manager has let them go.
        CameraStackingManager::Instance(world.loop).SwitchBaseCamera(&base);
        EXPECT_TRUE(base.Stack().empty()) << run.name;
        world.Frame();
    }
}

TEST_F(UiTransition, ARootSwitchRunsEntirelyBehindTheCover)
{
    std::vector<float> coverDuringSwitch;
    // Set after the world has started on the title, so it sees just the load made by the switch
    // and records a single sample. It returns a completed task and adds no wait.
    StandInScreens::Knobs().insideTitleLoad = [&] {
        coverDuringSwitch.push_back(Cover());
        return engine::Task<void>::CompletedTask();
    };
    auto application = world.App();
    auto task = [application]() -> engine::Task<void> {
        co_await application->SwitchPresenterAsync(
            PresenterLocator::OfType<TitlePresenter>(), RootTransitionType::Default, false);
    };
    // Holding the old presenter keeps it alive after the switch, so its disposal can be checked.
    auto old = world.App()->CurrentPresenter();
    engine::Task<void> transition = UiTransitionPresenter::TransitionAsync(task);
    // The first OnDidAppear came from the start-up, so the second belongs to the new title.
    world.FramesUntil([&] { return StandInScreens::Log().Count("TitlePresenter.OnDidAppear") == 2; });
    EXPECT_FLOAT_EQ(Cover(), 1.0f) << "still black over the new screen";
    // The cover's cameras sit on the new screen's base camera.
    engine::Camera* base = CameraStackingManager::Instance(world.loop).BaseCamera();
    ASSERT_TRUE(base);
    EXPECT_EQ(base->Stack().size(), 2u);
    Finish(transition);
    transition.GetResult();
    EXPECT_EQ(coverDuringSwitch, (std::vector<float> {1.0f}));
    EXPECT_TRUE(old->IsDisposed());
    EXPECT_EQ(Cover(), -1.0f);
}

// A forced redirect abandons the flow that asked for it, so the co_await does not resume and the
// transition's own task stays open. The cover must therefore be removed without relying on the
// task to end.
TEST_F(UiTransition, ATaskCutShortByARedirectLetsTheCoverGoAndNeverCompletes)
{
    auto application = world.App();
    auto task = [application]() -> engine::Task<void> {
        co_await engine::DelayFrame(5);
        co_await application->ForceRedirectAsync(CommonRootPresenter::GetLocator<StorySelectPresenter>());
    };
    engine::Task<void> transition = UiTransitionPresenter::TransitionAsync(task);
    world.FramesUntil([&] { return StandInScreens::Log().Contains("StorySelectPresenter.OnDidAppear"); });
    world.FramesUntil([&] { return Cover() == -1.0f; }, 120);
    // Further frames give a late completion the chance to show itself before the check.
    world.Frames(5);
    EXPECT_FALSE(transition.IsCompleted());
    EXPECT_TRUE(world.App()->ModalPresenters().empty());
    EXPECT_EQ(world.App()->CurrentPresenter()->FrozenCount(), 0);
}

} // namespace
} // namespace ostrel
