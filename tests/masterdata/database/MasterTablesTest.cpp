// The fifteen tables' keys as the rest of the client looks rows up by them.
#include "masterdata/database/MasterTableList.h"
#include "masterdata/database/MasterTableResolver.h"

#include <gtest/gtest.h>

#include <string>

namespace ostrel {
namespace {

// Flattens a view into key pairs in view order, so one EXPECT_EQ checks both which rows came back
// and the order they came in.
std::vector<StoryDictionaryWordKey> Keys(const RangeView<MasterStoryDictionaryWordRelation>& view)
{
    std::vector<StoryDictionaryWordKey> keys;
    for (const auto& row : view) {
        keys.emplace_back(row.StoryId(), row.DictionaryWordId());
    }
    return keys;
}

TEST(MasterTablesTest, RelationTableLooksUpByPairAndByEitherHalf)
{
    MasterStoryDictionaryWordRelationTable table({{5, 10}, {5, 11}, {6, 12}});
    EXPECT_EQ(Keys(table.FindRangeByStoryId(5, 5)), (std::vector<StoryDictionaryWordKey> {{5, 10}, {5, 11}}));
    EXPECT_EQ(Keys(table.FindByStoryId(6)), (std::vector<StoryDictionaryWordKey> {{6, 12}}));
    const MasterStoryDictionaryWordRelation* found = nullptr;
    ASSERT_TRUE(table.TryFindByDictionaryWordId(11, found));
    EXPECT_EQ(found->StoryId(), 5);
    EXPECT_EQ(table.FindByStoryIdAndDictionaryWordId({6, 12}).DictionaryWordId(), 12);
    // Pairs compare by story first, then by word. {6, 0} therefore lies after {5, 11} but before
    // {6, 12}, and a single row falls between the bounds.
    EXPECT_EQ(Keys(table.FindRangeByStoryIdAndDictionaryWordId({5, 11}, {6, 0})),
        (std::vector<StoryDictionaryWordKey> {{5, 11}}));
    // {5, 12} falls in the gap between {5, 11} and {6, 12}. Passing false takes the neighbour
    // above, in story 6.
    EXPECT_EQ(table.FindClosestByStoryIdAndDictionaryWordId({5, 12}, false)->StoryId(), 6);
    // A try block instead of EXPECT_THROW, because the key's text in the message is under test
    // too. FAIL() leaves the test if nothing is thrown.
    try {
        table.FindByStoryIdAndDictionaryWordId({5, 12});
        FAIL();
    } catch (const KeyNotFoundError& error) {
        EXPECT_STREQ(error.what(), "DataType: Ostrel.MasterStoryDictionaryWordRelation, Key: (5, 12)");
    }
}

TEST(MasterTablesTest, StoryTableKeys)
{
    auto story = [](int32_t id, int32_t chapter, int32_t subChapter, std::optional<std::string> sheet) {
        return MasterStory(id, "t", chapter, subChapter, 1, "", 0, std::move(sheet), 0, 0, "", "");
    };
    MasterStoryTable table({story(1, 1, 10, "b"), story(2, 1, 11, "a"), story(3, 2, 10, std::nullopt)});
    try {
        table.FindById(42);
        FAIL();
    } catch (const KeyNotFoundError& error) {
        EXPECT_STREQ(error.what(), "DataType: Ostrel.MasterStory, Key: 42");
    }
    std::vector<int32_t> ids;
    for (const MasterStory& row : table.FindBySubChapterId(10)) {
        ids.push_back(row.Id());
    }
    // Stories 1 and 3 share sub-chapter 10 across different chapters; the rows of one key come
    // back in id order.
    EXPECT_EQ(ids, (std::vector<int32_t> {1, 3}));
    EXPECT_EQ(table.FindBySheetName("a").Id(), 2);
    // Story 3 has no sheet name, and an absent value sorts before "a" and "b".
    EXPECT_EQ(table.SortBySheetName().First().Id(), 3);
    // No chapter 5 exists, so true falls back to the nearest lower key, chapter 2, which only
    // story 3 has.
    EXPECT_EQ(table.FindClosestByChapterId(5, true).Count(), 1u);

    ValidationResult result;
    MasterStoryTable({story(1, 1, 1, "x"), story(2, 1, 1, "x")}).ValidateUnique(result);
    // Two rows with the same sheet name make one failure, not one per row.
    ASSERT_EQ(result.Failures().size(), 1u);
    EXPECT_EQ(result.Failures()[0].message, "Unique failed: SheetName, value = x");
}

TEST(MasterTablesTest, ResolverServesOnlyTheRowArrays)
{
    // These checks run at compile time: a row array is served, but a bare row or an array of a
    // non-row type is not.
    static_assert(MasterTableResolver::Serves<std::vector<MasterStory>>);
    static_assert(MasterTableResolver::Serves<std::vector<MasterStoryDictionaryWordRelation>>);
    static_assert(!MasterTableResolver::Serves<MasterStory>);
    static_assert(!MasterTableResolver::Serves<int32_t>);
    static_assert(!MasterTableResolver::Serves<std::vector<int32_t>>);
    static_assert(!MasterTableResolver::Serves<std::vector<std::string>>);
    static_assert(std::is_same_v<TableForRow<MasterSe>, MasterSeTable>);
}

} // namespace
} // namespace ostrel
