/*
 * Checks the stack of modal dialogs over a screen: which presenter is frozen, who gets the back
 * key, which camera depths are handed out, and how a dialog leaves the stack after a normal close,
 * a stale end or a failed opening. Open pushes a dialog and hands back its presenter, and Close
 * ends it through its close subject; freeze counts then show what lies beneath another layer. The
 * last two tests need no dialog and work on cameras directly.
 */
#include "FrameworkWorld.h"
#include "StandInScreens.h"

#include "framework/CameraStackingManager.h"
#include "framework/DialogPresenter.h"
#include "framework/MessageDialogPresenter.h"
#include "framework/MiniLoadingPresenter.h"
#include "framework/RootPresenter.h"
#include "framework/UICamera.h"

#include "engine/core/Camera.h"
#include "engine/core/Object.h"

#include <gtest/gtest.h>

namespace ostrel {
namespace {

using testing::FrameworkWorld;

class ModalStack : public ::testing::Test {
protected:
    ModalStack() { world.StartOnTitle(); }

    // Opens a code dialog over whatever is on top; returns it once it has appeared.
    std::shared_ptr<CodeDialogPresenter> Open()
    {
        // Taken before the new call so that the wait also works over open dialogs: with one on the
        // stack it runs until there are two.
        size_t before = world.App()->ModalPresenters().size();
        openings.push_back(DialogPresenter::ShowModalAsync<CodeDialogPresenter>());
        world.FramesUntil([&] { return world.App()->ModalPresenters().size() == before + 1; });
        // The locked pointer shares ownership, so a test can still pass the presenter to EndModal
        // after it has left the stack.
        return CodeDialogPresenter::Last().lock();
    }
    // The two frames let the closing finish, since callers read freeze counts right after this
    // returns.
    void Close(CodeDialogPresenter& dialog)
    {
        dialog.close.OnNext(engine::Unit {});
        world.Frames(2);
    }
    std::shared_ptr<RootPresenter> Title() const { return world.App()->CurrentPresenter(); }

