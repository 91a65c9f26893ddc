/*
 * Drives a slider, a toggle and a scrollbar on a canvas and checks the value each holds, the
 * values its stream reports and the rectangles it moves. Setters act at once, so their effects are
 * checked straight after the call; queued pointer input needs a Frame() before the control has
 * seen it. Reports are pushed into a vector, so one comparison covers their order and number as
 * well as their values.
 */
#include "UiTestTree.h"

#include "engine/ui/InputRouter.h"
#include "engine/ui/InputSimulator.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"

#include <gtest/gtest.h>

#include <vector>

namespace engine {
namespace {

using testing::MakeBox;
using testing::MakeCanvas;

class ValueControls : public ::testing::Test {
protected:
    void Frame() { loop.RunFrame(1.0f / 60.0f); }

    FrameLoop loop;
    // Members are initialised in declaration order, so the loop exists before the first node is
    // made.
    Node& canvas = MakeCanvas("Canvas").GetNode();
};

TEST_F(ValueControls, SliderStreamGivesTheCurrentValueOnSubscribeThenEveryChangeAtOnce)
{
    Slider& slider = MakeBox("slider", canvas, {0.0f, 0.0f, 1000.0f, 100.0f}).GetNode().AddComponent<Slider>();
    // Set before subscribing, so the first report can only be the current value and not the
    // initial 0.
    slider.SetValueWithoutNotify(0.3f);
    std::vector<float> seen;
    auto subscription = slider.OnValueChangedAsObservable().Subscribe([&](float value) { seen.push_back(value); });
    EXPECT_EQ(seen, (std::vector<float> {0.3f})) << "emitted on subscribe";

    slider.SetValue(0.7f);
    EXPECT_EQ(seen, (std::vector<float> {0.3f, 0.7f})) << "emitted before SetValue returns";
    slider.SetValue(0.7f);
    // The value does move to 0.1 here, only silently, so the next SetValue is compared with 0.1
    // and not with 0.7.
    slider.SetValueWithoutNotify(0.1f);
    EXPECT_EQ(seen.size(), 2u) << "no report for the same value or without notify";
    EXPECT_FLOAT_EQ(slider.Value(), 0.1f);

    slider.SetValue(4.0f);
    slider.SetValue(-1.0f);
    EXPECT_EQ(seen, (std::vector<float> {0.3f, 0.7f, 1.0f, 0.0f})) << "clamped into range";
}

TEST_F(ValueControls, SliderHandlerSettingTheSliderSeesItsOwnChangeAfterItReturns)
{
    // As a settings screen snaps a dragged value: the nested change arrives once, in order.
    Slider& slider = MakeBox("slider", canvas, {0.0f, 0.0f, 1000.0f, 100.0f}).GetNode().AddComponent<Slider>();
    // The value given on subscribe, 0.0, runs the handler too and makes it set 0.25; the expected
    // list holds no report of that change. Then 0.3 is below 0.375, so the handler sets 0.25, and
    // the report of 0.25 sets the same value again, which is no change and ends the chain.
    std::vector<float> seen;
    auto subscription = slider.OnValueChangedAsObservable().Subscribe([&](float value) {
        seen.push_back(value);
        slider.SetValue(value < 0.375f ? 0.25f : 0.5f);
    });
    slider.SetValue(0.3f);
    EXPECT_EQ(seen, (std::vector<float> {0.0f, 0.3f, 0.25f}));
    EXPECT_FLOAT_EQ(slider.Value(), 0.25f);
}

TEST_F(ValueControls, SliderFollowsThePointerAndMovesItsFillAndHandle)
{
    Node& node = MakeBox("slider", canvas, {40.0f, 0.0f, 1000.0f, 100.0f}).GetNode();
    Node& area = Node::CreateRect("area", &node);
    area.GetRectTransform()->Stretch();
    Node& fill = Node::CreateRect("fill", &area);
    // With no size of its own the fill is as wide as its anchors span, so 0.4 of the 1000 wide
    // area gives 400.
    fill.GetRectTransform()->SetSizeDelta({0.0f, 0.0f});
    Node& handle = Node::CreateRect("handle", &area);
    Slider& slider = node.AddComponent<Slider>();
    slider.SetFillRect(fill.GetRectTransform());
    slider.SetHandleRect(handle.GetRectTransform());

    InputQueue& queue = loop.Service<InputRouter>().Queue();
    // The slider starts at x = 40, so the press maps to (290 - 40) / 1000 = 0.25.
    queue.PointerDown({290.0f, 50.0f});
    Frame();
    EXPECT_FLOAT_EQ(slider.Value(), 0.25f);
    queue.PointerMove({640.0f, 50.0f});
    // Far past the right edge: the drag keeps hold of the slider and the value stops at 1.
    queue.PointerMove({2000.0f, 50.0f});
    queue.PointerUp({2000.0f, 50.0f});
    Frame();
    EXPECT_FLOAT_EQ(slider.Value(), 1.0f);

    slider.SetValue(0.4f);
    EXPECT_FLOAT_EQ(fill.GetRectTransform()->AnchorMax().x, 0.4f);
    EXPECT_FLOAT_EQ(fill.GetRectTransform()->Size().x, 400.0f);
    EXPECT_FLOAT_EQ(handle.GetRectTransform()->AnchorMin().x, 0.4f);

    // Right to left, the fill spans from 1 - 0.4 = 0.6 to the right edge; the value itself is
    // unchanged.
    slider.SetDirection(SlideDirection::RightToLeft);
    EXPECT_FLOAT_EQ(fill.GetRectTransform()->AnchorMin().x, 0.6f);

    slider.SetInteractable(false);
    queue.PointerDown({100.0f, 50.0f});
    queue.PointerUp({100.0f, 50.0f});
    Frame();
    EXPECT_FLOAT_EQ(slider.Value(), 0.4f);
}

TEST_F(ValueControls, SliderRangeAndWholeNumbers)
{
    Slider& slider = MakeBox("slider", canvas, {0.0f, 0.0f, 100.0f, 10.0f}).GetNode().AddComponent<Slider>();
    slider.SetRange(0.0f, 10.0f);
    slider.SetWholeNumbers(true);
    slider.SetValue(3.4f);
    EXPECT_FLOAT_EQ(slider.Value(), 3.0f);
    EXPECT_FLOAT_EQ(slider.NormalizedValue(), 0.3f);
    // 0.66 of the range 0 to 10 is 6.6, which rounds to 7; narrowing the range to 5 then pulls the
    // value down with it.
    slider.SetNormalizedValue(0.66f);
    EXPECT_FLOAT_EQ(slider.Value(), 7.0f);
    slider.SetRange(0.0f, 5.0f);
    EXPECT_FLOAT_EQ(slider.Value(), 5.0f);
}

TEST_F(ValueControls, SliderStreamEndsWithTheSlider)
{
    Node& node = MakeBox("slider", canvas, {0.0f, 0.0f, 100.0f, 10.0f}).GetNode();
    Slider& slider = node.AddComponent<Slider>();
    // The stream is held apart from the slider and can still be subscribed to once the slider is
    // gone: a late subscriber gets the completion at once and no value.
    Observable<float> stream = slider.OnValueChangedAsObservable();
    int completions = 0;
    auto first = stream.Subscribe([](float) {}, {}, [&] { ++completions; });
    DestroyNow(node);
    EXPECT_EQ(completions, 1);
    auto late
        = stream.Subscribe([](float) { FAIL() << "a destroyed slider has no value"; }, {}, [&] { ++completions; });
    EXPECT_EQ(completions, 2);
}

TEST_F(ValueControls, ToggleFlipsOnClickAndReportsLikeASlider)
{
    Node& node = MakeBox("toggle", canvas, {0.0f, 0.0f, 100.0f, 100.0f}).GetNode();
    Image& check = MakeBox("check", node, {0.0f, 0.0f, 10.0f, 10.0f});
    // The mark must not catch the tap in place of the toggle.
    check.SetRaycastTarget(false);
    Toggle& toggle = node.AddComponent<Toggle>();
    toggle.SetCheckGraphic(&check);
    std::vector<bool> seen;
    auto subscription = toggle.OnValueChangedAsObservable().Subscribe([&](bool on) { seen.push_back(on); });

    InputSimulator input(loop);
    input.Tap("Canvas/toggle");
    Frame();
    EXPECT_FALSE(toggle.IsOn());
    EXPECT_FALSE(check.Enabled());
    toggle.SetIsOnWithoutNotify(true);
    EXPECT_TRUE(check.Enabled());
    toggle.SetIsOn(true);
    toggle.SetIsOn(false);
    // The toggle starts on, which gives the first true. The tap gives the first false, the silent
    // change and the repeated true give nothing, and the last call gives the second false.
    EXPECT_EQ(seen, (std::vector<bool> {true, false, false}));
}

TEST_F(ValueControls, ScrollbarSnapsToStepsAndSizesItsHandle)
{
    Node& node = MakeBox("bar", canvas, {0.0f, 0.0f, 20.0f, 1000.0f}).GetNode();
    Node& handle = Node::CreateRect("handle", &node);
    handle.GetRectTransform()->SetSizeDelta({0.0f, 40.0f}); // a template's offset stays
    Scrollbar& bar = node.AddComponent<Scrollbar>();
    bar.SetDirection(SlideDirection::BottomToTop);
    bar.SetHandleRect(handle.GetRectTransform());
    bar.SetSize(0.25f);
    bar.SetValue(1.0f);
    // The handle spans a quarter of the bar's 1000, plus its own offset of 40. At value 1 it fills
    // the top end, so its lower anchor is 1 - 0.25 = 0.75.
    EXPECT_FLOAT_EQ(handle.GetRectTransform()->Size().y, 290.0f);
    EXPECT_FLOAT_EQ(handle.GetRectTransform()->AnchorMin().y, 0.75f);

    bar.SetNumberOfSteps(3);
    std::vector<float> seen;
    auto subscription = bar.OnValueChangedAsObservable().Subscribe([&](float value) { seen.push_back(value); });
    bar.SetValue(0.3f);
    bar.SetValue(0.7f);
    // Three steps allow 0, 0.5 and 1. Both 0.3 and 0.7 snap to 0.5, so the second call changes
    // nothing and is not reported.
    EXPECT_EQ(seen, (std::vector<float> {1.0f, 0.5f}));

    // Dragging puts the handle's centre under the pointer.
    bar.SetNumberOfSteps(0);
    InputQueue& queue = loop.Service<InputRouter>().Queue();
    // The handle is 0.25 of 1000 long, so at value 0 its centre lies at 125, where the press
    // lands.
    queue.PointerDown({10.0f, 125.0f});
    queue.PointerUp({10.0f, 125.0f});
    Frame();
    EXPECT_FLOAT_EQ(bar.Value(), 0.0f);
}

} // namespace
} // namespace engine
