/*
 * Exercises the menu and the auto button on a bare canvas, without the dialog or a presenter.
 * MenuStage builds both over a stage area and records which of them reported a tap, so a touch
 * that passes through shows up as "stage". The tests give the orders a presenter would give, then
 * read animator states, active flags and the lamp's alpha. States are mostly checked straight
 * after the order, while visible results are checked after some frames.
 */
#include "story/StoryPlayMenuView.h"
#include "story/StoryPlayAutoButtonView.h"
#include "story/StoryPlayDialogAssets.h"

#include "engine/anim/Animator.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/InputSimulator.h"
#include "engine/ui/PointerDownTrigger.h"
#include "engine/ui/UiTestTree.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace ostrel {
namespace {

// Seconds per frame: 20 frames make a third of a second, 30 make half a second.
constexpr float kFrame = 1.0f / 60.0f;

// The menu and the auto button over a full-screen stage area, and what each reported.
struct MenuStage {
    // The order of these members matters, as later initialisers use earlier ones: input needs the
    // loop, and the boxes need the canvas.
    engine::FrameLoop loop;
    engine::InputSimulator input {loop};
    engine::Canvas& canvas = engine::testing::MakeCanvas("Dialog");
    // Built before the menu and the auto button and covering the whole canvas, so it receives the
    // touches they do not take.
    engine::Image& stageArea = engine::testing::MakeBox("Stage", canvas.GetNode(), {0, 0, 1080, 1920});
    StoryPlayMenuView& menu = StoryPlayDialogAssets::BuildMenu(canvas.GetNode());
    StoryPlayAutoButtonView& autoButton = StoryPlayDialogAssets::BuildAutoButton(canvas.GetNode());
    std::vector<std::string> events;

    MenuStage()
    {
        stageArea.GetNode().AddComponent<engine::PointerDownTrigger>().OnPointerDownAsObservable().Subscribe(
            [this](const engine::PointerEventData&) { events.push_back("stage"); });
        // The handlers keep this, so a MenuStage must not be moved or copied once built.
        auto note = [this](engine::Observable<engine::Unit> stream, std::string name) {
            stream.Subscribe([this, name] { events.push_back(name); });
        };
        note(menu.PointerDownEvent(), "menu");
        note(menu.ShareButtonEvent(), "share");
        note(menu.SkipButtonEvent(), "skip");
        note(menu.SettingButtonEvent(), "setting");
        note(menu.LogButtonEvent(), "log");
        note(menu.HideUiButtonEvent(), "hideUi");
        note(autoButton.PointerDownEvent(), "auto");
        Frames(2);
    }
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
            loop.RunFrame(kFrame);
    }
    // Taps the node's centre, whatever is on top there, and returns what reported it.
    std::vector<std::string> TapOver(const std::string& path)
    {
        engine::Node* node = input.Find(path);
        EXPECT_NE(node, nullptr) << path;
        // Cleared even when the node was not found, so a wrong path returns an empty list and not
        // the events of an earlier tap.
        events.clear();
        if (node)
            input.TapAt(engine::InputSimulator::CenterOf(*node));
        Frames(2);
        return events;
    }
    // Reads layer 0 of the animator on the node itself; the menu and the auto button each have
    // their own, so the caller says which one.
    bool IsState(engine::Node& node, std::string_view state) const
    {
        return node.GetComponent<engine::Animator>()->GetCurrentAnimatorStateInfo(0).IsName(state);
    }
    engine::Node& Buttons() const { return *menu.GetNode().Find("Buttons"); }
};

TEST(StoryPlayMenuView, TheTemplateGivesEveryPart)
{
    MenuStage stage;
    EXPECT_TRUE(stage.menu.HasAllParts());
    EXPECT_TRUE(stage.autoButton.HasAllParts());
}