    FrameworkWorld world;
    // Keeps the tasks of the dialogs alive for the whole test, as nothing here awaits them.
    std::vector<engine::Task<LocatorParameters>> openings;
};

TEST_F(ModalStack, EachDialogFreezesWhatLiesBeneathIt)
{
    auto first = Open();
    EXPECT_EQ(Title()->FrozenCount(), 1);
    EXPECT_EQ(first->FrozenCount(), 0);
    auto second = Open();
    EXPECT_EQ(first->FrozenCount(), 1);
    // Still 1, not 2: a dialog freezes just the layer directly beneath it, and the second one lies
    // on the first.
    EXPECT_EQ(Title()->FrozenCount(), 1);
    Close(*second);
    EXPECT_EQ(first->FrozenCount(), 0) << "closing the second unfreezes the first only";
    EXPECT_EQ(Title()->FrozenCount(), 1);
    Close(*first);
    EXPECT_EQ(Title()->FrozenCount(), 0);
}

TEST_F(ModalStack, TheBackKeyGoesToTheTopDialogElseToTheScreen)
{
    world.input.PressBack();
    world.Frame();
    EXPECT_EQ(StandInScreens::Log().Count("TitlePresenter.OnBackKey"), 1);
    auto first = Open();
    auto second = Open();
    world.input.PressBack();
    world.Frame();
    EXPECT_EQ(StandInScreens::Log().Count("CodeDialogPresenter.OnBackKey"), 1);
    EXPECT_EQ(StandInScreens::Log().Count("TitlePresenter.OnBackKey"), 1);
    Close(*second);
    Close(*first);
    world.input.PressBack();
    world.Frame();
    EXPECT_EQ(StandInScreens::Log().Count("TitlePresenter.OnBackKey"), 2);
}

// Uses a world of its own because the fixture starts the title in its constructor, and the first
// press has to come before that.
TEST(BackKey, APressBeforeTheHandlerExistsDoesNothing)
{
    FrameworkWorld world;
    world.input.PressBack();
    world.StartOnTitle();
    EXPECT_EQ(StandInScreens::Log().Count("TitlePresenter.OnBackKey"), 0);
    world.input.PressBack();
    world.Frame();
    EXPECT_EQ(StandInScreens::Log().Count("TitlePresenter.OnBackKey"), 1) << "each press reaches it once";
}

// Each code dialog has two cameras, and each camera takes one layer, worth a tenth in depth. The
// first dialog gets ModalBase and ModalBase + 1, shown as 10.0 and 10.1; the second continues at
// 10.2 and 10.3, which makes its upper bound ModalBase + 3.
TEST_F(ModalStack, DepthsStackFromTheModalBaseAndStartAgainOnceTheViewsAreGone)
{
    auto depths = [](CodeDialogPresenter& dialog) {
        std::vector<float> cameraDepths;
        for (engine::Camera* camera : dialog.DialogView()->Cameras())
            cameraDepths.push_back(camera->Depth());
        return cameraDepths;
    };
    auto first = Open();
    auto second = Open();
    EXPECT_EQ(depths(*first), (std::vector<float> {10.0f, 10.1f}));
    EXPECT_EQ(depths(*second), (std::vector<float> {10.2f, 10.3f}));
    EXPECT_EQ(second->DialogView()->DepthUpperBound(), LayerDepth::ModalBase + 3);
    Close(*second);
    Close(*first);
    world.Frame(); // the views are destroyed at the end of the frame
    auto again = Open();
    EXPECT_EQ(depths(*again), (std::vector<float> {10.0f, 10.1f}));
    Close(*again);
}

TEST_F(ModalStack, AMiniLoadingOverTwoDialogsDrawsAboveBoth)
{
    auto first = Open();
    auto second = Open();
    // The coroutine reaches its captures through this closure, so the closure has to be a named
    // local that outlives the task.
    auto cover = [&]() -> engine::Task<void> {
        std::shared_ptr<MiniLoadingPresenter> mini = co_await MiniLoadingPresenter::LoadAsync();
        co_await mini->ShowAsync();
        // The two dialogs take up layers up to ModalBase + 3, so the cover lands one above them.
        EXPECT_EQ(mini->View()->DepthUpperBound(), LayerDepth::ModalBase + 4);
        EXPECT_EQ(second->FrozenCount(), 1);
        co_await mini->HideAsync();
        mini->Dispose();
    };
    engine::Task<void> task = cover();
    world.FramesUntil([&] { return task.IsCompleted(); });
    // Rethrows a failure inside the coroutine, which would otherwise go unnoticed.
    task.GetResult();
    EXPECT_EQ(second->FrozenCount(), 0);
    Close(*second);
    Close(*first);
}

TEST_F(ModalStack, ADialogTakesInputFromItsOnDidAppear)
{
    // Dialogs do not take input while they open; one that starts work when it has appeared
    // must still be able to.
    bool ran = false;
    // The callback runs when the dialog exists but has not yet appeared, early enough to install
    // the onDidAppear hook.
    engine::Task<LocatorParameters> opening
        = DialogPresenter::ShowModalAsync<CodeDialogPresenter>(std::nullopt, false, {}, [&] {
              CodeDialogPresenter::Last().lock()->onDidAppear
                  = [&](CodeDialogPresenter& dialog) { dialog.Tap([&] { ran = true; }); };
          });
    // A Tap swallowed by the opening lock would leave ran false, and this wait would not be met.
    world.FramesUntil([&] { return ran; });
    CodeDialogPresenter::Last().lock()->close.OnNext(engine::Unit {});
    world.FramesUntil([&] { return opening.IsCompleted(); });
}

TEST_F(ModalStack, EndingAModalThatIsNoLongerOnTopOrOnTheStack)
{
    auto first = Open();
    auto second = Open();
    // A stale end of the lower one takes it out without touching what the upper one froze.
    world.App()->EndModal(*first);
    // An ASSERT, because back() on an empty stack in the next check would be undefined.
    ASSERT_EQ(world.App()->ModalPresenters().size(), 1u);
    EXPECT_EQ(world.App()->ModalPresenters().back().get(), second.get());
    EXPECT_EQ(Title()->FrozenCount(), 1);
    // Ending one that is not on the stack at all changes nothing.
    world.App()->EndModal(*first);
    EXPECT_EQ(Title()->FrozenCount(), 1);
    // The title now lies directly beneath the second dialog, so closing that one lifts the
    // remaining freeze.
    Close(*second);
    EXPECT_EQ(Title()->FrozenCount(), 0);
    EXPECT_TRUE(world.App()->ModalPresenters().empty());
    world.App()->EndModal(*second);
    EXPECT_EQ(Title()->FrozenCount(), 0);
}

// The throw comes when the dialog is already on the stack and the title frozen. Both must be
// undone, and the caller must still get the exception from the task.
TEST_F(ModalStack, ADialogWhoseOpeningFailsAfterItBeganStillEndsItsModal)
{
    struct Failing final : CodeDialogPresenter {
        void OnDidAppear() override { throw std::runtime_error("appear failed"); }
    };
    engine::Task<LocatorParameters> opening = DialogPresenter::ShowModalAsync<Failing>();
    world.FramesUntil([&] { return opening.IsCompleted(); });
    EXPECT_THROW(opening.GetResult(), std::runtime_error);
    EXPECT_TRUE(world.App()->ModalPresenters().empty());
    EXPECT_EQ(Title()->FrozenCount(), 0);
}

TEST_F(ModalStack, UICameraDepthIsATenthOfItsLayer)
{
    engine::Node& node = engine::Node::Create("Camera");
    engine::Camera& camera = node.AddComponent<engine::Camera>();
    UICamera& uiCamera = node.AddComponent<UICamera>();
    // Adding the component is enough to set the camera's depth from its starting layer, before
    // SetDepth is called.
    EXPECT_FLOAT_EQ(camera.Depth(), 2.0f);
    uiCamera.SetDepth(LayerDepth::TouchEffect);
    EXPECT_FLOAT_EQ(camera.Depth(), 20.0f);
}

TEST_F(ModalStack, TheBaseCameraStackDropsDeadCamerasAndKeepsTransitionCamerasOnTop)
{
    CameraStackingManager& stacking = CameraStackingManager::Instance(world.loop);
    auto overlay = [](const char* name) -> engine::Camera& {
        engine::Camera& camera = engine::Node::Create(name).AddComponent<engine::Camera>();
        camera.SetRenderType(engine::CameraRenderType::Overlay);
        return camera;
    };
    engine::Camera& base = engine::Node::Create("Base").AddComponent<engine::Camera>();
    stacking.SwitchBaseCamera(&base);
    engine::Camera& dialog = overlay("Dialog");
    stacking.AddOverrideCameras({&dialog});
    // Leaves the base camera's stack with a camera that is gone; the next AddOverrideCameras has
    // to drop it, so that just the later one remains.
    engine::DestroyNow(dialog.GetNode());
    engine::Camera& later = overlay("Later");
    stacking.AddOverrideCameras({&later});
    EXPECT_EQ(base.Stack(), (std::vector<engine::Camera*> {&later}));

    engine::Camera& cover = overlay("Cover");
    stacking.BeginTransition({&cover});
    engine::Camera& next = engine::Node::Create("Next").AddComponent<engine::Camera>();
    // Switching the base in mid-transition carries the cover camera over. The "Later" overlay
    // stays behind with the old base.
    stacking.SwitchBaseCamera(&next);
    EXPECT_EQ(next.Stack(), (std::vector<engine::Camera*> {&cover})) << "a running transition stays on top";
    stacking.EndTransition();
    engine::Camera& after = engine::Node::Create("After").AddComponent<engine::Camera>();
    stacking.SwitchBaseCamera(&after);
    EXPECT_TRUE(after.Stack().empty());
    stacking.SwitchBaseCamera(nullptr);
    EXPECT_EQ(stacking.BaseCamera(), &after) << "no camera data keeps the base camera";
}

} // namespace
} // namespace ostrel
