/*
 * Pins down the bytes in which master records are stored, which are MessagePack maps from field
 * name to value. Encode and Decode run a record's Formatter directly, while Key and Concat build
 * the expected or hand-made input bytes. The writing tests fix field counts, key names, key order
 * and number forms; the reading tests fix which inputs are accepted, which are ignored and which
 * throw SerializationError. A change to a record's fields has to be matched in the header table
 * and in the key table.
 */
#include "masterdata/records/MasterBackground.h"
#include "masterdata/records/MasterBgm.h"
#include "masterdata/records/MasterChapter.h"
#include "masterdata/records/MasterCharacter.h"
#include "masterdata/records/MasterCharacterAssetSetting.h"
#include "masterdata/records/MasterCharacterIntroduction.h"
#include "masterdata/records/MasterDictionaryWord.h"
#include "masterdata/records/MasterSe.h"
#include "masterdata/records/MasterStill.h"
#include "masterdata/records/MasterStory.h"
#include "masterdata/records/MasterStoryDictionaryWordRelation.h"
#include "masterdata/records/MasterStoryFieldAnimation.h"
#include "masterdata/records/MasterStoryParticleEffect.h"
#include "masterdata/records/MasterSubChapter.h"
#include "masterdata/records/MasterTalkSelection.h"

#include "engine/serial/Formatters.h"
#include "engine/serial/SerializationError.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace ostrel {
namespace {

using Bytes = std::vector<uint8_t>;
using engine::serial::Formatter;
using engine::serial::Options;
using engine::serial::Reader;
using engine::serial::SerializationError;
using engine::serial::Writer;

// Copies the bytes into a vector of its own, so that the result does not depend on the local
// writer.
template <class T> Bytes Encode(const T& value)
{
    Writer writer;
    Formatter<T>::Serialize(writer, value, Options {});
    const auto data = writer.Data();
    return Bytes(data.begin(), data.end());
}

// Checks that the record took up the whole input, so leftover bytes fail the calling test even
// when the value is right. Errors thrown by the Formatter pass through to the caller.
template <class T> T Decode(const Bytes& bytes)
{
    Reader reader(bytes);
    T value = Formatter<T>::Deserialize(reader, Options {});
    EXPECT_TRUE(reader.End()) << "one item consumed exactly";
    return value;
}

// Builds a MessagePack short string: one byte holding 0xA0 plus the length, then the characters.
// "Id" becomes A2 49 64. The length has five bits, so a key must not exceed 31 bytes.
Bytes Key(std::string_view key)
{
    Bytes bytes {static_cast<uint8_t>(0xA0 | key.size())};
    bytes.insert(bytes.end(), key.begin(), key.end());
    return bytes;
}

// Each braced part becomes a Bytes with those values, so {0x01} is the single byte 1 and not a
// vector of that size.
Bytes Concat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& part : parts) {
        out.insert(out.end(), part.begin(), part.end());
    }
    return out;
}

TEST(MasterRecordEncodingTest, GoldenBgmRow)
{
    // Expected bytes: 0x85 opens a map of five entries, 0xC0 is nil for the absent intro path, and
    // 200 takes the 0xCC prefix because a single byte holds only up to 127.
    const MasterBgm row(1, "a", std::nullopt, "b", 200);
    const Bytes expected = Concat({{0x85}, Key("Id"), {0x01}, Key("AssetCode"), {0xA1, 'a'}, Key("IntroAssetPath"),
        {0xC0}, Key("LoopAssetPath"), {0xA1, 'b'}, Key("FadeinMs"), {0xCC, 0xC8}});
    EXPECT_EQ(Encode(row), expected);
}

// Returns only the map header, which carries the number of fields. Up to 15 entries fit in one
// byte, 0x80 plus the count; a larger map starts with 0xDE and a two-byte count, three bytes in
// all.
template <class T> Bytes HeaderOf()
{
    const Bytes bytes = Encode(T {});
    return Bytes(bytes.begin(), bytes.begin() + (bytes[0] == 0xDE ? 3 : 1));
}

