/*
 * Checks the pure static functions behind the home screens: decisions about prompts, display
 * texts, percentages and scroll positions. Each test calls them directly with literal values,
 * without a frame loop, a scene or a view object. Where a rule has several edges, a local table
 * pairs inputs with the expected answer and one loop walks it, streaming the row's inputs or name
 * so a failure identifies its row. The tests share no state, so they can run in any order.
 */
#include "home/CommonTicketHeaderView.h"
#include "home/StorySelectCharacterTabView.h"
#include "home/StorySelectPresenter.h"
#include "home/StorySelectStoryCellView.h"
#include "home/StorySelectStoryListView.h"
#include "home/StorySelectSubChapterTabView.h"
#include "home/StorySelectView.h"
#include "home/TicketGetDialogPresenter.h"
#include "home/TicketGetDialogView.h"
#include "home/TitlePresenter.h"
#include "home/TitleView.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace ostrel {
namespace {

TEST(TitleDecisionTest, TapToStartOnFirstLaunchOrFirstAppearance)
{
    struct Case {
        int32_t nextStoryId;
        bool nothingRead;
        bool onceVisited;
        bool tapToStart;
    };
    // Every row without an earlier visit expects the prompt. After a visit it remains only for
    // story 1 with nothing read: the second row expects true, while story 1 with something read
    // and story 2 with nothing read both expect false.
    const Case cases[] = {
        {1, true, false, true},
        {1, true, true, true},
        {1, false, true, false},
        {1, false, false, true},
        {2, true, true, false},
        {2, false, false, true},
        {7, false, true, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TitlePresenter::ShowsTapToStart(c.nextStoryId, c.nothingRead, c.onceVisited), c.tapToStart)
            << "story " << c.nextStoryId << ", nothing read " << c.nothingRead << ", visited " << c.onceVisited;
}

TEST(TitleViewTest, IdTextShowsAtMostEightCharacters)
{
    // The cut comes from the count of eight, not from the hyphen that happens to follow it.
    // Shorter ids are neither padded nor refused, and an empty one leaves the bare prefix.
    EXPECT_EQ(TitleView::ClientIdText("0f8fad5b-d9cb-469f-a165-70867728950e"), "ID:0f8fad5b");
    EXPECT_EQ(TitleView::ClientIdText("abc"), "ID:abc");
    EXPECT_EQ(TitleView::ClientIdText(""), "ID:");
    // Counted in UTF-16 units: eight kana, not eight bytes.
    EXPECT_EQ(TitleView::ClientIdText("あいうえおかきくけこ"), "ID:あいうえおかきく");
}

TEST(StorySelectConfirmationTest, NoteSaysWhetherTheTicketIsSpent)
{
    // Only the last line depends on the flag. The story select tests build their expected bodies
    // with this same function, so the literal wording is pinned here.
    EXPECT_EQ(StorySelectPresenter::ConfirmationBody("はじまり", true),
        "『はじまり』を読みます\nよろしいですか？\n\n※『手鏡』を消費します");
    EXPECT_EQ(StorySelectPresenter::ConfirmationBody("はじまり", false),
        "『はじまり』を読みます\nよろしいですか？\n\n※『手鏡』は消費しません");
}

TEST(TicketRecoveryConfirmationTest, AsksOnlyPastFive)
{
    struct Case {
        int32_t held;
        int32_t gain;
        bool asks;
    };
    // The sum decides, not the gain: 4 + 1 reaches 5 and passes silently, 4 + 2 makes 6 and asks.
    // The last row asks even for a gain of 0, because 6 are already held.
    const Case cases[] = {{0, 1, false}, {4, 1, false}, {3, 2, false}, {5, 1, true}, {4, 2, true}, {6, 0, true}};
    for (const Case& c : cases)
        EXPECT_EQ(TicketGetDialogPresenter::NeedsLimitConfirmation(c.held, c.gain), c.asks)
            << c.held << " held + " << c.gain;
}

TEST(TicketDialogTextTest, RemainingCount)
{
    EXPECT_EQ(TicketGetDialogView::RemainingText(0, 3), "本日あと 0/3回");
    EXPECT_EQ(TicketGetDialogView::RemainingText(2, 5), "本日あと 2/5回");
}

TEST(TicketHeaderTest, Formats)
{
    // The 5 after the slash is no cap on the count before it: six held tickets read "6/5".
    EXPECT_EQ(CommonTicketHeaderView::TicketCountText(3), "3/5");
    EXPECT_EQ(CommonTicketHeaderView::TicketCountText(6), "6/5");
    EXPECT_EQ(CommonTicketHeaderView::ClockText(9, 5), "09:05");
    EXPECT_EQ(CommonTicketHeaderView::ClockText(23, 59), "23:59");
    EXPECT_EQ(CommonTicketHeaderView::ClockText(0, 0), "00:00");
}

TEST(TicketHeaderTest, BatteryTheDeviceCannotTellShowsEmpty)
{
    struct Case {
        float level;
        float fill;
    };
    // Values within 0 to 1 must come back exactly, as the comparison has no tolerance. Outside it,
    // -1 gives 0 and 1.5 gives 1. NaN needs its own row because every ordered comparison with it
    // is false, so a clamp built on comparisons can let it through.
    const Case cases[] = {{0.0f, 0.0f}, {0.42f, 0.42f}, {1.0f, 1.0f}, {-1.0f, 0.0f}, {1.5f, 1.0f},
        {std::numeric_limits<float>::quiet_NaN(), 0.0f}};
    for (const Case& c : cases)
        EXPECT_EQ(CommonTicketHeaderView::BatteryFill(c.level), c.fill) << c.level;
}

TEST(StorySelectPercentageTest, ReadPercentageIsACeilingWithinBounds)
{
    struct Case {
        int32_t read;
        int32_t total;
        int32_t percent;
    };
    // Any started share rounds up: 1 of 300 is a third of a percent and shows 1, 2 of 3 is 66.7
    // and shows 67. A total of 0 yields 0 even with 5 read, which keeps the division from
    // happening.
    const Case cases[] = {{1, 3, 34}, {1, 300, 1}, {300, 300, 100}, {0, 300, 0}, {0, 0, 0}, {5, 0, 0}, {2, 3, 67}};
    for (const Case& c : cases)
        EXPECT_EQ(StorySelectCharacterTabView::ReadPercentage(c.read, c.total), c.percent)
            << c.read << " of " << c.total;
    EXPECT_EQ(StorySelectCharacterTabView::PercentText(34), "34%");
}

TEST(StorySelectPercentageTest, RouteValues)
{
    EXPECT_EQ(StorySelectView::ValuePercentage(0), 0);
    EXPECT_EQ(StorySelectView::ValuePercentage(37), 37);
    EXPECT_EQ(StorySelectView::ValuePercentage(100), 100);
}

TEST(StoryListTest, FocusTarget)
{
    using Head = StorySelectStoryListView::GroupHead;
    struct Case {
        const char* name;
        std::vector<Head> heads;
        int32_t focus;
        int target;
    };
    // A focus id that leads a cell wins over the read flags. With -1 the last read cell is taken
    // even across a gap, so read, unread, read gives index 2. An empty list gives -1, which must
    // not be used as an index.
    const std::vector<Case> cases = {
        {"nothing read centres the first cell", {{1, false}, {2, false}, {3, false}}, -1, 0},
        {"the last read cell", {{1, true}, {2, true}, {3, false}}, -1, 1},
        {"a read cell after an unread one", {{1, true}, {2, false}, {3, true}}, -1, 2},
        {"the focus story's cell", {{1, true}, {2, false}, {3, false}}, 3, 2},
        {"a focus id no cell leads with", {{1, true}, {2, false}}, 9, 0},
        {"no cells", {}, -1, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StorySelectStoryListView::FocusTargetIndex(c.heads, c.focus), c.target) << c.name;
}

TEST(StoryListTest, ScrollPositionsGuardListsThatFit)
{
    // The arguments are target, viewport and content length. Half the viewport off the target
    // leaves 1040 - 540 = 500, and 500 of the 1000 that can scroll is 0.5. A far target stops at
    // 1, and content no longer than the viewport gives 0 instead of dividing by zero or less.
    EXPECT_FLOAT_EQ(StorySelectStoryListView::FocusScrollPosition(1040.0f, 1080.0f, 2080.0f), 0.5f);
    EXPECT_FLOAT_EQ(StorySelectStoryListView::FocusScrollPosition(5000.0f, 1080.0f, 2080.0f), 1.0f);
    EXPECT_FLOAT_EQ(StorySelectStoryListView::FocusScrollPosition(100.0f, 1080.0f, 1080.0f), 0.0f);
    EXPECT_FLOAT_EQ(StorySelectStoryListView::FocusScrollPosition(100.0f, 1080.0f, 600.0f), 0.0f);

    EXPECT_FLOAT_EQ(StorySelectStoryListView::SubChapterScrollPosition({4, 4, 4}, 0), 0.0f);
    // Two groups of four put 8 cells ahead of index 2, and the divisor 6.5 is the 12 cells less
    // 5.5. The result, about 1.23, is not held to 1 as the focus position is. The next case has 5
    // cells in all, fewer than 5.5, and gives 0.
    EXPECT_FLOAT_EQ(StorySelectStoryListView::SubChapterScrollPosition({4, 4, 4}, 2), 8.0f / 6.5f);
    EXPECT_FLOAT_EQ(StorySelectStoryListView::SubChapterScrollPosition({2, 3}, 1), 0.0f);
    EXPECT_FLOAT_EQ(StorySelectStoryListView::SubChapterScrollPosition({}, 0), 0.0f);
}

TEST(StoryListTest, TextsOfTabsAndCells)
{
    EXPECT_EQ(StorySelectSubChapterTabView::TabText("第一話", 2, 5), "第一話 (2/5)");
    // The joint is a no-break space (U+00A0), so an expectation typed with an ordinary space would
    // not match.
    EXPECT_EQ(StorySelectStoryCellView::CombinedTitle("第一話", "はじまり"), "第一話\u00a0はじまり");
}

} // namespace
} // namespace ostrel
