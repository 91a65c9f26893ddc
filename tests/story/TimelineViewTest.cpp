/*
 * Checks that TimelineView plays a loaded sequence, reports its pauses and waits for taps, and
 * that StillView shows render textures. The fixture builds the view by hand and offers two
 * sequence templates through a fake asset map; LoadTimeline makes an instance, and frames of Step
 * seconds carry it to its pause signals. A pause comes out of StoppedObservable, and Resume has to
 * follow before the next one can. The StillView test stands apart and builds its own node.
 */
#include "FakeAssetMap.h"

#include "story/StillView.h"
#include "story/TimelineView.h"

#include "framework/InvisibleGraphic.h"
#include "framework/SignalReactor.h"

#include "engine/anim/PlayableDirector.h"
#include "engine/anim/TimelineAsset.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Node.h"
#include "engine/scene/GameObjectTemplate.h"
#include "engine/ui/PointerDownTrigger.h"
#include "engine/ui/RenderTexture.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

namespace ostrel {
namespace {

// A quarter second is exact in binary, so four frames add up to exactly 1.0 and the paused time
// can be compared for equality.
constexpr float Step = 0.25f;
constexpr const char* SequencePath = "Timelines/Sequence";
constexpr const char* OtherPath = "Timelines/Other";

// A sequence that plays by itself and pauses at 1 s and at 2 s.
std::shared_ptr<engine::GameObjectTemplate> Sequence(const std::string& name)
{
    auto timeline = std::make_shared<engine::TimelineAsset>(name, 3.0);
    timeline->AddSignal(1.0, std::string(Timelines::SignalReactor::PauseSignalName));
    timeline->AddSignal(2.0, std::string(Timelines::SignalReactor::PauseSignalName));
    return std::make_shared<engine::GameObjectTemplate>(
        name, engine::TransformKind::Rect, [timeline](engine::Node& root) {
            auto& director = root.AddComponent<engine::PlayableDirector>(timeline);
            // Loading is enough to start the sequence. The reactor below gets the same director,
            // so that a pause signal stops the timeline that sent it.
            director.SetPlayOnAwake(true);
            root.AddComponent<Timelines::SignalReactor>().SetPlayableDirector(director);
        });
}

class TimelineViewTest : public ::testing::Test {
protected:
    TimelineViewTest()
    {
        engine::Node& node = engine::Node::CreateRect("Timeline");
        view = &node.AddComponent<TimelineView>();
        engine::Node& tap = engine::Node::CreateRect("TapScreen", &node);
        tap.AddComponent<InvisibleGraphic>();
        trigger = &tap.AddComponent<engine::PointerDownTrigger>();
        view->SetTapScreen(tap, *trigger);
        // Hidden to begin with, since WaitForTap is what shows it.
        tap.SetActive(false);
        assets.assets[SequencePath] = Sequence("Sequence");
        assets.assets[OtherPath] = Sequence("Other");
    }

    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
            loop.RunFrame(Step);
    }
    // Calls the trigger directly, past any hit test, so it can be used while the tap screen is
    // hidden.
    void Tap() { trigger->OnPointerDown({}); }