TEST(MasterRecordEncodingTest, EveryRecordWritesAllItsFields)
{
    // The low digit of a one-byte header is the field count, so 0x8C means 12. MasterCharacter has
    // 24 fields, too many for that form, and so gets DE 00 18.
    const std::vector<std::pair<Bytes, Bytes>> cases = {
        {HeaderOf<MasterBackground>(), {0x85}},
        {HeaderOf<MasterBgm>(), {0x85}},
        {HeaderOf<MasterChapter>(), {0x89}},
        {HeaderOf<MasterCharacter>(), {0xDE, 0x00, 0x18}},
        {HeaderOf<MasterCharacterAssetSetting>(), {0x89}},
        {HeaderOf<MasterCharacterIntroduction>(), {0x8C}},
        {HeaderOf<MasterDictionaryWord>(), {0x84}},
        {HeaderOf<MasterSe>(), {0x84}},
        {HeaderOf<MasterStill>(), {0x83}},
        {HeaderOf<MasterStory>(), {0x8C}},
        {HeaderOf<MasterStoryDictionaryWordRelation>(), {0x82}},
        {HeaderOf<MasterStoryFieldAnimation>(), {0x89}},
        {HeaderOf<MasterStoryParticleEffect>(), {0x83}},
        {HeaderOf<MasterSubChapter>(), {0x87}},
        {HeaderOf<MasterTalkSelection>(), {0x89}},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        // The index is the position in the table above, counted from zero.
        EXPECT_EQ(cases[i].first, cases[i].second) << "record " << i;
    }
}

// The keys a row is written with, in the order written.
template <class T> std::pair<std::string_view, std::vector<std::string>> KeysOf()
{
    const Bytes bytes = Encode(T {});
    Reader reader(bytes);
    std::vector<std::string> keys;
    // Reads each key and skips its value, whatever its type, so the same loop serves all the
    // records.
    for (uint32_t entries = reader.ReadMapHeader(); entries > 0; --entries) {
        keys.push_back(reader.ReadString());
        reader.Skip();
    }
    return {T::TypeName, keys};
}

TEST(MasterRecordEncodingTest, EveryRecordWritesItsWireKeysInOrder)
{
    using Keys = std::vector<std::string>;
    // Each case pairs the type name and keys actually written with the keys expected. Comparing
    // vectors checks the order as well as the names, and the type name labels a failure.
    const std::vector<std::pair<std::pair<std::string_view, Keys>, Keys>> cases = {
        {KeysOf<MasterBackground>(), {"Id", "AssetCode", "FileName", "CharacterColorCode", "DisplayUnlockStoryId"}},
        {KeysOf<MasterBgm>(), {"Id", "AssetCode", "IntroAssetPath", "LoopAssetPath", "FadeinMs"}},
        {KeysOf<MasterChapter>(),
            {"Id", "CharacterId", "Name", "RoundIconPath", "CharacterAssetCode", "BackgroundAssetPath",
                "TitleButtonIconPath", "TicketShareText", "StoryShareText"}},
        {KeysOf<MasterCharacter>(),
            {"Id", "AssetPrefix", "Career", "Career2", "CareerChangedStoryId", "Dislike", "FirstName", "FirstNameRuby",
                "FullName", "Height", "Hobby", "LastName", "LastNameRuby", "Like", "Personality", "ProfileBackgroundId",
                "Rgb", "SchoolGrade", "DefaultCharacterAssetSettingId1", "MonsterCharacterAssetSettingId1",
                "DefaultCharacterAssetSettingId2", "MonsterCharacterAssetSettingId2", "NameLabelAssetPath",
                "CareerUnlockConditionText"}},
        {KeysOf<MasterCharacterAssetSetting>(),
            {"Id", "AssetCode", "FullAssetCode", "FaceAssetCode", "EyeAssetCode", "FacePosX", "FacePosY",
                "SpeakerNames", "CharacterName"}},
        {KeysOf<MasterCharacterIntroduction>(),
            {"Id", "CharacterId", "TalkCharacterId", "Type", "RoundIconPath", "NumText", "UnlockStoryId1",
                "UnlockStoryId2", "HappyMaxRequired", "LoveMaxRequired", "Text", "UnlockConditionText"}},
        {KeysOf<MasterDictionaryWord>(), {"Id", "Value", "Ruby", "Description"}},
        {KeysOf<MasterSe>(), {"Id", "AssetCode", "AssetPath", "IsLoop"}},
        {KeysOf<MasterStill>(), {"Id", "FilePath", "UnlockStoryId"}},
        {KeysOf<MasterStory>(),
            {"Id", "Title", "ChapterId", "SubChapterId", "OrderNum", "ThumbnailPath", "UnlockStoryId", "SheetName",
                "TalkSelectionGroupId", "TicketUse", "StartAnimation", "FinishAnimation"}},
        {KeysOf<MasterStoryDictionaryWordRelation>(), {"StoryId", "DictionaryWordId"}},
        {KeysOf<MasterStoryFieldAnimation>(),
            {"Id", "ScriptCode", "AnimationName", "AnimationController", "IsLoop", "FadeInCharacter",
                "FadeInCharacterIndex", "FadeOutCharacter", "FadeOutCharacterIndex"}},
        {KeysOf<MasterStoryParticleEffect>(), {"Id", "ScriptCode", "AssetPath"}},
        {KeysOf<MasterSubChapter>(),
            {"Id", "ChapterId", "CommonSubChapterId", "Title", "SubTitle", "FirstStoryId", "LastStoryId"}},
        {KeysOf<MasterTalkSelection>(),
            {"Id", "TalkSelectionGroupId", "SelectionNum", "Text", "UnlockStoryId", "HappyValue", "LoveValue",
                "RequiredHappyValue", "RequiredLoveValue"}},
    };
    for (const auto& [written, expected] : cases) {
        EXPECT_EQ(written.second, expected) << written.first;
    }
}

