/*
 * Checks the parts of Paragraph that work on its own text, without master data or assets.
 * ApplyPrevParagraph fills gaps in the staging columns from the paragraph before, and
 * IncludedDictionaryWordIds reads word ids back out of the link tags in LogMessage.
 */
#include "masterdata/scenario/Paragraph.h"

#include <gtest/gtest.h>

namespace ostrel {
namespace {

// An empty text and a missing value both take the previous value, whereas "null" is a value of its
// own that clears the position and is then carried on. So "X", "", "null", none becomes X, X,
// null, null.
TEST(ParagraphTest, EmptyStagingCarriesOverUntilNull)
{
    const std::vector<std::optional<std::string>> centre = {"X", "", "null", std::nullopt};
    const std::vector<std::string> expected = {"X", "X", "null", "null"};
    std::vector<Paragraph> paragraphs(centre.size());
    for (size_t i = 0; i < centre.size(); ++i) {
        paragraphs[i].CharacterCenter = centre[i];
        paragraphs[i].Bgm = i == 0 ? std::optional<std::string>("bgm1") : std::nullopt;
        paragraphs[i].Speaker = i == 0 ? std::optional<std::string>("a") : std::nullopt;
        // Going forward matters: each paragraph copies from one that is already filled in, which
        // is how the Bgm of the first reaches the fourth.
        if (i > 0) {
            paragraphs[i].ApplyPrevParagraph(paragraphs[i - 1]);
        }
    }
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(paragraphs[i].CharacterCenter, expected[i]) << i;
        EXPECT_EQ(paragraphs[i].Bgm, "bgm1") << i;
    }
    EXPECT_EQ(paragraphs[3].Speaker, std::nullopt) << "only staging columns carry over";
}

TEST(ParagraphTest, ApplyPrevParagraphCopiesTheFiveColumns)
{
    Paragraph previous;
    previous.CharacterCenter = "c";
    previous.CharacterLeft = "l";
    previous.CharacterRight = "r";
    previous.Background = "bg";
    previous.Bgm = "m";
    previous.Se = "se";
    previous.FadeType = "fade";
    Paragraph current;
    // A column with its own value is kept, so "l" must not replace "own".
    current.CharacterLeft = "own";
    current.ApplyPrevParagraph(previous);
    EXPECT_EQ(current.CharacterCenter, "c");
    EXPECT_EQ(current.CharacterLeft, "own");
    EXPECT_EQ(current.CharacterRight, "r");
    EXPECT_EQ(current.Background, "bg");
    EXPECT_EQ(current.Bgm, "m");
    EXPECT_EQ(current.Se, std::nullopt);
    EXPECT_EQ(current.FadeType, std::nullopt);
}

// Ids come in order of first appearance and without repeats: 12, 7, 12 gives {12, 7}. A tag that
// does not hold a usable number is skipped without stopping the search.
TEST(ParagraphTest, IncludedDictionaryWordIdsReadsLinkTags)
{
    const std::vector<std::pair<std::optional<std::string>, std::vector<int32_t>>> cases = {
        {std::nullopt, {}},
        {"", {}},
        {"<link=12>a</link><link=7>b<link=12>", {12, 7}},
        {"<link=007>", {7}},
        {"<link=abc><link=3>", {3}},
        {"<link=1a>", {}},
        {"<link=99999999999>", {}},
        {"<link=>", {}},
        {"<link=5", {}},
        {"<link=-5>", {}},
        {"<link=<link=8>>", {8}},
        {"<link=\u0663>", {}}, // a word character, but no decimal digit to a number reader
        {"<link=4_>", {}},
    };
    // The pattern lets through letters and underscores, so "abc", "1a" and "4_" match it and are
    // turned away only when read as numbers. "-5" already fails the pattern.
    EXPECT_EQ(Paragraph::LinkTagRegex, "<link=(?<id>\\w+)>");
    for (const auto& [log, ids] : cases) {
        Paragraph paragraph;
        paragraph.LogMessage = log;
        EXPECT_EQ(paragraph.IncludedDictionaryWordIds(), ids) << log.value_or("(none)");
    }
}

} // namespace
} // namespace ostrel