TEST(StoryPlayMenuView, ItsButtonsTakeTouchesOnlyWhileOpen)
{
    MenuStage stage;
    // Paired by index with the streams below: tapping buttons[0], "ShareButton", must report
    // streams[0], "share", and nothing else.
    const std::vector<std::string> buttons
        = {"ShareButton", "SkipButton", "SettingButton", "LogButton", "HideUiButton"};
    const std::vector<std::string> streams = {"share", "skip", "setting", "log", "hideUi"};
    EXPECT_EQ(stage.TapOver("Dialog/Menu/MenuButton"), std::vector<std::string> {"menu"});
    EXPECT_FALSE(stage.menu.IsOpen()) << "the toggle only reports; the presenter opens the menu";

    // Closed, the buttons are gone and a touch there reaches the stage.
    EXPECT_FALSE(stage.Buttons().ActiveSelf());
    stage.menu.SetIsOpen(true);
    // Checked before any frame runs: the order has to switch the state at once. The frames after
    // it let the opening finish before the buttons are tapped.
    EXPECT_TRUE(stage.IsState(stage.menu.GetNode(), StoryPlayMenuView::OpenAnimationName));
    stage.Frames(20);
    for (size_t i = 0; i < buttons.size(); ++i)
        EXPECT_EQ(stage.TapOver("Dialog/Menu/Buttons/" + buttons[i]), std::vector<std::string> {streams[i]})
            << buttons[i];

    stage.menu.SetIsOpen(false);
    EXPECT_TRUE(stage.IsState(stage.menu.GetNode(), StoryPlayMenuView::CloseAnimationName));
    stage.Frames(20);
    EXPECT_FALSE(stage.Buttons().ActiveSelf());
    // The button is inactive by now but can still be found, and its centre gives the spot where it
    // used to take touches.
    engine::Node* share = stage.input.Find("Dialog/Menu/Buttons/ShareButton");
    ASSERT_NE(share, nullptr);
    stage.events.clear();
    stage.input.TapAt(engine::InputSimulator::CenterOf(*share));
    stage.Frames(2);
    EXPECT_EQ(stage.events, std::vector<std::string> {"stage"});
}

TEST(StoryPlayMenuView, ComesBackInTheStateItWasLeftIn)
{
    for (bool open : {true, false}) {
        SCOPED_TRACE(open ? "open" : "closed");
        MenuStage stage;
        stage.menu.SetIsOpen(open);
        stage.Frames(20);
        // Deactivated only after the state has settled, so what is tested is remembering the state
        // and not finishing a transition.
        stage.menu.GetNode().SetActive(false);
        stage.Frames(2);
        stage.menu.GetNode().SetActive(true);
        // Again with no frame in between: the menu must restore its state on activation, not pass
        // through the other one first.
        EXPECT_TRUE(stage.IsState(
            stage.menu.GetNode(), open ? StoryPlayMenuView::OpenAnimationName : StoryPlayMenuView::CloseAnimationName));
        stage.Frames(20);
        EXPECT_EQ(stage.Buttons().ActiveSelf(), open);
    }
}

TEST(StoryPlayAutoButtonView, ShowsAutoAlsoAfterBeingHidden)
{
    MenuStage stage;
    engine::Node& button = stage.autoButton.GetNode();
    // Fetched once and read throughout, including after the button has been hidden and shown
    // again.
    engine::CanvasGroup& lamp = *button.Find("Lamp")->GetComponent<engine::CanvasGroup>();
    EXPECT_EQ(stage.TapOver("Dialog/AutoButton"), std::vector<std::string> {"auto"});
    EXPECT_FALSE(stage.autoButton.IsAuto()) << "the button only reports; the presenter switches it";

    stage.autoButton.SetIsAuto(true);
    stage.Frames(30);
    EXPECT_FLOAT_EQ(lamp.Alpha(), 1.0f);
    // Hiding must not lose the auto state: after reactivation the animator is expected in the on
    // state at once, and the lamp at full alpha half a second later.
    button.SetActive(false);
    stage.Frames(2);
    button.SetActive(true);
    EXPECT_TRUE(stage.IsState(button, StoryPlayAutoButtonView::OnAnimationName));
    stage.Frames(30);
    EXPECT_FLOAT_EQ(lamp.Alpha(), 1.0f);

    stage.autoButton.SetIsAuto(false);
    // Switching off gets two frames where switching on gets 30, so the lamp has to be fully dark
    // within a thirtieth of a second.
    stage.Frames(2);
    EXPECT_TRUE(stage.IsState(button, StoryPlayAutoButtonView::OffAnimationName));
    EXPECT_FLOAT_EQ(lamp.Alpha(), 0.0f);
}

} // namespace
} // namespace ostrel
