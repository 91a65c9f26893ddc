/*
 * Checks which assets a Paragraph asks for and which master rows it holds afterwards. The tests
 * fill a few text columns, run RequireAssets against a handler that records (kind, path) pairs,
 * and compare the record with literal paths. Codes are resolved through the rows built by
 * Database(), so changing a row there changes what several tests expect. RequireAssets also writes
 * results back into the paragraph, namely the frame sprite name and the asset setting rows, and
 * the later tests look at how long those results last. The last test passes no database and
 * depends on the MasterManager instance instead.
 */
#include "FakeAssets.h"

#include "masterdata/MasterManager.h"
#include "masterdata/database/MemoryDatabase.h"
#include "masterdata/scenario/Paragraph.h"

#include <gtest/gtest.h>

namespace ostrel {
namespace {

using engine::AssetKind;
using Request = std::pair<AssetKind, std::string>;

// Sets the three columns these tests rely on and leaves the rest empty or zero. The constructor is
// positional and takes the prefix second and the full name ninth, so the argument order differs
// from this helper's.
MasterCharacter Character(int32_t id, std::string fullName, std::optional<std::string> prefix)
{
    return MasterCharacter(id, std::move(prefix), {}, {}, 0, {}, {}, {}, std::move(fullName), {}, {}, {}, {}, {}, {}, 0,
        {}, {}, 0, 0, 0, 0, {}, {});
}

// A small master database: two picture sets, two characters, one sound effect whose code is
// absent, one background, three particle effects (one without a code, one with an empty one).
std::shared_ptr<const MemoryDatabase> Database()
{
    // The tables are positional too, so those without rows still have to be passed in their
    // places.
    return std::make_shared<const MemoryDatabase>(
        std::make_shared<const MasterBackgroundTable>(
            std::vector<MasterBackground> {MasterBackground(1, "bg1", "room", {}, 0)}),
        std::make_shared<const MasterBgmTable>(std::vector<MasterBgm> {}),
        std::make_shared<const MasterChapterTable>(std::vector<MasterChapter> {}),
        std::make_shared<const MasterCharacterTable>(
            std::vector<MasterCharacter> {Character(1, "ユウ", "yuu"), Character(2, "レン", std::nullopt)}),
        std::make_shared<const MasterCharacterAssetSettingTable>(std::vector<MasterCharacterAssetSetting> {
            MasterCharacterAssetSetting(1, "yuu_a", "yuu_full", "yuu_face", "", 0, 0, "ユウ", {}),
            MasterCharacterAssetSetting(2, "ren_a", "ren_full", "", "", 0, 0, "レン", {})}),
        std::make_shared<const MasterCharacterIntroductionTable>(std::vector<MasterCharacterIntroduction> {}),
        std::make_shared<const MasterDictionaryWordTable>(std::vector<MasterDictionaryWord> {}),
        std::make_shared<const MasterSeTable>(std::vector<MasterSe> {
            MasterSe(1, std::nullopt, "nameless", false), MasterSe(2, "door", "door_open", false)}),
        std::make_shared<const MasterStillTable>(std::vector<MasterStill> {}),
        std::make_shared<const MasterStoryTable>(std::vector<MasterStory> {}),
        std::make_shared<const MasterStoryDictionaryWordRelationTable>(
            std::vector<MasterStoryDictionaryWordRelation> {}),
        std::make_shared<const MasterStoryFieldAnimationTable>(std::vector<MasterStoryFieldAnimation> {}),
        std::make_shared<const MasterStoryParticleEffectTable>(
            std::vector<MasterStoryParticleEffect> {MasterStoryParticleEffect(1, "snow", "Snow"),
                MasterStoryParticleEffect(2, std::nullopt, "Nameless"), MasterStoryParticleEffect(3, "", "Blank")}),
        std::make_shared<const MasterSubChapterTable>(std::vector<MasterSubChapter> {}),
        std::make_shared<const MasterTalkSelectionTable>(std::vector<MasterTalkSelection> {}));
}

// Uses a new recorder for each call, so the returned list holds the requests of this call alone.
// The paragraph is not const because the call stores its findings in it, which the tests read
// afterwards.
std::vector<Request> Require(Paragraph& paragraph, const MemoryDatabase& database)
{
    testing::RecordingRequestHandler handler;
    paragraph.RequireAssets(handler, database);
    return handler.requests;
}

// The frame name ends in the prefix of the character found for the speaker, or in "def" when none
// is found. "ユウの声" still finds ユウ, so the speaker text need not equal the full name, while the
// hiragana "ゆう" does not find the katakana name. A character that is found but has no prefix does
// not fall back to "def": レン gives a name ending in the bare underscore.
TEST(ParagraphAssetsTest, SpeakerFrameFollowsTheCharacter)
{
    const auto database = Database();
    const std::vector<std::pair<std::optional<std::string>, std::string>> cases = {
        {std::nullopt, "story_serif_window_name_frame_def"},
        {"", "story_serif_window_name_frame_def"},
        {"ユウ", "story_serif_window_name_frame_yuu"},
        {"ユウの声", "story_serif_window_name_frame_yuu"},
        {"レン", "story_serif_window_name_frame_"},
        {"誰か", "story_serif_window_name_frame_def"},
        {"誰かの声", "story_serif_window_name_frame_def"},
        {"ゆう", "story_serif_window_name_frame_def"},
    };
    for (const auto& [speaker, frame] : cases) {
        // Names the speaker in a failure message, since all cases share the same assertions.
        SCOPED_TRACE(speaker.value_or("(none)"));
        Paragraph paragraph;
        paragraph.Speaker = speaker;
        const std::vector<Request> requests = Require(paragraph, *database);
        EXPECT_EQ(paragraph.SpeakerSpriteName, frame);
        // Narration too asks for its frame, always as the last request.
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests.back(), Request(AssetKind::Sprite, "Images/Story/StoryPlay/" + frame));
    }
}

// Fixes both the paths and their order: centre, left and right character, sound effect,
// background, the effects by number, and the speaker frame at the end. Comparing whole lists also
// catches an extra or repeated request.
TEST(ParagraphAssetsTest, RequestsEveryStagingAssetInOrder)
{
    const auto database = Database();
    Paragraph paragraph;
    // A position asks for the full picture first and then the face. The row of "ren_a" has an
    // empty face code, so the left position adds one request where the centre adds two.
    paragraph.CharacterCenter = "yuu_a";
    paragraph.CharacterLeft = "ren_a";
    // A code without a row is no error: it adds no request and leaves the setting of that position
    // null, as checked at the end.
    paragraph.CharacterRight = "unknown";
    // Codes are translated through their rows, so "door" becomes "Se/door_open" and "bg1" becomes
    // "Background/room".
    paragraph.Se = "door";
    paragraph.Background = "bg1";
    paragraph.Effect1 = "ParticleEffect";
    paragraph.Effect1Value = "snow";
    paragraph.Effect2 = "ParticleEffect";
    // No particle effect row has the code "rain", so only Effect1 leads to an "Effects/" request.
    paragraph.Effect2Value = "rain";
    paragraph.Effect3 = "ShowTimeline";
    // A timeline value is used as the path itself, without a row or a folder in front.
    paragraph.Effect3Value = "Timelines/Intro";
    paragraph.Effect4 = "FieldAnimation";
    // The field animation table is empty, and this effect adds nothing to the expected list.
    paragraph.Effect4Value = "shake";
    const std::vector<Request> expected = {
        {AssetKind::Sprite, "Images/Character/full/yuu_full"},
        {AssetKind::Sprite, "Images/Character/face/yuu_face"},
        {AssetKind::Sprite, "Images/Character/full/ren_full"},
        {AssetKind::Audio, "Se/door_open"},
        {AssetKind::Sprite, "Background/room"},
        {AssetKind::Template, "Effects/Snow"},
        {AssetKind::Template, "Timelines/Intro"},
        {AssetKind::Sprite, "Images/Story/StoryPlay/story_serif_window_name_frame_def"},
    };
    EXPECT_EQ(Require(paragraph, *database), expected);
    ASSERT_TRUE(paragraph.CharacterCenterAssetSetting);
    EXPECT_EQ(paragraph.CharacterCenterAssetSetting->Id(), 1);
    ASSERT_TRUE(paragraph.CharacterLeftAssetSetting);
    EXPECT_EQ(paragraph.CharacterLeftAssetSetting->Id(), 2);
    EXPECT_EQ(paragraph.CharacterRightAssetSetting, nullptr);
}

// Covers the three ways a column can name nothing: no value, an empty text and the literal text
// "null". In each case only the speaker frame is left to request.
TEST(ParagraphAssetsTest, EmptyAndNullCodesRequestNothing)
{
    const auto database = Database();
    struct Case {
        const char* name;
        std::optional<std::string> code;
    };
    for (const Case& c : {Case {"absent", std::nullopt}, Case {"empty", ""}, Case {"null", "null"}}) {
        SCOPED_TRACE(c.name);
        Paragraph paragraph;
        paragraph.CharacterCenter = paragraph.CharacterLeft = paragraph.CharacterRight = c.code;
        // The sound-effect row without a code must not answer an empty one.
        paragraph.Se = paragraph.Background = c.code;
        // Effects without a value ask for nothing.
        const std::optional<std::string> value = c.code == "null" ? std::optional<std::string>("") : c.code;
        // In the "null" case the effects get an empty value instead, so that spelling is tested
        // for the positions, the sound effect and the background, not for effect values.
        paragraph.Effect1 = "ShowTimeline";
        paragraph.Effect1Value = value;
        // The table has a particle effect whose code is empty. An empty value has to be stopped
        // before the lookup, or it would match that row and ask for "Effects/Blank".
        paragraph.Effect2 = "ParticleEffect";
        paragraph.Effect2Value = value;
        const std::vector<Request> requests = Require(paragraph, *database);
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].second, "Images/Story/StoryPlay/story_serif_window_name_frame_def");
        EXPECT_EQ(paragraph.CharacterCenterAssetSetting, nullptr);
    }
}

