/*
 * Checks how ParseSpreadSheet turns rows of cells into a story. The first row names the columns
 * and each later row becomes a paragraph; then empty character positions are filled from the row
 * before, and the end of the story gets a closing fade. A sheet that ends on an open talk
 * selection gets one more paragraph to carry that fade. Bad sheets must fail with a message that
 * names the place.
 */
#include "masterdata/scenario/ScenarioImportError.h"
#include "masterdata/scenario/Story.h"

#include <gtest/gtest.h>

namespace ostrel {
namespace {

// The value expected on the last paragraph when the sheet gives no effect there. It is compared as
// text, so a different spelling of the same numbers would fail.
constexpr const char* DefaultFade = "0.4-0.1686275,0.1411765,0.2196079,1-0-true";

// Takes optional cells, so a row can hold a missing cell as well as an empty one.
SpreadSheetRow Row(std::initializer_list<SpreadSheetCell> cells)
{
    return SpreadSheetRow(cells);
}

// With no row before it, an empty position becomes the text "null" instead of staying unset, while
// other empty columns become none. The sheet holds no story id, so that stays 0.
TEST(StorySpreadSheetTest, OneRowGetsEmptyPositionsAndTheClosingFade)
{
    const Story story
        = Story::ParseSpreadSheet({Row({"id", "message", "character_left", "character_center", "character_right"}),
            Row({"1", "hello", "", "", ""})});
    EXPECT_EQ(story.Id, 0);
    ASSERT_EQ(story.Paragraphs.size(), 1u);
    const Paragraph& p = story.Paragraphs[0];
    EXPECT_EQ(p.Id, 1);
    EXPECT_EQ(p.Message, "hello");
    EXPECT_EQ(p.CharacterLeft, "null");
    EXPECT_EQ(p.CharacterCenter, "null");
    EXPECT_EQ(p.CharacterRight, "null");
    EXPECT_EQ(p.AfterTapEffect, "Fadein");
    EXPECT_EQ(p.AfterTapEffectValue, DefaultFade);
    EXPECT_EQ(p.Speaker, std::nullopt) << "an empty cell leaves the field none";
}

// In the second row the empty left cell repeats "a". In the third, "null" is a given value that
// clears the left side, while the empty centre repeats "b".
TEST(StorySpreadSheetTest, EmptyPositionsRepeatTheRowBefore)
{
    const Story story = Story::ParseSpreadSheet({
        Row({"character_left", "character_center", "after_tap_effect", "after_tap_effect_value"}),
        Row({"a", "", "", ""}),
        Row({"", "b", "", ""}),
        Row({"null", "", "Shake", "1"}),
    });
    ASSERT_EQ(story.Paragraphs.size(), 3u);
    const std::vector<std::pair<std::string, std::string>> expected = {{"a", "null"}, {"a", "b"}, {"null", "b"}};
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(story.Paragraphs[i].CharacterLeft, expected[i].first) << i;
        EXPECT_EQ(story.Paragraphs[i].CharacterCenter, expected[i].second) << i;
        // The sheet has no column for the right side at all, and the position is still filled with
        // "null".
        EXPECT_EQ(story.Paragraphs[i].CharacterRight, "null") << i;
    }
    // The closing fade belongs to the last paragraph only, and it does not replace an effect the
    // sheet gives there.
    EXPECT_EQ(story.Paragraphs[0].AfterTapEffect, std::nullopt);
    EXPECT_EQ(story.Paragraphs[2].AfterTapEffect, "Shake") << "given values stay";
    EXPECT_EQ(story.Paragraphs[2].AfterTapEffectValue, "1");
}

// A last row with selection group 3 gets a paragraph after it when its condition is 0 or empty.
// With condition 2 it counts as the answer to a selection, so the story may end there.
TEST(StorySpreadSheetTest, EndingOnATalkSelectionAddsAnEmptyParagraph)
{
    struct Case {
        const char* condition;
        size_t paragraphs;
    };
    for (const Case c : {Case {"0", 2}, Case {"", 2}, Case {"2", 1}}) {
        SCOPED_TRACE(c.condition);
        const Story story = Story::ParseSpreadSheet(
            {Row({"id", "character_center", "talk_selection_group_id", "condition_talk_selection_num"}),
                Row({"1", "x", "3", c.condition})});
        ASSERT_EQ(story.Paragraphs.size(), c.paragraphs);
        const Paragraph& last = story.Paragraphs.back();
        // The added paragraph also goes through the filling of positions, so the character stays
        // on stage.
        EXPECT_EQ(last.CharacterCenter, "x");
        EXPECT_EQ(last.AfterTapEffect, "Fadein");
        EXPECT_EQ(last.AfterTapEffectValue, DefaultFade);
        if (c.paragraphs == 2) {
            EXPECT_EQ(last.Id, 0);
            // The added paragraph has no selection group of its own, and the fade goes to it and
            // not to the selection before it.
            EXPECT_EQ(last.TalkSelectionGroupId, 0);
            EXPECT_EQ(story.Paragraphs[0].AfterTapEffect, std::nullopt);
        }
    }
}

// Cells are matched to fields by header name, so column order is free and an unknown column is
// ignored. A row may be shorter than the header, and a missing cell leaves the field none just as
// an empty one does.
TEST(StorySpreadSheetTest, CellsFillTheirColumnsOnly)
{
    const Story story = Story::ParseSpreadSheet({
        Row({"speaker", "unknown_column", "id", "valid_dictionary_words"}),
        Row({"ユウ", "ignored", " 12 "}),
        Row({std::nullopt, "x", "+7", "a,b"}),
    });
    ASSERT_EQ(story.Paragraphs.size(), 2u);
    EXPECT_EQ(story.Paragraphs[0].Speaker, "ユウ");
    EXPECT_EQ(story.Paragraphs[0].Id, 12);
    EXPECT_EQ(story.Paragraphs[0].ValidDictionaryWords, std::nullopt) << "row shorter than header";
    EXPECT_EQ(story.Paragraphs[1].Speaker, std::nullopt);
    EXPECT_EQ(story.Paragraphs[1].Id, 7);
    EXPECT_EQ(story.Paragraphs[1].ValidDictionaryWords, "a,b");
}

// Spaces and tabs around the number, one sign and leading zeros are accepted. Anything else left
// in the cell is an error, as is a number outside 32 bits: 2147483647 is read and 2147483648 is
// refused.
TEST(StorySpreadSheetTest, IntegerCellsParseAsDecimal)
{
    // The smallest value is written as a subtraction because 2147483648 does not fit an int before
    // the minus sign is applied.
    const std::vector<std::pair<std::string, std::optional<int32_t>>> cases = {
        {"42", 42},
        {"-3", -3},
        {"+5", 5},
        {"\t8 ", 8},
        {"007", 7},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"2147483648", std::nullopt},
        {"1.5", std::nullopt},
        {"abc", std::nullopt},
        {"1 2", std::nullopt},
        {"+-1", std::nullopt},
        {"+", std::nullopt},
        {" ", std::nullopt},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE("\"" + text + "\"");
        const SpreadSheet sheet = {
            Row({"talk_selection_group_id"}), Row({text}), Row({"1"}) /* keep the story from ending on a selection */};
        if (expected) {
            EXPECT_EQ(Story::ParseSpreadSheet(sheet).Paragraphs[0].TalkSelectionGroupId, *expected);
        } else {
            EXPECT_THROW(Story::ParseSpreadSheet(sheet), ScenarioImportError);
        }
    }
}

// Places are counted from 1 and the header is row 1, so the second paragraph's bad id is reported
// in row 3. A sheet with only a header fails like an empty one.
TEST(StorySpreadSheetTest, MalformedSheetsFailWithAReason)
{
    const std::vector<std::pair<SpreadSheet, std::string>> cases = {
        {{}, "the sheet has no paragraph row"},
        {{Row({"id"})}, "the sheet has no paragraph row"},
        {{Row({"id", std::nullopt}), Row({"1"})}, "header cell 2 is empty"},
        {{Row({"id", "message", "id"}), Row({"1"})}, "header names \"id\" twice"},
        {{Row({"message", "id"}), Row({"a", "1"}), Row({"b", "x1"})}, "row 3, column \"id\": \"x1\" is not an integer"},
    };
    for (const auto& [sheet, message] : cases) {
        try {
            Story::ParseSpreadSheet(sheet);
            // Without this a sheet that parses without an error would pass unnoticed, since the
            // message is compared only in the catch block.
            ADD_FAILURE() << "no error, expected: " << message;
        } catch (const ScenarioImportError& error) {
            EXPECT_EQ(error.what(), message);
        }
    }
}

} // namespace
} // namespace ostrel