TEST(MasterRecordEncodingTest, IntegersTakeTheShortestForm)
{
    // Values around the limits of each form. From 0 to 127 and from -32 to -1 the value is its own
    // byte; beyond that, non-negative numbers use the unsigned prefixes CC, CD and CE, and
    // negative ones the signed D0, D1 and D2. The bytes that follow are big-endian: 70000 is
    // 0x00011170, and -129 is 0xFF7F in two's complement.
    const std::vector<std::pair<int32_t, Bytes>> cases = {
        {0, {0x00}},
        {127, {0x7F}},
        {128, {0xCC, 0x80}},
        {200, {0xCC, 0xC8}},
        {256, {0xCD, 0x01, 0x00}},
        {70000, {0xCE, 0x00, 0x01, 0x11, 0x70}},
        {-1, {0xFF}},
        {-32, {0xE0}},
        {-33, {0xD0, 0xDF}},
        {-129, {0xD1, 0xFF, 0x7F}},
        {-32769, {0xD2, 0xFF, 0xFF, 0x7F, 0xFF}},
    };
    for (const auto& [value, bytes] : cases) {
        // Only StoryId varies; the second field stays 0, so the bytes around the number are fixed.
        const Bytes expected = Concat({{0x82}, Key("StoryId"), bytes, Key("DictionaryWordId"), {0}});
        EXPECT_EQ(Encode(MasterStoryDictionaryWordRelation(value, 0)), expected) << value;
    }
}

TEST(MasterRecordEncodingTest, EmptyMapGivesDefaults)
{
    // 0x80 is a map with no entries, so each field keeps the value it has by default.
    const auto row = Decode<MasterCharacterAssetSetting>({0x80});
    EXPECT_EQ(row.Id(), 0);
    EXPECT_EQ(row.AssetCode(), std::nullopt);
    EXPECT_EQ(row.FacePosX(), 0.0f);
    EXPECT_EQ(row.FacePosY(), 0.0f);
    // An ASSERT, because the next line dereferences the list.
    ASSERT_TRUE(row.SpeakerNamesList()) << "a row read from the file always has its list";
    EXPECT_TRUE(row.SpeakerNamesList()->empty());

    const auto intro = Decode<MasterCharacterIntroduction>({0x80});
    EXPECT_FALSE(intro.HappyMaxRequired());
    EXPECT_EQ(intro.Text(), std::nullopt);
}

TEST(MasterRecordEncodingTest, KeysInAnyOrderUnknownOnesSkipped)
{
    // Six entries, with Id given twice. The value of the unknown key "Extra" is itself a map, {x:
    // [1], y: {}}, which must be skipped as a whole or the following keys would be read from the
    // wrong place. FacePosX is the float32 0x3F000000, which is 0.5.
    const Bytes bytes = Concat({{0x86}, Key("SpeakerNames"), {0xA3, 'a', ',', 'b'}, Key("Extra"),
        {0x82, 0xA1, 'x', 0x91, 0x01, 0xA1, 'y', 0x80}, Key("FacePosX"), {0xCA, 0x3F, 0x00, 0x00, 0x00}, Key("id"),
        {0x09}, Key("Id"), {0x05}, Key("Id"), {0x07}});
    const auto row = Decode<MasterCharacterAssetSetting>(bytes);
    EXPECT_EQ(row.Id(), 7) << "the later of two values wins; \"id\" is another key";
    EXPECT_EQ(row.FacePosX(), 0.5f);
    EXPECT_EQ(row.SpeakerNames(), "a,b");
    EXPECT_EQ(*row.SpeakerNamesList(), (std::vector<std::string> {"a", "b"}));
}

