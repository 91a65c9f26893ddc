/*
 * Tests a tab bar and a scrollbar handle limiter on small node trees built in code and run by a
 * frame loop. The tab fixture records the indices the bar reports and reads back which nodes are
 * active, so a reported tap can be told apart from a moved focus. The scrollbar fixture stretches
 * a sliding area over its bar and reads the size deltas the limiter has written once frames have
 * run.
 */
#include "framework/LimitScrollBarSize.h"
#include "framework/TabBar.h"

#include "engine/ui/InputSimulator.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/UiTestTree.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ostrel {
namespace {

using engine::testing::MakeBox;
using engine::testing::MakeCanvas;

constexpr float kFrame = 1.0f / 60.0f;

struct Tabs {
    // Members are built in this order: the loop comes before the nodes, and the canvas before the
    // bar that is added to it.
    engine::FrameLoop loop;
    engine::Canvas& canvas = MakeCanvas("Profile");
    TabBar& bar = canvas.GetNode().AddComponent<TabBar>();
    std::vector<TabBar::Content> contents;
    std::vector<int> clicks;

    explicit Tabs(int count, bool containers = true)
    {
        for (int i = 0; i < count; ++i) {
            std::string name = "Tab" + std::to_string(i);
            TabBar::Content content;
            // Both items of a tab share one box 90 wide, and tabs start 100 apart, so they never
            // overlap: tab 1 spans 100 to 190.
            content.tabBarItemOn = &MakeBox(name + "On", canvas.GetNode(), {100.0f * i, 0, 90, 90}).GetNode();
            content.tabBarItemOff = &MakeBox(name + "Off", canvas.GetNode(), {100.0f * i, 0, 90, 90}).GetNode();
            if (containers)
                content.tabContainer = &engine::Node::CreateRect(name + "Page", &canvas.GetNode());
            contents.push_back(content);
        }
        // The subscription holds this, so the fixture must stay where it was constructed.
        bar.OnClickObservable().Subscribe([this](int index) { clicks.push_back(index); });
    }
    // Which parts are shown, tab by tab: "on+page", "off", ...
    std::vector<std::string> Shown() const
    {
        std::vector<std::string> shown;
        for (const auto& content : contents) {
            std::string parts;
            if (content.tabBarItemOn->ActiveSelf())
                parts += "on";
            if (content.tabBarItemOff->ActiveSelf())
                parts += "off";
            if (content.tabContainer && content.tabContainer->ActiveSelf())
                parts += "+page";
            shown.push_back(parts);
        }
        return shown;
    }
    void Tap(int index)
    {
        // Aims at the off item, which is hidden while its tab has the focus; tap a tab that is not
        // focused.
        engine::InputSimulator(loop).Tap(*contents[index].tabBarItemOff);
        loop.RunFrame(kFrame);
    }
};

TEST(TabBarTest, ShowsTheFocusedTabAndReportsTapsWithoutMovingTheFocus)
{
    Tabs tabs(3);
    tabs.bar.Initialize(tabs.contents, 1);
    EXPECT_EQ(tabs.Shown(), (std::vector<std::string> {"off", "on+page", "off"}));
    tabs.Tap(0);
    EXPECT_EQ(tabs.clicks, (std::vector<int> {0}));
    EXPECT_EQ(tabs.bar.CurrentFocus(), 1);
    EXPECT_EQ(tabs.Shown(), (std::vector<std::string> {"off", "on+page", "off"}));
    tabs.bar.ChangeFocus(0);
    EXPECT_EQ(tabs.Shown(), (std::vector<std::string> {"on+page", "off", "off"}));
}

TEST(TabBarTest, AnOwnerMovingTheFocusFromTheTapAndTabsWithoutPages)
{
    Tabs tabs(2, false);
    tabs.bar.Initialize(tabs.contents, 0);
    // Runs ChangeFocus inside the click notification. The final clicks of {1, 0} show that moving
    // the focus reports no click of its own.
    tabs.bar.OnClickObservable().Subscribe([&](int index) { tabs.bar.ChangeFocus(index); });
    EXPECT_EQ(tabs.Shown(), (std::vector<std::string> {"on", "off"}));
    tabs.Tap(1);
    EXPECT_EQ(tabs.Shown(), (std::vector<std::string> {"off", "on"}));
    EXPECT_EQ(tabs.bar.CurrentFocus(), 1);
    tabs.Tap(0);
    EXPECT_EQ(tabs.clicks, (std::vector<int> {1, 0}));
}

struct ScrollbarStage {
    engine::FrameLoop loop;
    engine::Canvas& canvas = MakeCanvas("Log");
    engine::Node& bar = MakeBox("Scrollbar", canvas.GetNode(), {0, 0, 20, 1000}).GetNode();
    engine::Node& area = engine::Node::CreateRect("SlidingArea", &bar);
    engine::Node& handle = MakeBox("Handle", area, {0, 0, 20, 0}).GetNode();
    engine::Scrollbar& scrollbar = bar.AddComponent<engine::Scrollbar>();
    LimitScrollBarSize& limit = bar.AddComponent<LimitScrollBarSize>();

    ScrollbarStage(float size, float minimum)
    {
        // Anchored to the bar's corners with no extra size, the area is as tall as the bar, 1000,
        // and the handle's height is purely its share of that. Later deltas are therefore the
        // limiter's.
        area.GetRectTransform()->SetAnchors({0, 0}, {1, 1});
        area.GetRectTransform()->SetSizeDelta({0, 0});
        handle.GetRectTransform()->SetSizeDelta({0, 0});
        scrollbar.SetDirection(engine::SlideDirection::BottomToTop);
        scrollbar.SetHandleRect(handle.GetRectTransform());
        scrollbar.SetSize(size);
        limit.SetMinRectSize(minimum);
    }
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
            loop.RunFrame(kFrame);
    }
};

TEST(LimitScrollBarSizeTest, LengthensAShortHandleOnceFromTheRecordedSizes)
{
    ScrollbarStage stage(0.5f, 800.0f);
    stage.Frames(1);
    // Short by 300: the area gives up 300, the handle takes 300 on top of its share.
    EXPECT_EQ(stage.area.GetRectTransform()->SizeDelta().y, -300.0f);
    EXPECT_EQ(stage.handle.GetRectTransform()->SizeDelta().y, 300.0f);
    // The share is now taken of the shortened area: 0.5 * (1000 - 300) = 350, and 300 on top makes
    // 650.
    EXPECT_FLOAT_EQ(stage.handle.GetRectTransform()->Size().y, 650.0f);
    // Working from the current sizes each frame would let the deltas grow; they must stay at 300.
    stage.Frames(30);
    EXPECT_EQ(stage.area.GetRectTransform()->SizeDelta().y, -300.0f);
    EXPECT_EQ(stage.handle.GetRectTransform()->SizeDelta().y, 300.0f);
}

TEST(LimitScrollBarSizeTest, AHandleLongEnoughIsLeftAlone)
{
    // The handle's share is 0.5 * 1000 = 500, already above the minimum of 400, so both deltas
    // stay 0.
    ScrollbarStage stage(0.5f, 400.0f);
    stage.Frames(3);
    EXPECT_EQ(stage.area.GetRectTransform()->SizeDelta().y, 0.0f);
    EXPECT_EQ(stage.handle.GetRectTransform()->SizeDelta().y, 0.0f);
    EXPECT_FLOAT_EQ(stage.handle.GetRectTransform()->Size().y, 500.0f);
}

} // namespace
} // namespace ostrel
