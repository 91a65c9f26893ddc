/*
 * Drives a Typewriter over tables of text and compares what each step would show. Steps feeds
 * every index from NextIndex back into it and cuts the text with Prefix, so both must agree on
 * counting code points, tag characters included. The plain tests cover empty text and cuts past
 * the end.
 */
#include "story/Typewriter.h"

#include <gtest/gtest.h>

#include <ostream>

#include <string>
#include <vector>

namespace ostrel {
namespace {

// What the text shows after each step, until the last character.
std::vector<std::string> Steps(const std::string& text)
{
    // Starting from -1 means nothing is shown yet. An index names the last visible character, so
    // Prefix gets index + 1 as its count.
    Typewriter typewriter(text);
    std::vector<std::string> shown;
    int index = -1;
    // The cap ends the loop if NextIndex never reaches the last character; the case then fails on
    // a mismatch instead of hanging.
    while (shown.size() < 100) {
        index = typewriter.NextIndex(index);
        shown.push_back(typewriter.Prefix(index + 1));
        if (index == typewriter.Length() - 1)
            break;
    }
    return shown;
}

struct StepCase {
    const char* name;
    std::string text;
    std::vector<std::string> steps;
};

// GoogleTest finds this overload by argument lookup and prints the case name in failure messages.
void PrintTo(const StepCase& value, std::ostream* out)
{
    *out << value.name;
}

class TypewriterStepTest : public ::testing::TestWithParam<StepCase> { };

TEST_P(TypewriterStepTest, ShowsOneCharacterOrOneWholeElementPerStep)
{
    EXPECT_EQ(Steps(GetParam().text), GetParam().steps);
}

// In "a  b" the step after index 0 goes straight to index 3, passing both spaces. The thumb with a
// skin tone is two code points, so it takes two steps.
INSTANTIATE_TEST_SUITE_P(Table, TypewriterStepTest,
    ::testing::Values(StepCase {"Plain", "あいう", {"あ", "あい", "あいう"}},
        StepCase {"RubyWordInOneStep", "今<ruby=ことば>言葉</ruby>だ",
            {"今", "今<ruby=ことば>言葉</ruby>", "今<ruby=ことば>言葉</ruby>だ"}},
        StepCase {"RubyAtTheStart", "<ruby=よ>夜</ruby>。", {"<ruby=よ>夜</ruby>", "<ruby=よ>夜</ruby>。"}},
        StepCase {"SizeElementInOneStep", "<size=60>大</size>!", {"<size=60>大</size>", "<size=60>大</size>!"}},
        StepCase {"NestedElements", "<size=60><ruby=か>火</ruby></size>", {"<size=60><ruby=か>火</ruby></size>"}},
        StepCase {"SpaceComesWithTheNextCharacter", "a b", {"a", "a b"}},
        StepCase {"RunOfSpaces", "a  b", {"a", "a  b"}},
        StepCase {"TrailingSpaceEndsTheText", "ab ", {"a", "ab", "ab "}}, StepCase {"OnlySpaces", "  ", {"  "}},
        StepCase {"EmojiIsOneStep", "😀あ👍🏽", {"😀", "😀あ", "😀あ👍", "😀あ👍🏽"}},
        StepCase {"UnclosedTagShowsTheRest", "あ<ruby=か", {"あ", "あ<ruby=か"}},
        StepCase {"LoneOpeningBracketAtTheEnd", "あ<", {"あ", "あ<"}},
        StepCase {"ClosingBracketAlone", "a>b", {"a", "a>", "a>b"}}, StepCase {"SingleCharacter", "x", {"x"}}),
    [](const ::testing::TestParamInfo<StepCase>& info) { return std::string(info.param.name); });

TEST(TypewriterTest, EmptyTextHasNoStep)
{
    Typewriter typewriter("");
    EXPECT_EQ(typewriter.Length(), 0);
    EXPECT_EQ(typewriter.NextIndex(-1), -1);
    EXPECT_EQ(typewriter.Prefix(1), "");
}

TEST(TypewriterTest, CountsAndCutsByCodePoint)
{
    Typewriter typewriter("a漢😀");
    EXPECT_EQ(typewriter.Length(), 3);
    EXPECT_EQ(typewriter.Prefix(2), "a漢");
    EXPECT_EQ(typewriter.Prefix(9), "a漢😀");
    // Index 2 is already the last of three, so the index stays put.
    EXPECT_EQ(typewriter.NextIndex(2), 2);
}

} // namespace
} // namespace ostrel
