#include "StorySaveData.h"

#include "story/StoryPlayDialogModel.h"
#include "story/TalkSelectionGroupModel.h"

#include "savedata/UserChapter.h"

#include "masterdata/database/DatabaseBuilder.h"
#include "masterdata/database/MemoryDatabase.h"

#include "engine/log/LogCapture.h"

#include <gtest/gtest.h>

#include <ostream>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace ostrel {
namespace {

MasterTalkSelection Option(
    int32_t id, int32_t group, int32_t number, int32_t happy, int32_t love, int32_t requiredHappy, int32_t requiredLove)
{
    return MasterTalkSelection(
        id, group, number, "option " + std::to_string(id), 0, happy, love, requiredHappy, requiredLove);
}

// 1: free options, numbered out of Id order; 2: a route of a happy and a love option; 3: love
// options only; 4: happy options out of reach; 5: an empty group.
std::shared_ptr<const MemoryDatabase> Database()
{
    DatabaseBuilder builder;
    builder.Append(std::vector<MasterTalkSelection> {
        Option(13, 1, 1, 1, 0, 0, 0),
        Option(11, 1, 2, 0, 1, 0, 0),
        Option(12, 1, 3, 0, 0, 0, 0),
        Option(21, 2, 1, 1, 0, 5, 0),
        Option(22, 2, 2, 0, 1, 0, 5),
        Option(31, 3, 1, 0, 1, 0, 2),
        Option(32, 3, 2, 0, 0, 0, 4),
        Option(41, 4, 1, 1, 0, 9, 0),
        Option(42, 4, 2, 0, 0, 9, 0),
    });
    builder.Append(std::vector<MasterSubChapter> {MasterSubChapter(7, 2, 0, "第一章", "はじまり", 70, 70)});
    return std::make_shared<const MemoryDatabase>(builder.Build());
}

std::vector<int32_t> Ids(const std::vector<MasterTalkSelection>& selections)
{
    std::vector<int32_t> ids;
    for (const auto& selection : selections)
        ids.push_back(selection.Id());
    return ids;
}

struct RuleCase {
    const char* name;
    int32_t group;
    int32_t happy;
    int32_t love;
    std::vector<int32_t> offered;
};

void PrintTo(const RuleCase& value, std::ostream* out)
{
    *out << value.name;
}

class TalkSelectionRuleTest : public ::testing::TestWithParam<RuleCase> { };

TEST_P(TalkSelectionRuleTest, OffersByRequirementsAndSums)
{
    engine::LogCapture capture(engine::LogLevel::Error);
    const auto database = Database();
    const TalkSelectionGroupModel group(GetParam().group, 2, *database, {});
    const UserChapter chapter(2, GetParam().happy, GetParam().love);
    EXPECT_EQ(Ids(group.GetSelectableTalkSelections(chapter)), GetParam().offered);
}

INSTANTIATE_TEST_SUITE_P(Table, TalkSelectionRuleTest,
    ::testing::Values(RuleCase {"FreeOptionsWhateverTheSums", 1, 0, 99, {11, 12, 13}},
        RuleCase {"EqualSumsOfferTheHappyOption", 2, 3, 3, {21}},
        RuleCase {"MoreLoveOffersTheLoveOption", 2, 2, 3, {22}},
        RuleCase {"ReachedRequirementOfTheDominantSideAddsNothing", 2, 5, 3, {21}},
        RuleCase {"ReachedRequirementOfTheOtherSideAddsItsOption", 2, 5, 6, {21, 22}},
        RuleCase {"NoHappyOptionOffersTheLoveOption", 3, 3, 1, {31}},
        RuleCase {"ARequirementAddsTheSidesOwnOption", 3, 0, 4, {31}},
        RuleCase {"NothingReachableOffersEveryOption", 4, 1, 2, {41, 42}},
        RuleCase {"AnEmptyGroupOffersNothing", 5, 0, 0, {}}),
    [](const ::testing::TestParamInfo<RuleCase>& info) { return std::string(info.param.name); });

TEST(TalkSelectionGroupModelTest, AGroupThatWouldOfferNothingSaysSo)
{
    engine::LogCapture capture(engine::LogLevel::Error);
    const auto database = Database();
    const TalkSelectionGroupModel group(4, 2, *database, {});
    group.GetSelectableTalkSelections(UserChapter(2, 1, 2));
    ASSERT_EQ(capture.Messages().size(), 1u);
    EXPECT_NE(capture.Messages()[0].find("group 4"), std::string::npos);
}

TEST(TalkSelectionGroupModelTest, OrdersOptionsMarksEarlierChoicesAndFindsBothSides)
{
    const auto database = Database();
    auto chapter = std::make_shared<UserChapter>(UserChapter::FromFields(2, {}, {}, {}, {12, 13, 99, 21}, 0, 0));
    const std::vector<std::shared_ptr<UserChapter>> chapters {std::make_shared<UserChapter>(1, 0, 0), chapter};

    const TalkSelectionGroupModel free(1, 2, *database, chapters);
    EXPECT_EQ(Ids(free.TalkSelections()), (std::vector<int32_t> {13, 11, 12}));
    EXPECT_EQ(free.SelectedSelectionNums(), (std::vector<int32_t> {1, 3}));
    EXPECT_EQ(free.HappySelection()->Id(), 13);
    EXPECT_EQ(free.LoveSelection()->Id(), 11);
    EXPECT_TRUE(free.IsValueUpSelection());

    const TalkSelectionGroupModel loveOnly(3, 2, *database, chapters);
    EXPECT_FALSE(loveOnly.HappySelection());
    EXPECT_EQ(loveOnly.LoveSelection()->Id(), 31);
    EXPECT_FALSE(loveOnly.IsValueUpSelection());

    const TalkSelectionGroupModel otherChapter(1, 3, *database, chapters);
    EXPECT_TRUE(otherChapter.SelectedSelectionNums().empty());
}

class StoryPlayDialogModelTest : public ::testing::Test {
protected:
    StoryPlayDialogModelTest()
    {
        saveData->chapters = {std::make_shared<UserChapter>(1, 0, 0), std::make_shared<UserChapter>(2, 4, 1)};
    }

