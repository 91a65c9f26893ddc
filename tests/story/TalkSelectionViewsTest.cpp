/*
 * Builds the two option lists from their assets and checks how buttons are drawn, which of them
 * react to a touch, and how a choice closes the list. Each test makes a ReadingWorld, then calls
 * BuildLists, then either sets one button directly or shows an option group and awaits the
 * opening. A touch comes out of SelectEvent as a button index, and SelectAsync with an index plays
 * the choice and hides the list. The route list is built too, but the checks run on the ordinary
 * one.
 */
#include "ReadingWorld.h"

#include "story/StoryPlayTalkSelectionView.h"
#include "story/StoryPlayTalkSelectionsView.h"
#include "story/TalkSelectionAssets.h"
#include "story/TalkSelectionGroupModel.h"

#include "framework/TemplateBuilding.h"

#include "engine/anim/Animator.h"
#include "engine/scene/GameObjectTemplate.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerDownTrigger.h"
#include "engine/ui/Text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ostrel {
namespace {

using testing::ReadingWorld;

// The two lists on a canvas of their own, as the story dialog lays them out.
struct Lists {
    StoryPlayTalkSelectionsView* ordinary = nullptr;
    StoryPlayTalkSelectionsView* route = nullptr;
};

Lists BuildLists()
{
    Lists lists;
    // The builder fills both pointers through the captured reference when the template is
    // instantiated. They are null until then, so Initialize has to come after Instantiate.
    engine::GameObjectTemplate host("TalkSelectionHost", engine::TransformKind::Rect, [&lists](engine::Node& root) {
        engine::Canvas& canvas = build::Canvas("Canvas", root, nullptr);
        lists.ordinary = &TalkSelectionAssets::BuildTalkSelectionsView(canvas.GetNode());
        lists.route = &TalkSelectionAssets::BuildRouteTalkSelectionsView(canvas.GetNode());
    });
    host.Instantiate();
    lists.ordinary->Initialize();
    lists.route->Initialize();
    return lists;
}

// The index counts from 0, as Button does. The path repeats the host and canvas names given in
// BuildLists, so renaming either there breaks the taps.
std::string ButtonPath(int index)
{
    return "TalkSelectionHost/Canvas/TalkSelectionsView/Selection" + std::to_string(index);
}

TEST(TalkSelectionViews, SetDrawsAndArmsTheButtonByWhetherItMayBeChosen)
{
    // A button reacts and is opaque when it was chosen before or is selectable; only with both
    // false is it switched off and drawn at 0.5.
    struct Case {
        const char* name;
        bool selected;
        bool selectable;
        bool reacts;
        float alpha;
    };
    const std::vector<Case> cases = {
        {"selectable", false, true, true, 1.0f},
        {"chosen before and selectable", true, true, true, 1.0f},
        {"chosen before only", true, false, true, 1.0f},
        {"neither", false, false, false, 0.5f},
    };
    ReadingWorld world;
    Lists lists = BuildLists();
    // One button passes through the cases in turn, so Set also has to undo what the case before
    // left: the mark is on in the second and third and must be off in the fourth.
    StoryPlayTalkSelectionView& button = *lists.ordinary->Button(0);
    const MasterTalkSelection option(51, 5, 1, "はい", 0, 0, 0, 0, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        button.Set(option, c.selected, c.selectable);
        engine::Node& node = button.GetNode();
        EXPECT_EQ(node.GetComponent<engine::PointerDownTrigger>()->Enabled(), c.reacts);
        EXPECT_FALSE(node.GetComponent<engine::Animator>()->Enabled());
        EXPECT_FLOAT_EQ(node.GetComponent<engine::Image>()->GetColor().a, c.alpha);
        EXPECT_FLOAT_EQ(node.GetComponent<engine::CanvasGroup>()->Alpha(), c.alpha);
        EXPECT_EQ(node.Find("Text")->GetComponent<engine::Text>()->GetText(), "はい");
        EXPECT_EQ(node.Find("Selected")->ActiveSelf(), c.selected);
    }
}

TEST(TalkSelectionViews, ABetweenOptionWithoutPictureLabelOrGroupIsLeftAlone)
{
    ReadingWorld world;
    Lists lists = BuildLists();
    StoryPlayTalkSelectionView& button = *lists.ordinary->Button(1);
    // Parts filled in by hand take the place of those the asset builder set. Picture, label and
    // group stay at their defaults, and Set has to skip them.
    StoryPlayTalkSelectionView::Parts parts;
    engine::Node& node = button.GetNode();
    parts.pointerDown = node.GetComponent<engine::PointerDownTrigger>();
    parts.selected = node.Find("Selected");
    parts.animator = node.GetComponent<engine::Animator>();
    button.SetParts(parts);
    button.Set(MasterTalkSelection(52, 5, 2, "いいえ", 0, 0, 0, 0, 0), false, false);
    // With both flags false a wired group would have dropped to 0.5, and a wired label would read
    // いいえ. The trigger is wired, so it is still switched off.
    EXPECT_FLOAT_EQ(node.GetComponent<engine::CanvasGroup>()->Alpha(), 1.0f);
    EXPECT_EQ(node.Find("Text")->GetComponent<engine::Text>()->GetText(), "");
    EXPECT_FALSE(parts.pointerDown->Enabled());
}

TEST(TalkSelectionViews, ShowSetsTheFirstButtonsByNumberAndHidesTheSurplus)
{
    ReadingWorld world;
    Lists lists = BuildLists();
    const UserChapter chapter(1, 0, 0);
    TalkSelectionGroupModel group(9, 1);
    world.Await(lists.ordinary->ShowAsync(group, chapter));
    EXPECT_TRUE(lists.ordinary->GetNode().ActiveSelf());
    EXPECT_FLOAT_EQ(lists.ordinary->GetNode().GetComponent<engine::CanvasGroup>()->Alpha(), 1.0f);
    const std::vector<std::string> expected = {"一", "二", "三", "四"};
    // Fatal on failure, because the loop below indexes four buttons and four texts.
    ASSERT_EQ(lists.ordinary->ButtonCount(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(
            lists.ordinary->Button(i)->GetNode().Find("Text")->GetComponent<engine::Text>()->GetText(), expected[i]);

    // The same list goes from four options to two without closing in between, so the last two
    // buttons, visible until now, must be hidden.
    TalkSelectionGroupModel two(6, 1);
    world.Await(lists.ordinary->ShowAsync(two, chapter));
    const std::vector<bool> active = {true, true, false, false};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(lists.ordinary->Button(i)->GetNode().ActiveSelf(), active[i]) << i;
}

TEST(TalkSelectionViews, ShowOffersWhatTheSumsAllowAndWhatWasChosenBefore)
{
    ReadingWorld world;
    // Love leads, and the happy option was chosen in an earlier reading.
    world.saveData->chapters[0] = std::make_shared<UserChapter>(UserChapter::FromFields(1, {}, {}, {}, {41}, 0, 2));
    Lists lists = BuildLists();
    TalkSelectionGroupModel group(4, 1);
    world.Await(lists.ordinary->ShowAsync(group, *world.saveData->chapters[0]));
    engine::Node& happy = lists.ordinary->Button(0)->GetNode();
    engine::Node& love = lists.ordinary->Button(1)->GetNode();
    // A choice made before is enough to keep the trigger on, whatever the sums say.
    EXPECT_TRUE(happy.Find("Selected")->ActiveSelf());
    EXPECT_TRUE(happy.GetComponent<engine::PointerDownTrigger>()->Enabled());
    EXPECT_FALSE(love.Find("Selected")->ActiveSelf());
    EXPECT_TRUE(love.GetComponent<engine::PointerDownTrigger>()->Enabled());

    // The last two numbers go from 0 and 2 to 0 and 0. At the tie the first option is still
    // offered and the second is not; with no earlier choice to fall back on, it stops reacting and
    // dims.
    world.saveData->chapters[0] = std::make_shared<UserChapter>(1, 0, 0);
    TalkSelectionGroupModel fresh(4, 1);
    world.Await(lists.ordinary->ShowAsync(fresh, *world.saveData->chapters[0]));
    EXPECT_TRUE(happy.GetComponent<engine::PointerDownTrigger>()->Enabled());
    EXPECT_FALSE(love.GetComponent<engine::PointerDownTrigger>()->Enabled());
    EXPECT_FLOAT_EQ(love.GetComponent<engine::CanvasGroup>()->Alpha(), 0.5f);
}

TEST(TalkSelectionViews, ATouchReportsTheButtonPositionAndAChoiceClosesTheList)
{
    ReadingWorld world;
    Lists lists = BuildLists();
    std::vector<int32_t> chosen;
    auto subscription = lists.ordinary->SelectEvent().Subscribe([&chosen](int32_t index) { chosen.push_back(index); });
    world.Await(lists.ordinary->ShowAsync(TalkSelectionGroupModel(5, 1), UserChapter(1, 0, 0)));
    world.input.Tap(ButtonPath(2));
    world.Frame();
    EXPECT_EQ(chosen, std::vector<int32_t>({2}));

    world.sounds->played.clear();
    // Not awaited yet, to look at it midway: after one frame the sound and the button's own
    // animation have started while the list is still visible. Awaiting it then runs on through the
    // list's closing animation and hides it.
    auto selecting = lists.ordinary->SelectAsync(2);
    world.Frame();
    EXPECT_EQ(world.sounds->played, std::vector<std::string>({"Ok1"}));
    engine::Animator& buttonAnimator = *lists.ordinary->Button(2)->GetNode().GetComponent<engine::Animator>();
    EXPECT_TRUE(buttonAnimator.Enabled());
    EXPECT_TRUE(buttonAnimator.GetCurrentAnimatorStateInfo(0).IsName(StoryPlayTalkSelectionView::SelectAnimationName));
    EXPECT_TRUE(lists.ordinary->GetNode().ActiveSelf());
    world.Await(std::move(selecting));
    EXPECT_FALSE(lists.ordinary->GetNode().ActiveSelf());
    EXPECT_TRUE(lists.ordinary->GetNode().GetComponent<engine::Animator>()->GetCurrentAnimatorStateInfo(0).IsName(
        StoryPlayTalkSelectionsView::CloseAnimationName));
    subscription->Dispose();
}

TEST(TalkSelectionViews, AnOptionThatMayNotBeChosenDoesNotReport)
{
    ReadingWorld world;
    Lists lists = BuildLists();
    std::vector<int32_t> chosen;
    auto subscription = lists.ordinary->SelectEvent().Subscribe([&chosen](int32_t index) { chosen.push_back(index); });
    world.Await(lists.ordinary->ShowAsync(TalkSelectionGroupModel(4, 1), UserChapter(1, 0, 0)));
    // The refused button is tapped first and the offered one second, so the single 0 shows both
    // that the first tap was ignored and that taps do arrive.
    world.input.Tap(ButtonPath(1));
    world.Frame();
    world.input.Tap(ButtonPath(0));
    world.Frame();
    EXPECT_EQ(chosen, std::vector<int32_t>({0}));
    subscription->Dispose();
}

} // namespace
} // namespace ostrel