TEST(MasterRecordEncodingTest, ValueKindsAcceptedWhenRead)
{
    // Wraps one raw value as the only field of a record, so each check below shows how that field
    // type treats that encoding.
    const auto still = [](Bytes value) {
        return Decode<MasterStill>(Concat({{0x81}, Key("UnlockStoryId"), value})).UnlockStoryId();
    };
    // The width of the encoding does not matter as long as the value fits: 5 and -2 are accepted
    // from eight bytes.
    EXPECT_EQ(still({0xCF, 0, 0, 0, 0, 0, 0, 0, 5}), 5);
    EXPECT_EQ(still({0xD3, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE}), -2);
    // 0x80000000 is 2147483648, one more than an int32_t can hold, and it throws instead of
    // wrapping to a negative number.
    EXPECT_THROW(still({0xCE, 0x80, 0x00, 0x00, 0x00}), SerializationError);
    // Nil is an error for a plain integer; it does not stand for 0. Text is not parsed either, so
    // "1" fails as well.
    EXPECT_THROW(still({0xC0}), SerializationError);
    EXPECT_THROW(still({0xA1, '1'}), SerializationError);

    const auto faceX = [](Bytes value) {
        return Decode<MasterCharacterAssetSetting>(Concat({{0x81}, Key("FacePosX"), value})).FacePosX();
    };
    // A float field also takes integers and float64, here 2 and 0x3FF8000000000000, which is 1.5.
    // Nil is still refused.
    EXPECT_EQ(faceX({0x02}), 2.0f);
    EXPECT_EQ(faceX({0xCB, 0x3F, 0xF8, 0, 0, 0, 0, 0, 0}), 1.5f);
    EXPECT_THROW(faceX({0xC0}), SerializationError);

    const auto isLoop = [](Bytes value) { return Decode<MasterSe>(Concat({{0x81}, Key("IsLoop"), value})).IsLoop(); };
    EXPECT_TRUE(isLoop({0xC3}));
    // The integer 1 does not count as true; a bool needs MessagePack's own true or false.
    EXPECT_THROW(isLoop({0x01}), SerializationError);

    EXPECT_THROW(Decode<MasterSe>({0x91, 0x01}), SerializationError) << "a row is a map";
    EXPECT_THROW(Decode<MasterSe>(Concat({{0x81}, {0x01}, {0x01}})), SerializationError) << "keys are strings";
    // The header promises two entries but the bytes stop after the first.
    EXPECT_THROW(Decode<MasterSe>(Concat({{0x82}, Key("Id"), {0x01}})), SerializationError)
        << "input ends inside the row";
}

TEST(MasterRecordEncodingTest, RoundTripKeepsEveryField)
{
    // One optional field is absent and another is empty, as the two must stay distinct through the
    // round trip.
    const MasterCharacterAssetSetting row(3, "code", "full", std::nullopt, "", 0.25f, -7.5f, "ユウ,ユウの声", "ユウ");
    const Bytes bytes = Encode(row);
    // 0.25 as float32 is 0x3E800000. The search looks for key and value together, so equal bytes
    // elsewhere in the row cannot satisfy it.
    const Bytes faceX = Concat({Key("FacePosX"), {0xCA, 0x3E, 0x80, 0x00, 0x00}});
    EXPECT_NE(std::search(bytes.begin(), bytes.end(), faceX.begin(), faceX.end()), bytes.end())
        << "a float field travels as float32";
    const auto back = Decode<MasterCharacterAssetSetting>(bytes);
    EXPECT_EQ(back.Id(), 3);
    EXPECT_EQ(back.AssetCode(), "code");
    EXPECT_EQ(back.FullAssetCode(), "full");
    EXPECT_EQ(back.FaceAssetCode(), std::nullopt);
    EXPECT_EQ(back.EyeAssetCode(), "");
    EXPECT_EQ(back.FacePosX(), 0.25f);
    EXPECT_EQ(back.FacePosY(), -7.5f);
    EXPECT_EQ(back.CharacterName(), "ユウ");
    EXPECT_EQ(*back.SpeakerNamesList(), *row.SpeakerNamesList());
    // Compares the pointers, where the line above compares the contents. The list is not among the
    // written keys; it is made again from the comma-separated SpeakerNames string.
    EXPECT_NE(back.SpeakerNamesList(), row.SpeakerNamesList()) << "rebuilt, not carried";
}

} // namespace
} // namespace ostrel