    static Story StoryOf(const std::vector<int32_t>& groups)
    {
        Story story;
        story.Id = 70;
        for (int32_t group : groups) {
            Paragraph paragraph;
            paragraph.TalkSelectionGroupId = group;
            story.Paragraphs.push_back(paragraph);
        }
        return story;
    }
    static MasterStory StoryRow(int32_t chapterId, int32_t subChapterId)
    {
        return MasterStory(70, "話", chapterId, subChapterId, 1, "", 0, "", 0, 0, "", "");
    }

    std::shared_ptr<const MemoryDatabase> database = Database();
    std::shared_ptr<testing::StorySaveData> saveData = std::make_shared<testing::StorySaveData>();
};

TEST_F(StoryPlayDialogModelTest, StartsBeforeTheFirstParagraphWithOneGroupModelPerGroup)
{
    StoryPlayDialogModel model(StoryOf({0, 2, 1, 2, -1}), StoryRow(2, 7), *database, *saveData);
    EXPECT_EQ(model.CurrentStoryMasterIndex, -1);
    EXPECT_EQ(model.MasterSubChapter.Id(), 7);
    EXPECT_EQ(model.UserChapter, saveData->chapters[1]);
    ASSERT_EQ(model.TalkSelectionModelsMap.size(), 2u);
    EXPECT_EQ(model.TalkSelectionModelsMap.at(2).TalkSelections().size(), 2u);
    EXPECT_FALSE(model.Setting->IsAuto);
    EXPECT_FALSE(model.Finished());
    model.CurrentStoryMasterIndex = 5;
    EXPECT_TRUE(model.Finished());

    StoryPlayDialogModel empty(StoryOf({}), StoryRow(2, 7), *database, *saveData);
    EXPECT_FALSE(empty.Finished());
    empty.CurrentStoryMasterIndex = 0;
    EXPECT_TRUE(empty.Finished());
}

TEST_F(StoryPlayDialogModelTest, TheSelectedOptionIsTheRecordedPositionOfItsGroup)
{
    StoryPlayDialogModel model(StoryOf({1, 2}), StoryRow(2, 7), *database, *saveData);
    EXPECT_FALSE(model.GetSelectedTalkSelection(1));
    model.TalkSelectionResultIndexMap[1] = 2;
    EXPECT_EQ(model.GetSelectedTalkSelection(1)->Id(), 12);
    model.TalkSelectionResultIndexMap[1] = 0;
    EXPECT_EQ(model.GetSelectedTalkSelection(1)->Id(), 13);
    // A result for a group the story does not name, or outside the options, is no choice.
    model.TalkSelectionResultIndexMap[3] = 0;
    EXPECT_FALSE(model.GetSelectedTalkSelection(3));
    for (int32_t outside : {2, -1, 7}) {
        model.TalkSelectionResultIndexMap[2] = outside;
        EXPECT_FALSE(model.GetSelectedTalkSelection(2)) << outside;
    }
}

TEST_F(StoryPlayDialogModelTest, AMissingSubChapterOrChapterRecordFails)
{
    EXPECT_ANY_THROW(StoryPlayDialogModel(StoryOf({}), StoryRow(2, 8), *database, *saveData));
    EXPECT_THROW(StoryPlayDialogModel(StoryOf({}), StoryRow(3, 7), *database, *saveData), std::runtime_error);
}

} // namespace
} // namespace ostrel