// The inner block ends the only database handle this test holds before the row is read. The
// paragraph must therefore keep the row alive by itself; a plain pointer into the table would
// dangle here.
TEST(ParagraphAssetsTest, PositionRowsOutliveTheDatabaseHandle)
{
    Paragraph paragraph;
    paragraph.CharacterCenter = "yuu_a";
    {
        const auto database = Database();
        Require(paragraph, *database);
    }
    ASSERT_TRUE(paragraph.CharacterCenterAssetSetting);
    EXPECT_EQ(paragraph.CharacterCenterAssetSetting->FullAssetCode(), "yuu_full");
}

// The second paragraph looks for its rows while its centre code is still unset and takes over
// "yuu_a" only afterwards. ApplyPrevParagraph brings the code but not the row that belongs to it,
// so the setting stays null.
TEST(ParagraphAssetsTest, ApplyPrevParagraphKeepsTheFoundRows)
{
    const auto database = Database();
    Paragraph first;
    first.CharacterCenter = "yuu_a";
    Require(first, *database);
    Paragraph second;
    Require(second, *database);
    second.ApplyPrevParagraph(first);
    EXPECT_EQ(second.CharacterCenter, "yuu_a");
    EXPECT_EQ(second.CharacterCenterAssetSetting, nullptr);
}

TEST(ParagraphAssetsTest, WithoutLoadedMasterDataTheRequestFailsClearly)
{
    // Puts a manager without loaded data in place for the length of this test, so the result does
    // not depend on data another test may have loaded.
    MasterManager::ScopedInstance fresh;
    Paragraph paragraph;
    testing::RecordingRequestHandler handler;
    EXPECT_THROW(paragraph.RequireAssets(handler), std::logic_error);
    // The failure has to come before the first request, so the handler is not left with half of a
    // paragraph's assets.
    EXPECT_TRUE(handler.requests.empty());
}

} // namespace
} // namespace ostrel
