/*
 * Checks that editing through an immutable builder gives a new database while the original keeps
 * its rows, and that tables untouched by an edit stay the same objects. The tests apply
 * ReplaceAll, Diff or a Remove call to the fixture's builder and look at the database that Build
 * returns. Edits add up inside one builder, and Build without a new successful edit returns the
 * same pointer again, which lets the tests tell by pointer comparison whether an edit was
 * installed.
 */
#include "SampleMaster.h"

#include "masterdata/database/ImmutableBuilder.h"

#include <gtest/gtest.h>

namespace ostrel {
namespace {

// Ids come in the order of All(), so comparing the list checks the sort order as well as the
// contents.
std::vector<int32_t> BgmIds(const MemoryDatabase& database)
{
    std::vector<int32_t> ids;
    for (const MasterBgm& row : database.MasterBgmTable().All()) {
        ids.push_back(row.Id());
    }
    return ids;
}

class ImmutableBuilderTest : public ::testing::Test {
protected:
    testing::SampleRows sample;
    std::shared_ptr<const MemoryDatabase> original = std::make_shared<const MemoryDatabase>(sample.Builder().Build());
    // Depends on the declaration order: sample feeds original, and original must already be held
    // by a shared pointer when the builder is taken from it.
    ImmutableBuilder builder = original->ToImmutableBuilder();

    // Every table but Edited is the very object of the original database.
    template <class Edited> void ExpectOthersShared(const MemoryDatabase& edited)
    {
        // The lambda runs once per table type and compares pointers, not rows, so an equal copy of
        // an unedited table would fail too.
        MasterTableList::ForEach([&]<class Table>() {
            if constexpr (!std::is_same_v<Table, Edited>) {
                EXPECT_EQ(edited.Share<Table>(), original->Share<Table>()) << Table::Name;
            } else {
                EXPECT_NE(edited.Share<Table>(), original->Share<Table>()) << Table::Name;
            }
        });
    }
};

TEST_F(ImmutableBuilderTest, BuildBeforeAnyEditIsTheGivenDatabase)
{
    EXPECT_EQ(builder.Build(), original);
    // Nothing can give back a database that no shared pointer holds.
    MemoryDatabase unshared(sample.Builder().Build());
    EXPECT_THROW(unshared.ToImmutableBuilder(), std::logic_error);
}

TEST_F(ImmutableBuilderTest, ReplaceAllSortsAndSharesTheOtherTables)
{
    // The rows come in as 9, 4 and must end up as 4, 9. Finding "z" then shows that the asset code
    // index points at the sorted positions.
    builder.ReplaceAll(std::vector<MasterBgm> {{9, "z", std::nullopt, "l", 0}, {4, "y", std::nullopt, "l", 0}});
    auto edited = builder.Build();
    EXPECT_EQ(BgmIds(*edited), (std::vector<int32_t> {4, 9}));
    EXPECT_EQ(edited->MasterBgmTable().FindByAssetCode("z").Id(), 9);
    ExpectOthersShared<MasterBgmTable>(*edited);
    EXPECT_EQ(BgmIds(*original), (std::vector<int32_t> {1, 3}));

    // Works on top of the previous edit of the same builder; an empty list clears the table.
    builder.ReplaceAll(std::vector<MasterBgm> {});
    EXPECT_EQ(builder.Build()->MasterBgmTable().Count(), 0u);
}

TEST_F(ImmutableBuilderTest, EditsThatChangeNothingStillInstallANewDatabase)
{
    // Neither 2 nor 4 is a stored key, so the rows stay 1 and 3.
    builder.RemoveMasterBgm(std::vector<int32_t> {2, 4});
    auto afterRemove = builder.Build();
    EXPECT_NE(afterRemove, original);
    EXPECT_EQ(BgmIds(*afterRemove), (std::vector<int32_t> {1, 3}));
    builder.Diff(std::vector<MasterBgm> {});
    EXPECT_NE(builder.Build(), afterRemove);
    EXPECT_EQ(BgmIds(*builder.Build()), (std::vector<int32_t> {1, 3}));
}

TEST_F(ImmutableBuilderTest, DiffAddsNewKeysInOrderAndReplacesExistingOnes)
{
    // Key 2 is absent and goes in between 1 and 3; key 3 exists and has its row replaced.
    builder.Diff(std::vector<MasterBgm> {{2, "new", std::nullopt, "l", 0}, {3, "replaced", std::nullopt, "l", 0}});
    auto edited = builder.Build();
    EXPECT_EQ(BgmIds(*edited), (std::vector<int32_t> {1, 2, 3}));
    EXPECT_EQ(edited->MasterBgmTable().FindById(3).AssetCode(), "replaced");
    const MasterBgm* gone = nullptr;
    // The replaced row's old code must leave the edited index, yet the original still has it.
    EXPECT_FALSE(edited->MasterBgmTable().TryFindByAssetCode("bgm_sad", gone));
    EXPECT_EQ(original->MasterBgmTable().FindById(3).AssetCode(), "bgm_sad");
    ExpectOthersShared<MasterBgmTable>(*edited);
}

TEST_F(ImmutableBuilderTest, DiffWithTwoRowsOfOneKeyFailsAndInstallsNothing)
{
    // Key 3 is already stored and key 8 is not, so the repeat is refused for replacements and for
    // additions alike.
    for (int32_t key : {3, 8}) {
        auto before = builder.Build();
        EXPECT_THROW(
            builder.Diff(std::vector<MasterBgm> {{key, "a", std::nullopt, "l", 0}, {key, "b", std::nullopt, "l", 0}}),
            std::invalid_argument)
            << key;
        EXPECT_EQ(builder.Build(), before);
    }
}

TEST_F(ImmutableBuilderTest, RelationRemovalMatchesBothHalves)
{
    // (5, 12) and (6, 10) each share one half with the surviving rows (5, 10) and (6, 12), so
    // matching on a single half would remove too much. (5, 11) is listed twice, which is no
    // failure.
    std::vector<StoryDictionaryWordKey> keys {{5, 12}, {6, 10}, {5, 11}, {5, 11}};
    builder.RemoveMasterStoryDictionaryWordRelation(keys);
    auto edited = builder.Build();
    std::vector<StoryDictionaryWordKey> left;
    for (const auto& row : edited->MasterStoryDictionaryWordRelationTable().All()) {
        left.emplace_back(row.StoryId(), row.DictionaryWordId());
    }
    EXPECT_EQ(left, (std::vector<StoryDictionaryWordKey> {{5, 10}, {6, 12}}));
    ExpectOthersShared<MasterStoryDictionaryWordRelationTable>(*edited);
}

TEST_F(ImmutableBuilderTest, EditedStoryTableRebuildsItsIndexes)
{
    // Two edits are stacked before one Build, and the chapter and sheet look-ups must reflect
    // both.
    builder.Diff(std::vector<MasterStory> {{4, "Four", 2, 3, 1, "", 0, "sheet_4", 0, 0, "", ""}});
    builder.RemoveMasterStory(std::vector<int32_t> {1});
    auto edited = builder.Build();
    EXPECT_EQ(edited->MasterStoryTable().FindByChapterId(1).Count(), 2u);
    EXPECT_EQ(edited->MasterStoryTable().FindBySheetName("sheet_4").Id(), 4);
    EXPECT_THROW(edited->MasterStoryTable().FindBySheetName("sheet_1"), KeyNotFoundError);
    ExpectOthersShared<MasterStoryTable>(*edited);
    EXPECT_EQ(original->MasterStoryTable().Count(), 3u);
}

} // namespace
} // namespace ostrel
