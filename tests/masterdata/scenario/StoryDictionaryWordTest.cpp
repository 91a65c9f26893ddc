/*
 * Checks how ApplyDictionaryWord marks dictionary words in a story. It reads Message and writes
 * two texts: Message with a ruby tag around each word found, and LogMessage with a link and a
 * colour inside the ruby when the word has a description. Tags from an earlier run are taken out
 * first, so a second run must give the same result. The remaining tests cover progress reports,
 * callbacks that destroy the data being worked on, and rows held by pointer.
 */
#include "masterdata/scenario/Story.h"

#include <gtest/gtest.h>

namespace ostrel {
namespace {

// A null pointer gives a word without a value, which differs from an empty value; both have to be
// skipped when tagging.
MasterDictionaryWord Word(int32_t id, const char* value, const char* ruby, std::optional<std::string> description)
{
    return MasterDictionaryWord(
        id, value ? std::optional<std::string>(value) : std::nullopt, ruby, std::move(description));
}

// The form expected in Message, and in the log for a word without a description.
std::string Ruby(const std::string& ruby, const std::string& value)
{
    return "<ruby=" + ruby + ">" + value + "</ruby>";
}

// The form expected in the log for a word with a description. The nesting order matters, because
// tags written earlier are recognised by it when they are removed.
std::string Link(const std::string& ruby, int id, const std::string& value)
{
    return "<ruby=" + ruby + "><link=" + std::to_string(id) + "><color=#fff958>" + value + "</color></link></ruby>";
}

// One message with the words to look for and both expected texts. When valid is none every word
// may be tagged; otherwise it is a comma-separated list of the allowed values, compared without
// trimming.
struct TagCase {
    const char* name;
    std::vector<MasterDictionaryWord> words;
    std::string message;
    std::optional<std::string> valid;
    std::string expectedMessage;
    std::string expectedLog;
};

// LogMessage is left unset, so any log a test finds was produced by ApplyDictionaryWord.
Story OneParagraph(std::optional<std::string> message, std::optional<std::string> valid = {})
{
    Story story;
    story.Paragraphs.emplace_back();
    story.Paragraphs[0].Message = std::move(message);
    story.Paragraphs[0].ValidDictionaryWords = std::move(valid);
    return story;
}

// Words are tried from longest to shortest, and text that is already tagged is not searched again.
// So 魔法使い is tagged whole although 魔法 is listed first, and 魔法 is tagged only where it stands
// alone.
TEST(StoryDictionaryWordTest, TagsWordsInMessageAndLog)
{
    const MasterDictionaryWord magic = Word(1, "魔法", "まほう", "spell");
    const MasterDictionaryWord wizard = Word(2, "魔法使い", "まほうつかい", "caster");
    // The empty description keeps this word free of a link, so its message and log texts are the
    // same.
    const MasterDictionaryWord staff = Word(3, "杖", "つえ", "");
    const MasterDictionaryWord b = Word(4, "b", "y", "d");
    // For equal lengths the list order decides: in "abc" the word "bc" comes first and takes its
    // two letters, which leaves "a" and nothing for "ab" to match. Matches follow whole characters
    // as a reader sees them, so composed and decomposed spellings find each other and か is not
    // found inside か with a voicing mark, while the tagged text keeps the spelling of the message.
    const std::vector<TagCase> cases = {
        {"longer word first, shorter one only outside it", {magic, wizard}, "魔法使いの魔法", {},
            Ruby("まほうつかい", "魔法使い") + "の" + Ruby("まほう", "魔法"),
            Link("まほうつかい", 2, "魔法使い") + "の" + Link("まほう", 1, "魔法")},
        {"a word twice is tagged twice; no description, no link", {staff}, "杖と杖", {},
            Ruby("つえ", "杖") + "と" + Ruby("つえ", "杖"), Ruby("つえ", "杖") + "と" + Ruby("つえ", "杖")},
        {"only the allowed word", {magic, staff}, "魔法の杖", "杖", "魔法の" + Ruby("つえ", "杖"),
            "魔法の" + Ruby("つえ", "杖")},
        {"an allowed entry with a space matches nothing", {magic, staff}, "魔法の杖", " 杖,x", "魔法の杖", "魔法の杖"},
        {"carriage returns go", {staff}, "杖\r\n", {}, Ruby("つえ", "杖") + "\n", Ruby("つえ", "杖") + "\n"},
        {"words without a value are skipped", {Word(4, nullptr, "x", "d"), Word(5, "", "y", "d")}, "text", {}, "text",
            "text"},
        {"an authored colour tag is kept", {}, "<color=#ff0000>赤</color>い", {}, "<color=#ff0000>赤</color>い",
            "<color=#ff0000>赤</color>い"},
        // "xy😀" is 4 UTF-16 units but 6 bytes; "くxy" is 3 units but 9 bytes.
        {"longest counts UTF-16 units", {Word(7, "くxy", "b", ""), Word(8, "xy😀", "a", "")}, "くxy😀", {},
            "く" + Ruby("a", "xy😀"), "く" + Ruby("a", "xy😀")},
        {"equal lengths keep the given order", {Word(9, "bc", "2", ""), Word(10, "ab", "1", "")}, "abc", {},
            "a" + Ruby("2", "bc"), "a" + Ruby("2", "bc")},

        // Where comparing as a reader does differs from comparing bytes.
        {"a precomposed voiced kana finds its decomposed spelling", {Word(11, "が", "ga", "")}, "か\u3099っこう", {},
            Ruby("ga", "か\u3099") + "っこう", Ruby("ga", "か\u3099") + "っこう"},
        {"a decomposed voiced kana finds its precomposed spelling", {Word(12, "か\u3099", "ga", "")}, "がっこう", {},
            Ruby("ga", "が") + "っこう", Ruby("ga", "が") + "っこう"},
        {"an accent written apart finds the accented letter", {Word(6, "\u00E9", "e", "")}, "cafe\u0301", {},
            "caf" + Ruby("e", "e\u0301"), "caf" + Ruby("e", "e\u0301")},
        {"no match ends inside a combining sequence", {Word(13, "か", "ka", "")}, "か\u3099", {}, "か\u3099",
            "か\u3099"},
        {"an ignorable soft hyphen is passed over", {magic}, "魔\u00AD法", {}, Ruby("まほう", "魔\u00AD法"),
            Link("まほう", 1, "魔\u00AD法")},
        {"case and kana kind still count", {Word(14, "a", "x", ""), Word(15, "カ", "x", "")}, "Aか", {}, "Aか", "Aか"},

        // Tag-like text of the author's and the tags written before.
        {"a tag written before is rewritten", {magic}, Link("まほう", 1, "魔法") + "と" + Ruby("x", "魔法"), {},
            Ruby("まほう", "魔法") + "と" + Ruby("まほう", "魔法"),
            Link("まほう", 1, "魔法") + "と" + Link("まほう", 1, "魔法")},
        {"authored tag-like text after a word is kept", {b}, "b><link=1><color=#fff958>", {},
            Ruby("y", "b") + "><link=1><color=#fff958>", Link("y", 4, "b") + "><link=1><color=#fff958>"},
        {"a stray link closing goes whole", {}, "a</link></ruby>b</ruby>", {}, "ab", "ab"},
        {"an opening left unclosed is text", {magic}, "<ruby=魔法", {}, "<ruby=" + Ruby("まほう", "魔法"),
            "<ruby=" + Link("まほう", 1, "魔法")},
        {"removal repeats until no tag is left", {}, "<ruby=<ruby=x>a>b", {}, "b", "b"},
        {"the tags written are never searched", {Word(16, "ab", "r", ""), Word(17, "/", "s", "")}, "ab/", {},
            Ruby("r", "ab") + Ruby("s", "/"), Ruby("r", "ab") + Ruby("s", "/")},
        {"a word that would break the tags is not tagged",
            {Word(18, "x", "a>b", ""), Word(19, "y", "a<b", ""), Word(20, "<z", "z", "")}, "xy<z", {}, "xy<z", "xy<z"},
        {"an empty reading still gives a tag", {Word(21, "x", "", "")}, "x", {}, Ruby("", "x"), Ruby("", "x")},
        {"a negative id still gives a link", {Word(-5, "x", "r", "d")}, "x", {}, Ruby("r", "x"), Link("r", -5, "x")},
    };
    for (const TagCase& c : cases) {
        SCOPED_TRACE(c.name);
        Story story = OneParagraph(c.message, c.valid);
        story.ApplyDictionaryWord(c.words);
        // Both texts are compared, because they come from the same message but differ for words
        // with a description.
        EXPECT_EQ(story.Paragraphs[0].Message, c.expectedMessage);
        EXPECT_EQ(story.Paragraphs[0].LogMessage, c.expectedLog);
        // Tagging a tagged story gives the same story.
        story.ApplyDictionaryWord(c.words);
        EXPECT_EQ(story.Paragraphs[0].Message, c.expectedMessage) << "tagged again";
        EXPECT_EQ(story.Paragraphs[0].LogMessage, c.expectedLog) << "tagged again";
    }
}

// Uses overlapping words and one without any description, and compares the second run with the
// first instead of with literals.
TEST(StoryDictionaryWordTest, ApplyingTwiceGivesTheSameTexts)
{
    const std::vector<MasterDictionaryWord> words = {Word(1, "魔法", "まほう", "spell"),
        Word(2, "魔法使い", "まほうつかい", "caster"), Word(3, "杖", "つえ", std::nullopt)};
    Story story = OneParagraph("魔法使いは魔法の杖を持つ");
    story.ApplyDictionaryWord(words);
    // This has to be a copy: a reference would follow the second run and compare the story with
    // itself.
    const Paragraph once = story.Paragraphs[0];
    story.ApplyDictionaryWord(words);
    EXPECT_EQ(story.Paragraphs[0].Message, once.Message);
    EXPECT_EQ(story.Paragraphs[0].LogMessage, once.LogMessage);
}

// With no message there is nothing to build a log from, so the existing log is kept. Otherwise
// "old log" would be replaced by an empty text.
TEST(StoryDictionaryWordTest, EmptyMessagesAreLeftAlone)
{
    Story story = OneParagraph(std::nullopt);
    story.Paragraphs.emplace_back();
    story.Paragraphs[1].Message = "";
    story.Paragraphs[1].LogMessage = "old log";
    story.ApplyDictionaryWord(std::vector<MasterDictionaryWord> {Word(1, "a", "b", "c")});
    EXPECT_EQ(story.Paragraphs[0].Message, std::nullopt);
    EXPECT_EQ(story.Paragraphs[0].LogMessage, std::nullopt);
    EXPECT_EQ(story.Paragraphs[1].LogMessage, "old log");
}

TEST(StoryDictionaryWordTest, AMatchAtAClosingTagDoesNotStall)
{
    // "<" is found at the "</ruby>" the longer word left behind; the search must move past it.
    Story story = OneParagraph("xx");
    story.ApplyDictionaryWord(std::vector<MasterDictionaryWord> {Word(1, "xx", "r", ""), Word(2, "<", "s", "")});
    // Stops the test here if the message is none, since the next line dereferences it.
    ASSERT_TRUE(story.Paragraphs[0].Message);
    // Getting this far is the main check, as a search that stayed in place would never return. The
    // exact tags are left open; only the text of the longer word has to survive.
    EXPECT_NE(story.Paragraphs[0].Message->find("xx"), std::string::npos);
}

// The first report comes before any work and one more follows each paragraph, so two paragraphs
// give three reports. The second has no message but counts all the same, which lets the count
// reach the total.
TEST(StoryDictionaryWordTest, ReportsProgressParagraphByParagraph)
{
    Story story = OneParagraph("杖");
    story.Paragraphs.emplace_back();
    std::vector<std::pair<size_t, size_t>> reports;
    story.ApplyDictionaryWord(std::vector<MasterDictionaryWord> {Word(1, "杖", "つえ", "")},
        [&](size_t done, size_t total) { reports.emplace_back(done, total); });
    EXPECT_EQ(reports, (std::vector<std::pair<size_t, size_t>> {{0, 2}, {1, 2}, {2, 2}}));
}

// The callback runs in the middle of the work and may free what the caller passed in.
// ApplyDictionaryWord must therefore not read the word list after the first paragraph, nor rely on
// an earlier paragraph count or reference after a callback.
TEST(StoryDictionaryWordTest, AProgressCallbackMayEndTheWordsAndTheParagraphs)
{
    Story story = OneParagraph("杖", "杖");
    // Makes three equal paragraphs, so that one is left to be removed after two have been tagged.
    story.Paragraphs.resize(3, story.Paragraphs[0]);
    // The list lives on the heap so that the callback can really destroy it while the call still
    // has a reference to it.
    auto words = std::make_unique<std::vector<MasterDictionaryWord>>(
        std::vector<MasterDictionaryWord> {Word(1, "杖", "つえ", ""), Word(2, "木", "き", "")});
    story.ApplyDictionaryWord(*words, [&](size_t done, size_t) {
        if (done == 1) {
            // One paragraph is done and two are to come, so the next one has to be tagged without
            // the caller's list.
            words.reset();
        } else if (done == 2) {
            // Assigns a new, shorter vector instead of resizing, so the old elements are gone as
            // well as the third paragraph. The loop has to notice that index 2 no longer exists.
            story.Paragraphs = std::vector<Paragraph>(story.Paragraphs.begin(), story.Paragraphs.begin() + 2);
        }
    });
    ASSERT_EQ(story.Paragraphs.size(), 2u);
    EXPECT_EQ(story.Paragraphs[0].Message, Ruby("つえ", "杖"));
    EXPECT_EQ(story.Paragraphs[1].Message, Ruby("つえ", "杖")) << "tagged after the words were gone";
}

// The word list may hold shared pointers to rows as well as rows by value, and both must give the
// same tags.
TEST(StoryDictionaryWordTest, AcceptsRowsHeldByPointer)
{
    const std::vector<std::shared_ptr<const MasterDictionaryWord>> words
        = {std::make_shared<const MasterDictionaryWord>(Word(1, "杖", "つえ", ""))};
    Story story = OneParagraph("杖");
    story.ApplyDictionaryWord(words);
    EXPECT_EQ(story.Paragraphs[0].Message, Ruby("つえ", "杖"));
}

} // namespace
} // namespace ostrel
