/*
 * Checks the binary form of a story in both directions and its loading through the asset map.
 * Encode is read back key by key with a Reader, while Decode is fed bytes written by hand with a
 * Writer, so that unknown keys, nil values and wrong types can be tried that Encode would not
 * produce. A round trip then compares the fields listed by SerialFields, and the last test joins
 * RequireTextAsset and Load by the same asset path.
 */
#include "FakeAssets.h"

#include "engine/assets/AssetLoadException.h"
#include "engine/assets/TextAsset.h"
#include "engine/serial/Reader.h"
#include "engine/serial/SerializationError.h"
#include "engine/serial/Writer.h"
#include "masterdata/scenario/Story.h"

#include <gtest/gtest.h>

#include <functional>

namespace ostrel {
namespace {

using Bytes = std::vector<uint8_t>;
using engine::serial::SerializationError;
using engine::serial::Writer;

// Copies the bytes into a vector because the writer that holds them ends with this function.
Bytes Build(const std::function<void(Writer&)>& write)
{
    Writer writer;
    write(writer);
    const auto data = writer.Data();
    return Bytes(data.begin(), data.end());
}

// {"id": 101, "paragraphs": <paragraphs>}
Bytes StoryBytes(const std::function<void(Writer&)>& paragraphs)
{
    // The map header promises two entries, so the callback must write exactly one complete value:
    // a nil, a text, or an array header followed by all of its elements.
    return Build([&](Writer& w) {
        w.WriteMapHeader(2);
        w.WriteString("id");
        w.WriteInt(101);
        w.WriteString("paragraphs");
        paragraphs(w);
    });
}

// The key order is part of what is tested, not just the set of keys. An untouched paragraph is
// used, which shows that unset fields are still written and the count stays at 27.
TEST(ScenarioFileTest, WritesEveryParagraphKeyInOrder)
{
    Story story;
    story.Id = 5;
    story.Paragraphs.emplace_back();
    const Bytes bytes = story.Encode();

    engine::serial::Reader reader(bytes);
    ASSERT_EQ(reader.ReadMapHeader(), 2u);
    EXPECT_EQ(reader.ReadString(), "id");
    EXPECT_EQ(reader.ReadInt32(), 5);
    EXPECT_EQ(reader.ReadString(), "paragraphs");
    ASSERT_EQ(reader.ReadArrayHeader(), 1u);
    ASSERT_EQ(reader.ReadMapHeader(), 27u);
    std::vector<std::string> keys;
    // Reads the key and passes over its value whatever its type, so the loop needs no knowledge of
    // the fields.
    for (int i = 0; i < 27; ++i) {
        keys.push_back(reader.ReadString());
        reader.Skip();
    }
    // Shows that the 27 entries were the whole paragraph and that nothing follows the story.
    EXPECT_TRUE(reader.End());
    const std::vector<std::string> expected = {"id", "message", "log_message", "speaker", "character_center",
        "character_left", "character_right", "background", "fade_type", "bgm", "se", "place", "effect1",
        "effect1_value", "effect2", "effect2_value", "effect3", "effect3_value", "effect4", "effect4_value", "effect5",
        "effect5_value", "talk_selection_group_id", "condition_talk_selection_num", "after_tap_effect",
        "after_tap_effect_value", "valid_dictionary_words"};
    EXPECT_EQ(keys, expected);
}

// Keys may come in any order, here with "id" last, and a key the paragraph does not know is passed
// over.
TEST(ScenarioFileTest, DecodesParagraphsSkippingUnknownKeys)
{
    const Bytes bytes = StoryBytes([](Writer& w) {
        w.WriteArrayHeader(3);
        // The five entries are speaker, voice, log_message, talk_selection_group_id and id; the
        // number has to follow when one is added.
        w.WriteMapHeader(5);
        w.WriteString("speaker");
        w.WriteString("ユウ");
        w.WriteString("voice"); // not a paragraph key: skipped whole
        // The unknown value is itself a map holding an array. Skipping only its header would make
        // "nested" look like the next paragraph key and shift everything after it.
        w.WriteMapHeader(1);
        w.WriteString("nested");
        w.WriteArrayHeader(2);
        w.WriteInt(1);
        w.WriteNil();
        w.WriteString("log_message");
        w.WriteNil();
        w.WriteString("talk_selection_group_id");
        w.WriteUInt(3);
        w.WriteString("id");
        w.WriteInt(-2);
        w.WriteNil(); // a nil paragraph reads as an empty one
        w.WriteMapHeader(0);
    });
    const Story story = Story::Decode(bytes);
    EXPECT_EQ(story.Id, 101);
    ASSERT_EQ(story.Paragraphs.size(), 3u);
    const Paragraph& first = story.Paragraphs[0];
    // This id was written after the unknown key, so reading -2 proves that the skip ended at the
    // right byte.
    EXPECT_EQ(first.Id, -2);
    EXPECT_EQ(first.Speaker, "ユウ");
    EXPECT_EQ(first.Message, std::nullopt) << "absent key";
    EXPECT_EQ(first.LogMessage, std::nullopt) << "nil string";
    EXPECT_EQ(first.TalkSelectionGroupId, 3);
    EXPECT_EQ(story.Paragraphs[1].Id, 0);
    EXPECT_EQ(story.Paragraphs[1].Message, std::nullopt);
}

// A nil in place of the array and a missing key mean the same, a story without paragraphs, and
// neither is an error.
TEST(ScenarioFileTest, NilOrMissingParagraphsReadAsNone)
{
    EXPECT_TRUE(Story::Decode(StoryBytes([](Writer& w) { w.WriteNil(); })).Paragraphs.empty());
    const Story idOnly = Story::Decode(Build([](Writer& w) {
        w.WriteMapHeader(1);
        w.WriteString("id");
        w.WriteInt(9);
    }));
    EXPECT_EQ(idOnly.Id, 9);
    EXPECT_TRUE(idOnly.Paragraphs.empty());
}

// Every kind of bad input has to end in SerializationError, so a caller needs one handler for them
// all.
TEST(ScenarioFileTest, MalformedFilesFail)
{
    const std::vector<std::pair<const char*, Bytes>> cases = {
        {"nil document", {0xC0}},
        {"empty file", {}},
        {"not a map", {0x91, 0x80}},
        {"text in an integer field", StoryBytes([](Writer& w) {
             // Types are not converted: the text "1" is refused for an integer field, and the
             // integer 1 below for a text field.
             w.WriteArrayHeader(1);
             w.WriteMapHeader(1);
             w.WriteString("id");
             w.WriteString("1");
         })},
        {"integer in a text field", StoryBytes([](Writer& w) {
             w.WriteArrayHeader(1);
             w.WriteMapHeader(1);
             w.WriteString("message");
             w.WriteInt(1);
         })},
        {"paragraphs not an array", StoryBytes([](Writer& w) { w.WriteString("x"); })},
        {"truncated", {0x82, 0xA2, 'i', 'd', 0x01, 0xAA, 'p', 'a', 'r'}},
        {"bytes after the story", Build([](Writer& w) {
             // The empty map is a complete story by itself, so what fails here is the extra nil
             // after it.
             w.WriteMapHeader(0);
             w.WriteNil();
         })},
    };
    for (const auto& [name, bytes] : cases) {
        EXPECT_THROW(Story::Decode(bytes), SerializationError) << name;
    }
}

TEST(ScenarioFileTest, RoundTripKeepsEveryField)
{
    Story story;
    story.Id = 101;
    Paragraph p;
    // The values are chosen to be easy to lose: integers too large for one or two bytes, a
    // negative one, an empty text that must not turn into none, and the text "null", which must
    // not turn into nil.
    p.Id = 300;
    p.Message = "こんにちは";
    p.LogMessage = "";
    p.Speaker = "ユウ";
    p.CharacterCenter = "c";
    p.CharacterLeft = "null";
    p.Background = "bg";
    p.Bgm = "m";
    p.Effect5Value = "v5";
    p.TalkSelectionGroupId = 70000;
    p.ConditionTalkSelectionNum = -1;
    p.AfterTapEffect = "Fadein";
    p.ValidDictionaryWords = "a,b";
    story.Paragraphs = {p, Paragraph {}};

    const Story back = Story::Decode(story.Encode());
    EXPECT_EQ(back.Id, 101);
    ASSERT_EQ(back.Paragraphs.size(), 2u);
    const Paragraph& q = back.Paragraphs[0];
    // Each field description carries a member pointer and a name, so one lambda can compare
    // members of different types and say which one differs.
    const auto expectSame = [&](const auto& field) { EXPECT_EQ(q.*(field.member), p.*(field.member)) << field.name; };
    // Walks the tuple of fields, so a field added to SerialFields is compared without a change
    // here. It is compared at its default value unless it is also set above.
    std::apply([&](const auto&... field) { (expectSame(field), ...); }, Paragraph::SerialFields());
}

TEST(ScenarioFileTest, LoadReadsTheFileFromTheAssetMap)
{
    testing::RecordingRequestHandler handler;
    Story::RequireTextAsset(handler, 101);
    ASSERT_EQ(handler.requests.size(), 1u);
    EXPECT_EQ(handler.requests[0].first, engine::AssetKind::Text);
    EXPECT_EQ(handler.requests[0].second, "Master/Scenario/101");

    testing::FakeAssetMap map;
    // The map is still empty, so a missing file is reported as a loading failure and not as an
    // empty story.
    EXPECT_THROW(Story::Load(map, 101), engine::AssetLoadException);
    map.assets["Master/Scenario/101"]
        = std::make_shared<engine::TextAsset>(StoryBytes([](Writer& w) { w.WriteArrayHeader(0); }));
    EXPECT_EQ(Story::Load(map, 101).Id, 101);
    // The map holds story 101 only, so the id passed to Load has to take part in the lookup.
    EXPECT_THROW(Story::Load(map, 102), engine::AssetLoadException);
}

} // namespace
} // namespace ostrel