    engine::FrameLoop loop;
    testing::FakeAssetMap assets;
    TimelineView* view = nullptr;
    engine::PointerDownTrigger* trigger = nullptr;
};

TEST_F(TimelineViewTest, EachPauseEndsOneWaitAndResumeRunsToTheNext)
{
    view->LoadTimeline(SequencePath, assets);
    auto first = view->StoppedObservable().FirstAsync();
    // Three frames reach 0.75 s; the fourth reaches the pause at 1.0.
    Frames(3);
    EXPECT_FALSE(first.IsCompleted());
    Frames(1);
    ASSERT_TRUE(first.IsCompleted());
    EXPECT_EQ(view->TimelinePlayer()->State(), engine::DirectorState::Paused);
    EXPECT_DOUBLE_EQ(view->TimelinePlayer()->Time(), 1.0);

    view->Resume();
    // Resume has to clear the pause first. Otherwise this new wait would complete at once on the
    // old one, as a late subscription does in the next test.
    auto second = view->StoppedObservable().FirstAsync();
    Frames(3);
    EXPECT_FALSE(second.IsCompleted());
    Frames(1);
    EXPECT_TRUE(second.IsCompleted());
    EXPECT_DOUBLE_EQ(view->TimelinePlayer()->Time(), 2.0);
}

TEST_F(TimelineViewTest, APauseBeforeTheSubscriptionIsNotMissed)
{
    view->LoadTimeline(SequencePath, assets);
    // Six frames would make 1.5 s, but the sequence has stood at 1.0 since the fourth. A
    // subscription made now completes at once, without another frame.
    Frames(6);
    ASSERT_EQ(view->TimelinePlayer()->State(), engine::DirectorState::Paused);
    auto late = view->StoppedObservable().FirstAsync();
    EXPECT_TRUE(late.IsCompleted());
    // Once resumed, only the next pause counts.
    view->Resume();
    auto next = view->StoppedObservable().FirstAsync();
    EXPECT_FALSE(next.IsCompleted());
    Frames(4);
    EXPECT_TRUE(next.IsCompleted());
}

TEST_F(TimelineViewTest, LoadingAgainDestroysTheSequenceBefore)
{
    view->LoadTimeline(SequencePath, assets);
    // An ObjectPtr turns empty when its node is destroyed, which a plain pointer would not show.
    // The check comes after a frame, so the destruction has taken effect.
    engine::ObjectPtr<engine::Node> before(view->CurrentGo());
    Frames(1);
    view->LoadTimeline(OtherPath, assets);
    Frames(1);
    EXPECT_FALSE(before);
    ASSERT_TRUE(view->CurrentGo());
    EXPECT_EQ(view->CurrentGo()->Name(), "Other");
    EXPECT_EQ(view->GetNode().ChildCount(), 2u) << "the tap screen and the new sequence";
    // The old sequence, a frame ahead, would have paused by now; only the new one's pause counts.
    auto stopped = view->StoppedObservable().FirstAsync();
    // The new sequence has had one frame so far: two more bring it to 0.75 s and the third to 1.0.
    Frames(2);
    EXPECT_FALSE(stopped.IsCompleted());
    Frames(1);
    EXPECT_TRUE(stopped.IsCompleted());
}

TEST_F(TimelineViewTest, AMissingTemplateFailsTheLoad)
{
    EXPECT_THROW(view->LoadTimeline("Timelines/Missing", assets), std::runtime_error);
    EXPECT_EQ(view->CurrentGo(), nullptr);
}

TEST_F(TimelineViewTest, DestroyingRemovesTheSequence)
{
    view->LoadTimeline(SequencePath, assets);
    engine::ObjectPtr<engine::Node> sequence(view->CurrentGo());
    view->DestroyCurrentGo();
    Frames(1);
    EXPECT_FALSE(sequence);
    EXPECT_EQ(view->CurrentGo(), nullptr);
}

TEST_F(TimelineViewTest, WaitForTapIgnoresEarlierTapsAndHidesTheTapScreenAfter)
{
    // Made before the wait exists, this tap must not count for it. The later one completes the
    // wait within the call, with no frame in between.
    Tap();
    auto wait = view->WaitForTap();
    EXPECT_TRUE(view->TapScreen()->ActiveSelf());
    Frames(2);
    EXPECT_FALSE(wait.IsCompleted());
    Tap();
    EXPECT_TRUE(wait.IsCompleted());
    EXPECT_FALSE(view->TapScreen()->ActiveSelf());
    wait.GetResult();
}

TEST_F(TimelineViewTest, AWaitForTapEndsCancelledWhenTheViewGoes)
{
    auto wait = view->WaitForTap();
    // With the view gone no tap could end the wait, so it has to end by itself, and as cancelled.
    engine::Destroy(view->GetNode());
    Frames(1);
    EXPECT_TRUE(wait.IsCanceled());
}

TEST(StillViewTest, ShowsTheLatestTextureAndCatchesTouchesOnlyWhenAsked)
{
    engine::FrameLoop loop;
    engine::Node& node = engine::Node::CreateRect("Still");
    StillView& still = node.AddComponent<StillView>();
    still.SetParts(node.AddComponent<engine::PointerDownTrigger>(), node.AddComponent<engine::RawImage>());
    // Starts hidden, so that Show has to bring the node up by itself.
    node.SetActive(false);
    auto first = std::make_shared<engine::RenderTexture>(4, 4);
    auto second = std::make_shared<engine::RenderTexture>(8, 8);

    still.Show(first);
    EXPECT_TRUE(node.ActiveSelf());
    still.Hide();
    EXPECT_FALSE(node.ActiveSelf());
    still.Show(second);
    EXPECT_TRUE(node.ActiveSelf());
    EXPECT_EQ(still.Still()->GetRenderTexture(), second);

    // Without the raycast target, touches go past the picture to whatever lies beneath.
    still.SetActiveRaycastTarget(false);
    EXPECT_FALSE(still.Still()->RaycastTarget());
    still.SetActiveRaycastTarget(true);
    EXPECT_TRUE(still.Still()->RaycastTarget());

    int clicks = 0;
    auto subscription = still.ClickEvent().Subscribe([&clicks] { ++clicks; });
    // ClickEvent passes on the trigger given to SetParts, so one press makes one click.
    node.GetComponent<engine::PointerDownTrigger>()->OnPointerDown({});
    EXPECT_EQ(clicks, 1);
    subscription->Dispose();
}

} // namespace
} // namespace ostrel
