/*
 * Drives a ButtonView through the input queue and the frame loop, and checks the order of its
 * events along with its scale and opacity. ButtonStage builds a screen with one button and writes
 * each event down as a word, so a test can compare the whole sequence at once. Pointer input is
 * queued first and takes effect as frames run, so a test queues, runs frames and then looks.
 * Frames have a fixed length, which lets frame counts stand for times.
 */
#include "framework/ButtonView.h"

#include "engine/core/Transform.h"
#include "engine/ui/InputRouter.h"
#include "engine/ui/InputSimulator.h"
#include "engine/ui/UiTestTree.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ostrel {
namespace {

using engine::testing::MakeBox;
using engine::testing::MakeCanvas;

// At this step 18 frames make 0.3 s, the long-press time, and 10 frames about 0.17 s, which stays
// below it.
constexpr float kFrame = 1.0f / 60.0f;

// A button in the middle of the screen with an empty space beside it, and what it reported.
struct ButtonStage {
    // Members are initialised in order and each builds on earlier ones: the loop, then the canvas,
    // the node, the button and its centre.
    engine::FrameLoop loop;
    engine::Canvas& canvas = MakeCanvas("Dialog");
    engine::Image& background = MakeBox("Background", canvas.GetNode(), {0, 0, 1080, 1920});
    // The box starts at 440, 900 and measures 200 by 120, so its centre is 540, 960, the middle of
    // the 1080 by 1920 background.
    engine::Node& node = MakeBox("Ok", canvas.GetNode(), {440, 900, 200, 120}).GetNode();
    ButtonView& button = node.AddComponent<ButtonView>();
    engine::InputQueue& queue = loop.Service<engine::InputRouter>().Queue();
    std::vector<std::string> events;
    engine::Vector2 center = engine::InputSimulator::CenterOf(node);
    engine::Vector2 outside {100, 100};

    // The subscriptions hold this object's address, so a stage must not be copied or moved.
    ButtonStage()
    {
        button.OnPointerDownObservable().Subscribe([this] { events.push_back("down"); });
        button.OnPointerUpObservable().Subscribe([this] { events.push_back("up"); });
        button.OnClickObservable().Subscribe([this] { events.push_back("click"); });
        button.OnClickLongObservable().Subscribe([this] { events.push_back("long"); });
    }
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
            loop.RunFrame(kFrame);
    }
    float Scale() const { return node.GetTransform().LocalScale().x; }
};

TEST(ButtonViewTest, AShortPressReportsDownUpAndClickOnce)
{
    ButtonStage stage;
    stage.queue.PointerDown(stage.center);
    stage.Frames(10);
    EXPECT_FLOAT_EQ(stage.Scale(), 0.94f);
    EXPECT_TRUE(stage.button.IsPointerOn());
    stage.queue.PointerUp(stage.center);
    // Long enough to pass 0.3 s since the press, so the list below also shows that the release
    // called off the long press.
    stage.Frames(30);
    EXPECT_EQ(stage.events, (std::vector<std::string> {"down", "up", "click"}));
    EXPECT_FLOAT_EQ(stage.Scale(), 1.0f);
    EXPECT_FALSE(stage.button.IsPointerOn());
}

TEST(ButtonViewTest, HeldForAThirdOfASecondItReportsALongPressWhileStillShrunk)
{
    ButtonStage stage;
    stage.queue.PointerDown(stage.center);
    stage.Frames(18); // 0.3 s: the 18th frame after the press is the first at or past it
    EXPECT_EQ(stage.events, (std::vector<std::string> {"down"}));
    stage.Frames(1);
    EXPECT_EQ(stage.events, (std::vector<std::string> {"down", "long"}));
    EXPECT_FLOAT_EQ(stage.Scale(), 0.94f);
    stage.queue.PointerUp(stage.center);
    stage.Frames(1);
    // A long press does not use up the release: the click still follows.
    EXPECT_EQ(stage.events, (std::vector<std::string> {"down", "long", "up", "click"}));
}

