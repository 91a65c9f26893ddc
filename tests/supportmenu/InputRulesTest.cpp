/*
 * Checks the length rules for take-over codes, passwords and player names, the removal of line
 * feeds from entered text, and the font size chosen for kana. Tables hold values on both sides of
 * each limit. Lengths count UTF-16 units rather than bytes or characters, which is why kana and
 * emoji appear beside plain letters.
 */
#include "support/DataTransferRules.h"
#include "support/NameSettingRules.h"

#include <gtest/gtest.h>

#include <string>

namespace ostrel {
namespace {

// Appends the whole string each time, so a character of several bytes stays intact; a count of 0
// gives an empty string.
std::string Repeat(const char* unit, int count)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += unit;
    return text;
}

struct TakeOverCase {
    const char* name;
    std::string code;
    std::string password;
    bool valid;
};

class TakeOverInputTest : public ::testing::TestWithParam<TakeOverCase> { };

TEST_P(TakeOverInputTest, CodeOfEightUnitsAndPasswordOfFourToSixteen)
{
    EXPECT_EQ(DataTransferRules::IsValidTakeOver(GetParam().code, GetParam().password), GetParam().valid);
    // The setting dialog asks only for the password.
    EXPECT_EQ(DataTransferRules::IsValidPassword(GetParam().password),
        GetParam().password.size() >= 4 && GetParam().password.size() <= 16);
}

INSTANTIATE_TEST_SUITE_P(Entries, TakeOverInputTest,
    ::testing::Values(TakeOverCase {"Shortest", "ABCD1234", "abcd", true},
        TakeOverCase {"Longest", "ABCD1234", Repeat("p", 16), true},
        TakeOverCase {"CodeOfSeven", "ABCD123", "abcd", false}, TakeOverCase {"CodeOfNine", "ABCD12345", "abcd", false},
        TakeOverCase {"PasswordOfThree", "ABCD1234", "abc", false},
        TakeOverCase {"PasswordOfSeventeen", "ABCD1234", Repeat("p", 17), false},
        TakeOverCase {"EmptyBoth", "", "", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TakeOverInputTest, LengthsCountUtf16Units)
{
    // Eight kana are eight units (24 bytes); four emoji are eight units.
    EXPECT_TRUE(DataTransferRules::IsValidTakeOver(Repeat("あ", 8), "abcd"));
    EXPECT_TRUE(DataTransferRules::IsValidTakeOver(Repeat("😀", 4), "abcd"));
    // Nine emoji are eighteen units, over the limit of sixteen.
    EXPECT_FALSE(DataTransferRules::IsValidPassword(Repeat("😀", 9)));
}

TEST(TakeOverInputTest, ChompRemovesEveryLineFeedOnly)
{
    // The line feeds at the start, middle and end all go, while the carriage return before one of
    // them stays.
    EXPECT_EQ(DataTransferRules::Chomp("\nAB\nCD\r\n12\n"), "ABCD\r12");
    EXPECT_EQ(DataTransferRules::Chomp(""), "");
}

struct NameCase {
    const char* name;
    std::string kanjiSei;
    std::string kanjiMei;
    std::string kanaSei;
    std::string kanaMei;
    bool valid;
};

class NameInputTest : public ::testing::TestWithParam<NameCase> { };

TEST_P(NameInputTest, KanjiOneToFourKanaUpToEight)
{
    const NameCase& c = GetParam();
    EXPECT_EQ(NameSettingRules::Validate(c.kanjiSei, c.kanjiMei, c.kanaSei, c.kanaMei), c.valid);
}

// Both kanji parts need one to four units, while kana may be empty and go up to eight. The rare
// kanji in the last case is a surrogate pair, so three of them make six units and fail.
INSTANTIATE_TEST_SUITE_P(Names, NameInputTest,
    ::testing::Values(NameCase {"Defaults", "霧野", "灯里", "きりの", "あかり", true},
        NameCase {"KanjiSeiOfFour", Repeat("漢", 4), "灯里", "", "", true},
        NameCase {"KanjiSeiOfFive", Repeat("漢", 5), "灯里", "", "", false},
        NameCase {"EmptyKanjiMei", "霧野", "", "", "", false}, NameCase {"EmptyKanjiSei", "", "灯里", "", "", false},
        NameCase {"KanjiMeiOfFive", "霧野", Repeat("漢", 5), "", "", false},
        NameCase {"KanaOfEight", "霧野", "灯里", Repeat("か", 8), Repeat("な", 8), true},
        NameCase {"KanaSeiOfNine", "霧野", "灯里", Repeat("か", 9), "", false},
        NameCase {"KanaMeiOfNine", "霧野", "灯里", "", Repeat("な", 9), false},
        NameCase {"SurrogatePairCountsTwo", Repeat("𠮷", 3), "灯里", "", "", false}),
    [](const auto& info) { return std::string(info.param.name); });

// Four units still get size 40 and five drop to 32. Three emoji are six units, so they shrink too.
TEST(NameInputTest, KanaFontSizeShrinksPastFourUnits)
{
    EXPECT_EQ(NameSettingRules::KanaFontSize(""), 40);
    EXPECT_EQ(NameSettingRules::KanaFontSize(Repeat("か", 4)), 40);
    EXPECT_EQ(NameSettingRules::KanaFontSize(Repeat("か", 5)), 32);
    EXPECT_EQ(NameSettingRules::KanaFontSize(Repeat("😀", 3)), 32);
}

} // namespace
} // namespace ostrel
