/*
 * Takes a scenario script from raw bytes to paragraphs and checks every stage: recognising the
 * byte order mark, decoding to UTF-8, and splitting into speeches and narration. Tables of cases
 * cover the stages on in-memory data, and the last tests run the whole path through LoadDocxFile
 * on a file. ExpectParagraphs is the shared comparison, and the file tests work in a temporary
 * directory that exists only while a test runs.
 */
#include "masterdata/scenario/WordLoadScene.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace ostrel {
namespace {

using Encoding = std::optional<TextEncoding>;

struct BomCase {
    std::vector<uint8_t> bytes;
    Encoding expected;
};

TEST(WordLoadSceneTest, DetectEncodingFromBomFollowsTheMarkTable)
{
    // FF FE alone marks UTF-16, but it is also the start of the UTF-32 mark FF FE 00 00, so the
    // longer mark has to win. With only three bytes, FF FE 00, the text still counts as UTF-16.
    const std::vector<BomCase> cases = {
        {{}, std::nullopt},
        {{0xFF}, std::nullopt},
        {{0xFF, 0xFE}, TextEncoding::Utf16LittleEndian},
        {{0xFF, 0xFE, 0x00}, TextEncoding::Utf16LittleEndian},
        {{0xFF, 0xFE, 0x41, 0x00}, TextEncoding::Utf16LittleEndian},
        {{0xFF, 0xFE, 0x00, 0x00}, TextEncoding::Utf32LittleEndian},
        {{0xFE, 0xFF}, TextEncoding::Utf16BigEndian},
        {{0xEF, 0xBB, 0xBF}, TextEncoding::Utf8},
        {{0xEF, 0xBB}, std::nullopt},
        {{0x00, 0x00, 0xFE, 0xFF}, TextEncoding::Utf32BigEndian},
        {{0x00, 0x00, 0xFE}, std::nullopt},
        {{'a', 'b', 'c'}, std::nullopt},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(WordLoadScene::DetectEncodingFromBOM(cases[i].bytes), cases[i].expected) << "case " << i;
    }
}

TEST(WordLoadSceneTest, DecodeTextHonoursTheMarkAndReplacesBadBytes)
{
    // The bytes 0C 30 in little-endian order are U+300C, which is E3 80 8C in UTF-8. The expected
    // literals are split because the letter a is a hex digit and would otherwise be read as part
    // of the escape before it. A byte that is not valid UTF-8 becomes U+FFFD, EF BF BD.
    const std::vector<std::pair<std::vector<uint8_t>, std::string>> cases = {
        {{0xEF, 0xBB, 0xBF, 'h', 'i'}, "hi"},
        {{0xFF, 0xFE, 0x0C, 0x30, 'a', 0x00},
            "\xE3\x80\x8C"
            "a"},
        {{0xFE, 0xFF, 0x30, 0x0C, 0x00, 'a'},
            "\xE3\x80\x8C"
            "a"},
        {{0xFF, 0xFE, 0x00, 0x00, 0x00, 0xF6, 0x01, 0x00}, "\xF0\x9F\x98\x80"},
        {{0x00, 0x00, 0xFE, 0xFF, 0x00, 0x01, 0xF6, 0x00}, "\xF0\x9F\x98\x80"},
        {{'a', 0xFF, 'b'},
            "a\xEF\xBF\xBD"
            "b"},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(WordLoadScene::DecodeText(cases[i].first), cases[i].second) << "case " << i;
    }
}

using Paragraphs = std::vector<WordLoadScene::Paragraph>;

void ExpectParagraphs(const Paragraphs& actual, const Paragraphs& expected)
{
    // The assertion leaves this helper on a size mismatch, so the loop never indexes past the
    // shorter list; the calling test still goes on.
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(actual[i].Text, expected[i].Text) << "paragraph " << i;
        EXPECT_EQ(actual[i].Label, expected[i].Label) << "paragraph " << i;
    }
}

struct SplitCase {
    const char* name;
    std::string script;
    Paragraphs expected;
};

