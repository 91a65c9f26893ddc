/*
 * Checks how a paragraph's text is made ready for display: the default names give way to the
 * player's, speaker and message pick the background, and the log variant adds line breaks and an
 * icon. The name, index and icon functions are static and are called directly. Contents built from
 * a Paragraph take the names from the current save data, so a test that expects the player's names
 * installs one with ScopedSaveData first.
 */
#include "StorySaveData.h"

#include "story/LogTextContent.h"
#include "story/TextContent.h"

#include "masterdata/scenario/Paragraph.h"

#include <gtest/gtest.h>

#include <ostream>

#include <memory>
#include <string>
#include <vector>

namespace ostrel {
namespace {

using Names = TextContent::PlayerNames;
using Type = TextContent::TextBackgroundImageType;

struct NameCase {
    const char* name;
    std::string text;
    Names names;
    std::string expected;
};

// gtest finds this overload beside the type and prints the case name instead of the struct's
// bytes.
void PrintTo(const NameCase& value, std::ostream* out)
{
    *out << value.name;
}

// In order: kanji family name, kanji given name, kana family name, kana given name. They take the
// place of 霧野, 灯里, きりの and あかり.
const Names Player {"佐藤", "花子", "さとう", "はなこ"};

class NameReplacementTest : public ::testing::TestWithParam<NameCase> { };

TEST_P(NameReplacementTest, PutsThePlayersNamesInPlaceOfTheDefaults)
{
    EXPECT_EQ(TextContent::ReplaceStoryNames(GetParam().text, GetParam().names), GetParam().expected);
}

// The four names are replaced independently, and an empty one leaves its default in the text: with
// only 花 set, 霧野灯里 becomes 霧野花. Kanji names do not fill in for missing kana.
INSTANTIATE_TEST_SUITE_P(Table, NameReplacementTest,
    ::testing::Values(NameCase {"KanaFamilyNameAlone", "きりの", Player, "さとう"},
        NameCase {"EveryKanaOccurrence", "きりのさん、あかり？きりの！", Player, "さとうさん、はなこ？さとう！"},
        NameCase {"KanjiNames", "霧野灯里です", Player, "佐藤花子です"},
        NameCase {"KanjiKeptWhileThePlayersIsEmpty", "霧野灯里ときりのあかり", {"", "", "さとう", "はなこ"},
            "霧野灯里とさとうはなこ"},
        NameCase {"OneKanjiNameSet", "霧野灯里", {"", "花", "", ""}, "霧野花"},
        NameCase {"LongerAndShorterReplacements", "あかり、きりの、あかり", {"", "", "や", "みなもとのよりこ"},
            "みなもとのよりこ、や、みなもとのよりこ"},
        NameCase {"KanaKeptWhileThePlayersIsNotSet", "きりのあかり", {"佐藤", "花子", "", ""}, "きりのあかり"},
        NameCase {"ReplacementsAreNotSearchedAgain", "あかり", {"", "", "", "きりの"}, "きりの"},
        NameCase {"NoDefaults", "こんにちは", Player, "こんにちは"}, NameCase {"Empty", "", Player, ""}),
    [](const ::testing::TestParamInfo<NameCase>& info) { return std::string(info.param.name); });

TEST(TextContentTest, OccurrencesDoNotOverlap)
{
    // Positions are bytes, and each あ takes three. The search goes on after a whole match, so it
    // finds 0 and 6 and passes over 3.
    EXPECT_EQ(TextContent::GetAllIndices("ああああ", "ああ"), (std::vector<size_t> {0, 6}));
    EXPECT_TRUE(TextContent::GetAllIndices("", "あ").empty());
    EXPECT_TRUE(TextContent::GetAllIndices("あ", "").empty());
}

struct BackgroundCase {
    const char* name;
    std::string speaker;
    std::string message;
    Type type;
};

void PrintTo(const BackgroundCase& value, std::ostream* out)
{
    *out << value.name;
}

class BackgroundTypeTest : public ::testing::TestWithParam<BackgroundCase> { };

// Without a speaker the text counts as narration, even when it is empty. With a speaker, an empty
// message gives no background and a filled one gives the speaker's.
TEST_P(BackgroundTypeTest, FollowsTheSpeakerThenTheMessage)
{
    const TextContent content(GetParam().speaker, GetParam().message, "frame", nullptr);
    EXPECT_EQ(content.TextBackgroundType, GetParam().type);
}

INSTANTIATE_TEST_SUITE_P(Table, BackgroundTypeTest,
    ::testing::Values(BackgroundCase {"Narration", "", "夜だった。", Type::Descriptive},
        BackgroundCase {"NothingAtAll", "", "", Type::Descriptive},
        BackgroundCase {"SpeakerWithoutMessage", "ユナキ", "", Type::None},
        BackgroundCase {"Speech", "ユナキ", "「行こう」", Type::WithSpeaker}),
    [](const ::testing::TestParamInfo<BackgroundCase>& info) { return std::string(info.param.name); });

TEST(TextContentTest, AParagraphsContentReadsTheCurrentSaveDatasNames)
{
    Paragraph paragraph;
    paragraph.Speaker = "きりの";
    paragraph.Message = "霧野です";
    paragraph.SpeakerSpriteName = "frame_kirino";
    {
        // Built before the test makes save data current, so the written name stays. The content
        // further down is made after ScopedSaveData and takes its names.
        const TextContent withoutSaveData(paragraph);
        EXPECT_EQ(withoutSaveData.Speaker, "きりの");
    }
    auto saveData = std::make_shared<testing::StorySaveData>();
    saveData->kanjiSei = "佐藤";
    saveData->kanaSei = "さとう";
    testing::ScopedSaveData current(saveData);
    const TextContent content(paragraph);
    EXPECT_EQ(content.Speaker, "さとう");
    EXPECT_EQ(content.Message, "佐藤です");
    EXPECT_EQ(content.SpeakerFrameName, "frame_kirino");
    EXPECT_EQ(content.TextBackgroundType, Type::WithSpeaker);
}

TEST(LogTextContentTest, UsesTheLogMessageWithLineBreaksAndTheSpeakersIcon)
{
    auto saveData = std::make_shared<testing::StorySaveData>();
    saveData->kanaMei = "はなこ";
    testing::ScopedSaveData current(saveData);
    Paragraph paragraph;
    paragraph.Speaker = "ユナキ";
    paragraph.Message = "plain";
    // LogMessage wins over Message. The doubled backslash puts a backslash and an n in the string,
    // which become a real line feed, while the link and ruby tags pass through unchanged.
    paragraph.LogMessage = "あかり、<link=3><ruby=ことば>言葉</ruby></link>\\nだ";
    const LogTextContent content(paragraph);
    EXPECT_EQ(content.Message, "はなこ、<link=3><ruby=ことば>言葉</ruby></link>\nだ");
    EXPECT_EQ(content.SpeakerImagePath, "Images/Character/icon/character_icon_round_yunaki");
    EXPECT_EQ(content.TextBackgroundType, Type::WithSpeaker);
}

TEST(LogTextContentTest, IconTable)
{
    EXPECT_EQ(LogTextContent::IconPathOf("ソルネ"), "Images/Character/icon/character_icon_round_sorune");
    EXPECT_EQ(LogTextContent::IconPathOf("ロゥ"), "Images/Character/icon/character_icon_round_ro");
    EXPECT_EQ(LogTextContent::IconPathOf("カゲリド"), "Images/Character/icon/character_icon_round_kagerido");
    EXPECT_EQ(LogTextContent::IconPathOf("ハルセ"), "Images/Character/icon/character_icon_round_haruse");
    // The speaker must match a whole entry: ユナキの声 begins with a known name and still gets the
    // empty path.
    EXPECT_EQ(LogTextContent::IconPathOf("ユナキの声"), "");
    EXPECT_EQ(LogTextContent::IconPathOf(""), "");
}

} // namespace
} // namespace ostrel
