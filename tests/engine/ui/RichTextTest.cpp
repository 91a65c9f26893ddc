/*
 * Checks how marked-up text is parsed into runs, each a stretch of text with one set of
 * attributes. One table compares the runs field by field, including what happens to tags that are
 * unknown, unclosed or cut short. The remaining tests look at the visible text and its character
 * count, which leave out tags and ruby readings. Malformed UTF-8 is counted too, and must agree
 * with the serial helpers.
 */
#include "engine/ui/RichText.h"

#include "engine/serial/Utf8.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

// Each field has a default, so a case names just the attributes it expects and the rest are
// checked as absent. Designated initializers must keep the order of declaration: ruby, size,
// color, link, bold, italic.
struct ExpectedRun {
    std::string text = {};
    std::optional<std::string> ruby = {};
    std::optional<std::string> size = {};
    std::optional<std::string> color = {};
    std::optional<std::string> link = {};
    bool bold = false;
    bool italic = false;
};

struct ParseCase {
    const char* name;
    std::string source;
    std::vector<ExpectedRun> runs;
};

class RichTextParse : public testing::TestWithParam<ParseCase> { };

TEST_P(RichTextParse, GivesRunsWithTheirAttributes)
{
    const ParseCase& c = GetParam();
    const RichText text = RichText::Parse(c.source);
    // Stops the test on a mismatch, because the loop below indexes the parsed runs by the expected
    // count.
    ASSERT_EQ(text.Runs().size(), c.runs.size());
    for (size_t i = 0; i < c.runs.size(); ++i) {
        SCOPED_TRACE(i);
        const RichTextRun& run = text.Runs()[i];
        const ExpectedRun& expected = c.runs[i];
        EXPECT_EQ(run.text, expected.text);
        EXPECT_EQ(run.style.ruby, expected.ruby);
        EXPECT_EQ(run.style.size, expected.size);
        EXPECT_EQ(run.style.color, expected.color);
        EXPECT_EQ(run.style.link, expected.link);
        EXPECT_EQ(run.style.bold, expected.bold);
        EXPECT_EQ(run.style.italic, expected.italic);
    }
}

// A tag that is not accepted stays in the text without splitting it, as in "<u>x</u>". A stray
// close tag vanishes but still splits: "a</b>b" gives "a" and "b" with equal style. Nested tags
// with no text between them make one run carrying all their attributes. A close tag ends the
// innermost open tag of its kind, so after the inner color closes, the last "r" is red again.
INSTANTIATE_TEST_SUITE_P(Cases, RichTextParse,
    testing::Values(ParseCase {"Plain", "hello", {{.text = "hello"}}},
        ParseCase {"Ruby", "今日は<ruby=きょう>今日</ruby>だ",
            {{.text = "今日は"}, {.text = "今日", .ruby = "きょう"}, {.text = "だ"}}},
        ParseCase {"DictionaryWordForm", "<ruby=よみ><link=12><color=#fff958>語</color></link></ruby>!",
            {{.text = "語", .ruby = "よみ", .color = "#fff958", .link = "12"}, {.text = "!"}}},
        ParseCase {"Size", "<size=120%>big</size> small", {{.text = "big", .size = "120%"}, {.text = " small"}}},
        ParseCase {"NestedBoldItalic", "<b>a<i>b</i>c</b>",
            {{.text = "a", .bold = true}, {.text = "b", .bold = true, .italic = true}, {.text = "c", .bold = true}}},
        ParseCase {"QuotedValue", "<color=\"red\">x</color>", {{.text = "x", .color = "red"}}},
        ParseCase {"UnclosedTagRunsToTheEnd", "a<b>bc", {{.text = "a"}, {.text = "bc", .bold = true}}},
        ParseCase {"UnterminatedTagIsText", "a<color=red", {{.text = "a<color=red"}}},
        ParseCase {"UnknownTagIsText", "<u>x</u>", {{.text = "<u>x</u>"}}},
        ParseCase {"TagWithoutValueIsText", "<ruby=>x", {{.text = "<ruby=>x"}}},
        ParseCase {"StrayCloseIgnored", "a</b>b", {{.text = "a"}, {.text = "b"}}},
        ParseCase {"InnermostOfKindCloses", "<color=red>r<color=blue>b</color>r</color>",
            {{.text = "r", .color = "red"}, {.text = "b", .color = "blue"}, {.text = "r", .color = "red"}}},
        ParseCase {"LessThanAsText", "1 < 2 > 0", {{.text = "1 < 2 > 0"}}}),
    [](const testing::TestParamInfo<ParseCase>& info) { return std::string(info.param.name); });

// Both runs have the same reading, so their styles alone could not tell them apart. The element id
// keeps two neighbouring ruby tags from looking like one.
TEST(RichText, AdjacentRubyElementsStayDistinct)
{
    const RichText text = RichText::Parse("<ruby=a>x</ruby><ruby=a>y</ruby>");
    ASSERT_EQ(text.Runs().size(), 2u);
    EXPECT_NE(text.Runs()[0].rubyElement, text.Runs()[1].rubyElement);
}

TEST(RichText, CountsVisibleCharactersByCodePoint)
{
    struct Case {
        std::string source;
        std::string visible;
        int count;
    };
    // The emoji takes four bytes but counts as one character, so "<b>😀</b>x" gives 2. The ruby
    // reading is an attribute, not visible text, so its three characters add nothing.
    const Case cases[] = {
        {"", "", 0},
        {"abc", "abc", 3},
        {"<ruby=きょう>今日</ruby>は", "今日は", 3},
        {"<b>😀</b>x", "😀x", 2},
        {"ＡＢ<size=40>Ｃ</size>", "ＡＢＣ", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        const RichText text = RichText::Parse(c.source);
        EXPECT_EQ(text.VisibleText(), c.visible);
        EXPECT_EQ(text.VisibleCharacterCount(), c.count);
    }
}

TEST(RichText, MalformedUtf8CountsOneCharacterPerBadByteAsTheUtf8HelpersDo)
{
    struct Case {
        const char* name;
        std::string source;
        int count;
    };
    // Each byte that is not part of a whole sequence counts as one: three bytes of a cut emoji
    // plus "x" give 4. In the case cut by a tag, the three bytes would form one character if
    // joined, but runs are counted separately, so the result is 3.
    const Case cases[] = {
        {"stray continuation", "a\x80z", 3},
        {"two stray continuations in a tag", "<b>\xBF\xBF</b>", 2},
        {"truncated three-byte sequence", "\xE3\x81", 2},
        {"truncated emoji before text", "\xF0\x9F\x98x", 4},
        {"overlong form", "\xC0\xAF", 2},
        {"lead byte cut off by a tag", "\xE3<i>\x81\x82</i>", 3},
        {"whole sequences stay one", "\xE3\x81\x82\xF0\x9F\x98\x80", 2},
    };
    for (const Case& c : cases) {
        const RichText text = RichText::Parse(c.source);
        EXPECT_EQ(text.VisibleCharacterCount(), c.count) << c.name;
        // Summing the helper's count for each run ties the parser to the helper's rule, so the two
        // cannot drift apart unnoticed.
        size_t helperCount = 0;
        for (const RichTextRun& run : text.Runs())
            helperCount += serial::CodePointCount(run.text);
        EXPECT_EQ(static_cast<size_t>(text.VisibleCharacterCount()), helperCount) << c.name;
    }
}

} // namespace
} // namespace engine