TEST(WordLoadSceneTest, SplitsSpeechesAndNarration)
{
    // The text keeps its brackets and has its line ends turned into \n. The label tells the kinds
    // apart: no value means narration, an empty string means a speech with no speaker named.
    const std::vector<SplitCase> cases = {
        {"one-line speech", "ユウ「おはよう」\n", {{"「おはよう」", "ユウ"}}},
        {"speech over three lines", "ユウ「一行目\n二行目\n三行目」\n", {{"「一行目\n二行目\n三行目」", "ユウ"}}},
        {"narration", "朝が来た。\n", {{"朝が来た。", std::nullopt}}},
        {"comments and blank lines, also inside a speech", "＠コメント\n\nユウ「一行目\n＠注記\n\n二行目」\n朝。",
            {{"「一行目\n二行目」", "ユウ"}, {"朝。", std::nullopt}}},
        {"the speaker's name inside the speech stays", "ユウ「ユウって呼んで」\n", {{"「ユウって呼んで」", "ユウ"}}},
        {"speech without a speaker", "「誰？」\n", {{"「誰？」", ""}}},
        {"CRLF and lone CR line ends", "ユウ「一\r\n二」\r朝。\r\n", {{"「一\n二」", "ユウ"}, {"朝。", std::nullopt}}},
    };
    for (const SplitCase& c : cases) {
        SCOPED_TRACE(c.name);
        const WordLoadScene::LoadResult result = WordLoadScene::SplitParagraphs(c.script);
        EXPECT_FALSE(result.Error);
        EXPECT_FALSE(result.OpenSpeechLine);
        ExpectParagraphs(result.Paragraphs, c.expected);
    }
}

TEST(WordLoadSceneTest, SpeechOpenAtTheEndIsReportedWithItsLine)
{
    const WordLoadScene::LoadResult result = WordLoadScene::SplitParagraphs("朝。\nユウ「まだ\n終わらない\n");
    ExpectParagraphs(result.Paragraphs, {{"朝。", std::nullopt}});
    EXPECT_EQ(result.OpenSpeechLine, 2u);
    EXPECT_FALSE(result.Error) << "the script was read whole";
}

class WordLoadSceneFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps test processes running at the same time out of each other's
        // directory.
        _dir = std::filesystem::temp_directory_path() / ("ostrel-wordload-" + std::to_string(::getpid()));
        std::filesystem::create_directories(_dir);
    }
    void TearDown() override { std::filesystem::remove_all(_dir); }

    std::filesystem::path _dir;
};

TEST_F(WordLoadSceneFileTest, LoadsAFileWithByteOrderMark)
{
    const std::filesystem::path path = _dir / "script.txt";
    {
        // The inner scope closes the stream, so the bytes are on file before the load. Binary mode
        // stops line-end translation from altering them.
        std::ofstream out(path, std::ios::binary);
        // After the mark come the units 30E6, 300C, 0061 and 300D, that is ユ「a」, so the label is
        // ユ, E3 83 A6 in UTF-8.
        const unsigned char utf16[] = {0xFF, 0xFE, 0xE6, 0x30, 0x0C, 0x30, 'a', 0x00, 0x0D, 0x30};
        out.write(reinterpret_cast<const char*>(utf16), sizeof utf16);
    }
    const WordLoadScene::LoadResult result = WordLoadScene::LoadDocxFile(path);
    EXPECT_FALSE(result.Error);
    ExpectParagraphs(result.Paragraphs, {{"「a」", "\xE3\x83\xA6"}});
}

TEST_F(WordLoadSceneFileTest, MissingFileGivesNoParagraphsAndNamesThePath)
{
    const std::filesystem::path path = _dir / "absent.txt";
    const WordLoadScene::LoadResult result = WordLoadScene::LoadDocxFile(path);
    EXPECT_TRUE(result.Paragraphs.empty());
    EXPECT_EQ(result.Error, "ファイルが存在しません：" + path.string());
}

} // namespace
} // namespace ostrel
