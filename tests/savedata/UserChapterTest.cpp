/*
 * Checks the two ways a chapter's record is filled: step by step as the player unlocks stories and
 * makes choices, and all at once from the server's lists. The second way looks the stories and
 * choices up in the master data to find those of the chapter, so it needs a SaveDataWorld. The two
 * ways treat repeated choices differently, and a failed rebuild must change nothing.
 */
#include "savedata/UserChapter.h"

#include "masterdata/database/KeyNotFoundError.h"

#include "SaveDataWorld.h"

#include <gtest/gtest.h>

namespace ostrel {
namespace {

using testing::SaveDataWorld;
using Ids = std::vector<int32_t>;

// Dereferences the loaded master data, so call it only while a SaveDataWorld is alive, as both
// callers here do.
const MemoryDatabase& Database()
{
    return *MasterManager::Instance().Database();
}

TEST(UserChapterTest, AppendsWithoutCheckingAndCountsEachSelectionOnce)
{
    UserChapter chapter(3, 0, 0);
    EXPECT_TRUE(chapter.ReadStoryIds().empty() && chapter.UnlockStoryIds().empty()
        && chapter.ConsumeTicketStoryIds().empty() && chapter.SelectedTalkSelectionIds().empty());
    chapter.UnlockStory(7);
    const Ids taken = chapter.UnlockStoryIds();
    chapter.UnlockStory(7);
    EXPECT_EQ(chapter.UnlockStoryIds(), (Ids {7, 7}));
    EXPECT_EQ(taken, (Ids {7})) << "an array taken earlier keeps what it held";

    MasterTalkSelection eleven(11, 10, 1, "a", 0, 2, 0, 0, 0);
    MasterTalkSelection twelve(12, 10, 2, "b", 0, 0, 3, 0, 0);
    chapter.CompleteTalkSelection(std::vector {eleven});
    // 11 is already recorded and 12 comes twice in one call, so only the first 12 counts. Happy
    // stays at 2 instead of 4, and love becomes 3 instead of 6.
    chapter.CompleteTalkSelection(std::vector {eleven, twelve, twelve});
    EXPECT_EQ(chapter.SelectedTalkSelectionIds(), (Ids {11, 12}));
    EXPECT_EQ(chapter.HappyValue(), 2);
    EXPECT_EQ(chapter.LoveValue(), 3);
}

// The stories and selections are the server's input; the fields from unlocked onwards are the
// record expected from them.
struct ApplyCase {
    const char* name;
    int32_t chapterId;
    std::vector<UserStory> stories;
    std::vector<UserTalkSelection> selections;
    Ids unlocked;
    Ids consumed;
    Ids read;
    Ids selected;
    int32_t happy;
    int32_t love;
};

void PrintTo(const ApplyCase& c, std::ostream* out)
{
    *out << c.name;
}

class ApplyServerDataTest : public ::testing::TestWithParam<ApplyCase> {
protected:
    SaveDataWorld w;
};

TEST_P(ApplyServerDataTest, RebuildsTheRecordFromTheServersLists)
{
    const ApplyCase& c = GetParam();
    // Whatever the record held before is replaced.
    auto chapter = UserChapter::FromFields(c.chapterId, {9}, {9}, {9}, {99}, 50, 50);
    chapter.ApplyServerData(c.stories, c.selections, Database());
    EXPECT_EQ(chapter.ChapterId(), c.chapterId);
    EXPECT_EQ(chapter.UnlockStoryIds(), c.unlocked);
    EXPECT_EQ(chapter.ConsumeTicketStoryIds(), c.consumed);
    EXPECT_EQ(chapter.ReadStoryIds(), c.read);
    EXPECT_EQ(chapter.SelectedTalkSelectionIds(), c.selected);
    EXPECT_EQ(chapter.HappyValue(), c.happy);
    EXPECT_EQ(chapter.LoveValue(), c.love);
}

// The statuses build on each other: finish_read puts a story in all three lists, consume_ticket in
// unlocked and consumed, and anything else, even an absent status, in unlocked only. The server's
// order is kept, as in 5, 3, 2. Choices 11 and 12 belong to story 2 of chapter 1, and 21 to story
// 101 of chapter 2. Unlike CompleteTalkSelection, a choice listed twice adds its values twice: 2 +
// 2 = 4.
INSTANTIATE_TEST_SUITE_P(Lists, ApplyServerDataTest,
    ::testing::Values(ApplyCase {"Empty", 1, {}, {}, {}, {}, {}, {}, 0, 0},
        ApplyCase {"StatusesOfOneChapter", 1,
            {{15, 1, "finish_read"}, {15, 2, "consume_ticket"}, {15, 3, "unlocked"}, {15, 101, "finish_read"}}, {},
            {1, 2, 3}, {1, 2}, {1}, {}, 0, 0},
        ApplyCase {"UnknownStatusIsUnlocked", 1, {{15, 5, "mystery"}, {15, 3, std::nullopt}, {15, 2, ""}}, {},
            {5, 3, 2}, {}, {}, {}, 0, 0},
        ApplyCase {"SelectionsOfListedGroupsOnly", 1, {{15, 2, "finish_read"}, {15, 101, "finish_read"}},
            {{15, 11}, {15, 21}, {15, 12}}, {2}, {2}, {2}, {11, 12}, 2, 3},
        ApplyCase {"TheOtherChapterGetsItsOwn", 2, {{15, 2, "finish_read"}, {15, 101, "finish_read"}},
            {{15, 11}, {15, 21}, {15, 12}}, {101}, {101}, {101}, {21}, 1, 1},
        ApplyCase {"ASelectionListedTwiceCountsTwice", 1, {{15, 2, "finish_read"}}, {{15, 11}, {15, 11}}, {2}, {2}, {2},
            {11, 11}, 4, 0},
        ApplyCase {"ChoicesOfAStoryNoLongerListedDoNotCount", 1, {{15, 1, "finish_read"}}, {{15, 11}}, {1}, {1}, {1},
            {}, 0, 0}),
    [](const ::testing::TestParamInfo<ApplyCase>& info) { return std::string(info.param.name); });

TEST(UserChapterApplyTest, AStoryTheMasterDataLacksFailsAndLeavesTheRecordAsItWas)
{
    SaveDataWorld w;
    auto chapter = UserChapter::FromFields(1, {1}, {1, 2}, {1}, {11}, 2, 0);
    const UserChapter before = chapter;
    // The valid story 2 comes before the missing 999, so a rebuild that wrote into the record as
    // it went would already have changed it when the error is thrown.
    EXPECT_THROW(
        chapter.ApplyServerData({{15, 2, "finish_read"}, {15, 999, "unlocked"}}, {}, Database()), KeyNotFoundError);
    EXPECT_EQ(chapter, before);
}

} // namespace
} // namespace ostrel