TEST(ButtonViewTest, DraggingOffLetsGoAndDraggingBackPressesAgain)
{
    ButtonStage stage;
    stage.queue.PointerDown(stage.center);
    stage.Frames(10);
    stage.queue.PointerMove(stage.outside);
    // Neither 10-frame stretch on the button lasts 0.3 s by itself, so the "long" in the final
    // list shows that leaving and coming back does not start the count over.
    stage.Frames(20);
    EXPECT_FALSE(stage.button.IsPointerOn());
    EXPECT_FLOAT_EQ(stage.Scale(), 1.0f);
    // Coming back shrinks the button again but adds no second "down", just as leaving it added no
    // "up".
    stage.queue.PointerMove(stage.center);
    stage.Frames(10);
    EXPECT_TRUE(stage.button.IsPointerOn());
    EXPECT_FLOAT_EQ(stage.Scale(), 0.94f);
    stage.queue.PointerMove(stage.outside);
    stage.queue.PointerUp(stage.outside);
    stage.Frames(1);
    // Released away from it: up, no click. The long press came while it was held.
    EXPECT_EQ(stage.events, (std::vector<std::string> {"down", "long", "up"}));
}

TEST(ButtonViewTest, NotInteractableItShowsAtHalfOpacityAndIgnoresTaps)
{
    ButtonStage stage;
    // The button has no CanvasGroup until it is first switched off. The group then stays, and
    // switching on again only sets its opacity back to 1.
    EXPECT_EQ(stage.node.GetComponent<engine::CanvasGroup>(), nullptr);
    stage.button.SetIsInteractable(false);
    ASSERT_NE(stage.node.GetComponent<engine::CanvasGroup>(), nullptr);
    EXPECT_EQ(stage.node.GetComponent<engine::CanvasGroup>()->Alpha(), 0.5f);
    engine::InputSimulator(stage.loop).TapAt(stage.center);
    stage.Frames(30);
    EXPECT_TRUE(stage.events.empty());
    stage.button.SetIsInteractable(true);
    EXPECT_EQ(stage.node.GetComponent<engine::CanvasGroup>()->Alpha(), 1.0f);
    engine::InputSimulator(stage.loop).TapAt(stage.center);
    stage.Frames(1);
    EXPECT_EQ(stage.events, (std::vector<std::string> {"down", "up", "click"}));
}

TEST(ButtonViewTest, SwitchedOffWhileHeldItSettlesBackAndCallsOffItsLongPress)
{
    ButtonStage stage;
    stage.queue.PointerDown(stage.center);
    stage.Frames(10);
    stage.button.SetIsInteractable(false);
    EXPECT_FALSE(stage.button.IsPointerOn());
    // Runs well past the moment the long press was due. Switching off reports nothing itself, so
    // "down" remains the only event.
    stage.Frames(30);
    EXPECT_FLOAT_EQ(stage.Scale(), 1.0f);
    EXPECT_EQ(stage.events, (std::vector<std::string> {"down"}));
}

TEST(ButtonViewTest, ASubscriberMaySwitchItOffFromThePress)
{
    ButtonStage stage;
    // The switch-off happens while the button is still reporting the press, so the rest of its
    // press handling must not leave a long press waiting.
    stage.button.OnPointerDownObservable().Subscribe([&] { stage.button.SetIsInteractable(false); });
    stage.queue.PointerDown(stage.center);
    stage.Frames(30);
    EXPECT_EQ(stage.events, (std::vector<std::string> {"down"}));
}

TEST(ButtonViewTest, OnClickAsyncCompletesAtTheNextClick)
{
    ButtonStage stage;
    auto click = stage.button.OnClickAsync();
    // Idle frames first, to show that the task waits for a click and does not finish by itself.
    stage.Frames(3);
    EXPECT_FALSE(click.IsCompleted());
    engine::InputSimulator(stage.loop).Tap(stage.node);
    stage.Frames(1);
    EXPECT_TRUE(click.IsSucceeded());
}

TEST(ButtonViewTest, DestroyedMidPressItsTweensEndAndNothingFires)
{
    ButtonStage stage;
    stage.queue.PointerDown(stage.center);
    stage.Frames(2);
    // From here on the stage's node and button references dangle, so only the loop and the
    // recorded events may be used.
    engine::DestroyNow(stage.node);
    // Covers the time at which the long press would have come.
    stage.Frames(30);
    EXPECT_EQ(stage.events, (std::vector<std::string> {"down"}));
}

} // namespace
} // namespace ostrel
