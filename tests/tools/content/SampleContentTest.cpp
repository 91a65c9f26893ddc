// What the tool made of the sample content: every file reads back as its kind, every address
// a screen loads is in the directory under the file name the engine looks for, and the story
// uses every feature of the story player and the screens at least once.
#include "ContentTestSupport.h"

#include "engine/assets/AudioClip.h"
#include "engine/assets/ContentDirectoryProvider.h"
#include "engine/io/ReadWholeFile.h"
#include "engine/serial/Json.h"
#include "engine/serial/Png.h"
#include "framework/IAssetRequestHandler.h"
#include "masterdata/database/MemoryDatabase.h"
#include "masterdata/scenario/Story.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace ostrel::content {
namespace {

using namespace testing;
using engine::AssetKind;

// The size is widened to size_t before the shift; 256 << 20 is 268435456 bytes, or 256 MiB.
std::vector<uint8_t> Bytes(const fs::path& file)
{
    return engine::ReadWholeFile(file, size_t(256) << 20);
}

std::shared_ptr<const MemoryDatabase> Database()
{
    return std::make_shared<const MemoryDatabase>(Bytes(Sample / "Master/MasterData_1_0.bytes"));
}

// Decodes the scenario of each story row, keyed by the row's id: row 101 reads
// Master/Scenario/101.bytes. The rows decide what is read, so a scenario file without a row is not
// looked at.
std::map<int32_t, Story> Stories(const MemoryDatabase& database)
{
    std::map<int32_t, Story> stories;
    for (const MasterStory& row : database.MasterStoryTable().All())
        stories.emplace(
            row.Id(), Story::Decode(Bytes(Sample / ("Master/Scenario/" + std::to_string(row.Id()) + ".bytes"))));
    return stories;
}

// Stands in for the loader: it loads nothing and only notes what was asked for. The set folds
// repeated requests into one, so a background used by many paragraphs is checked once, while the
// same path asked for as two kinds stays two requests.
class RecordingHandler : public IAssetRequestHandler {
public:
    void RequireAsset(AssetKind kind, const std::string& path) override { requests.emplace(kind, path); }
    // An absent address is recorded as an empty one, not skipped, so a row that lacks its picture
    // still leaves a request to be checked.
    void Picture(const std::optional<std::string>& address) { RequireAsset(AssetKind::Sprite, address.value_or("")); }

    std::set<std::pair<AssetKind, std::string>> requests;
};

TEST(SampleContentTest, EveryFileReadsBackAsItsKind)
{
    const auto database = Database();
    EXPECT_TRUE(database->Validate().IsValid());
    // Decoding is part of the check: an exception thrown while reading a scenario fails the test.
    const std::map<int32_t, Story> stories = Stories(*database);
    for (const auto& [id, story] : stories) {
        // The id stored inside the scenario has to match the row that led to the file, which
        // catches a scenario written under another story's name.
        EXPECT_EQ(story.Id, id);
        EXPECT_FALSE(story.Paragraphs.empty()) << id;
    }
    // Counted so that a directory without pictures or sounds cannot pass just because the loop had
    // nothing to check.
    size_t pictures = 0, sounds = 0;
    for (const auto& entry : fs::recursive_directory_iterator(Sample)) {
        const fs::path& file = entry.path();
        SCOPED_TRACE(file.string());
        // Files with other extensions fall through all the branches; the master data and the
        // scenarios were already decoded above.
        if (file.extension() == ".png") {
            const auto image = engine::serial::Png::DecodeRgba8(Bytes(file));
            EXPECT_GT(image.width, 0u);
            ++pictures;
        } else if (file.extension() == ".wav") {
            const engine::AudioClip clip = engine::AudioClip::FromWav(Bytes(file));
            EXPECT_GT(clip.LengthSeconds(), 0.05);
            EXPECT_EQ(clip.Channels(), 1);
            ++sounds;
        } else if (file.extension() == ".json") {
            // Json::Parse gets a view into this buffer, so the bytes need a named variable that
            // outlives the call.
            const std::vector<uint8_t> text = Bytes(file);
            EXPECT_NO_THROW(
                engine::serial::Json::Parse(std::string_view(reinterpret_cast<const char*>(text.data()), text.size())));
        }
    }
    EXPECT_GT(pictures, 0u);
    EXPECT_GT(sounds, 0u);
}

// The addresses the screens ask for, gathered as each screen does from the rows.
TEST(SampleContentTest, EveryAddressTheScreensLoadIsInTheDirectory)
{
    const auto database = Database();
    // Not const, unlike in the other tests, because the loop below hands out its paragraphs by
    // mutable reference.
    std::map<int32_t, Story> stories = Stories(*database);
    RecordingHandler handler;
    // Addresses carry no file extension. The kind goes with them, and the provider is asked about
    // the pair.
    handler.RequireAsset(AssetKind::Text, "Master/MasterData_1_0");
    for (auto& [id, story] : stories) {
        handler.RequireAsset(AssetKind::Text, Story::ScenarioAddress(id));
        for (Paragraph& paragraph : story.Paragraphs) {
            paragraph.RequireAssets(handler, *database);
            // The reading log's round icons, by speaker.
            static const std::map<std::string, std::string> Icons = {{"ソルネ", "sorune"}, {"ユナキ", "yunaki"},
                {"ロゥ", "ro"}, {"カゲリド", "kagerido"}, {"ハルセ", "haruse"}};
            // A paragraph without a speaker, or with one outside the table, has no icon and asks
            // for none.
            if (const auto icon = Icons.find(paragraph.Speaker.value_or("")); icon != Icons.end())
                handler.Picture("Images/Character/icon/character_icon_round_" + icon->second);
        }
    }
    for (const MasterChapter& chapter : database->MasterChapterTable().All()) {
        // Five pictures per chapter, addressed by its id: chapter 3 asks for
        // Images/Chapter/Background/3, Images/Chapter/Character/3 and so on.
        for (const char* kind : {"Background", "Character", "Name", "Tab", "Share"})
            handler.Picture("Images/Chapter/" + std::string(kind) + "/" + std::to_string(chapter.Id()));
        handler.Picture(chapter.RoundIconPath());
        // A chapter with no title button icon, whether the value is absent or empty, asks for the
        // transparent picture instead, so that one has to be in the directory too.
        handler.Picture(chapter.TitleButtonIconPath().value_or("").empty() ? "Images/Common/transparent"
                                                                           : *chapter.TitleButtonIconPath());
    }
    for (const MasterStory& story : database->MasterStoryTable().All())
        handler.Picture(story.ThumbnailPath());
    for (const MasterStill& still : database->MasterStillTable().All())
        handler.Picture(still.FilePath());
    for (const MasterBackground& background : database->MasterBackgroundTable().All())
        handler.Picture("Background/" + background.FileName().value_or(""));
    for (const MasterCharacter& character : database->MasterCharacterTable().All()) {
        for (const int32_t set :
            {character.DefaultCharacterAssetSettingId1(), character.DefaultCharacterAssetSettingId2(),
                character.MonsterCharacterAssetSettingId1(), character.MonsterCharacterAssetSettingId2()}) {
            // An id of 0 or less means that the character has no such setting, so it must not be
            // looked up.
            if (set > 0)
                database->MasterCharacterAssetSettingTable().FindById(set).RequireAssets(handler);
        }
        handler.Picture(character.NameLabelAssetPath());
        // The row holds only the id of the profile background; the file name comes from the
        // background table.
        handler.Picture("Background/"
            + database->MasterBackgroundTable().FindById(character.ProfileBackgroundId()).FileName().value_or(""));
    }
    for (const MasterCharacterIntroduction& introduction : database->MasterCharacterIntroductionTable().All())
        handler.Picture(introduction.RoundIconPath());
    for (const MasterBgm& music : database->MasterBgmTable().All()) {
        // The intro is optional and is asked for only when named. The loop below is asked for in
        // either case, so music without a loop path shows up as the bare address Bgm/.
        if (!music.IntroAssetPath().value_or("").empty())
            handler.RequireAsset(AssetKind::Audio, "Bgm/" + *music.IntroAssetPath());
        handler.RequireAsset(AssetKind::Audio, "Bgm/" + music.LoopAssetPath().value_or(""));
    }
    for (const MasterSe& sound : database->MasterSeTable().All())
        handler.RequireAsset(AssetKind::Audio, "Se/" + sound.AssetPath().value_or(""));

    const engine::ContentDirectoryProvider provider(Sample);
    // Gathered into a list so that one failure names all the missing addresses together with their
    // kinds.
    std::vector<std::string> missing;
    for (const auto& [kind, address] : handler.requests) {
        // Templates are built in code, not kept in the directory.
        if (kind != AssetKind::Template && !provider.Contains(address, kind))
            missing.push_back(std::string(engine::AssetKindName(kind)) + " " + address);
    }
    EXPECT_EQ(missing, std::vector<std::string> {});
    // Guards against an empty result: with hardly any rows there would be nothing to miss. The
    // number is of distinct requests, since the handler keeps a set.
    EXPECT_GT(handler.requests.size(), 100u);
}

// Whatever the sample is edited into, it keeps showing every feature the screens have.
TEST(SampleContentTest, TheStoryUsesEveryFeatureOfTheScreens)
{
    // Each feature found in the data adds a label to one set, and the list at the end is checked
    // against it. A label has to be spelled the same in both places; one that is not in the list
    // has no effect on the result.
    const auto database = Database();
    const std::map<int32_t, Story> stories = Stories(*database);
    std::set<std::string> used;
    for (const auto& [id, story] : stories) {
        // Starts afresh for each story, so a sound at the end of one story does not count as
        // running on into the next.
        std::string previousSe;
        for (const Paragraph& paragraph : story.Paragraphs) {
            for (const auto* effect :
                {&paragraph.Effect1, &paragraph.Effect2, &paragraph.Effect3, &paragraph.Effect4, &paragraph.Effect5}) {
                // Effects are recorded under their own names, which is why the list at the end
                // holds names such as Shake and StillIn as they appear in the data.
                if (!effect->value_or("").empty())
                    used.insert(**effect);
            }
            // A filled second slot is what counts as two effects in one paragraph.
            if (paragraph.Effect2 && !paragraph.Effect2->empty())
                used.insert("two effects in one paragraph");
            // Added for each paragraph, even one without an effect after the tap; that leaves the
            // bare label "after tap ", which the list does not ask for.
            used.insert("after tap " + paragraph.AfterTapEffect.value_or(""));
            if (!paragraph.Place.value_or("").empty())
                used.insert("place");
            // Normal and Light keep their names. Other non-empty values differ from paragraph to
            // paragraph, so they are folded into the one label "fade string".
            if (!paragraph.FadeType.value_or("").empty())
                used.insert("fade "
                    + std::string(paragraph.FadeType == "Normal" || paragraph.FadeType == "Light" ? *paragraph.FadeType
                                                                                                  : "string"));
            // The condition number separates two uses of a group: group 3 with condition 0 counts
            // as the talk selection itself, group 3 with condition 2 as a paragraph that depends
            // on a choice.
            if (paragraph.TalkSelectionGroupId > 0)
                used.insert(paragraph.ConditionTalkSelectionNum > 0 ? "conditional paragraph" : "talk selection");
            // Group 1 is the route selection. Such a paragraph has also counted as an ordinary
            // talk selection just above.
            if (paragraph.TalkSelectionGroupId == 1 && paragraph.ConditionTalkSelectionNum == 0)
                used.insert("route selection");
            // Looks for the literal text null in the cell, which is different from an empty or
            // absent cell.
            for (const auto* cell : {&paragraph.Background, &paragraph.Bgm, &paragraph.CharacterCenter})
                if (cell->value_or("") == "null")
                    used.insert("null cell");
            if (paragraph.Speaker.value_or("").ends_with("の声"))
                used.insert("voice off stage");
            if (paragraph.Message.value_or("").empty())
                used.insert("paragraph without text");
            if (!paragraph.ValidDictionaryWords.value_or("").empty())
                used.insert("valid dictionary words");
            const std::string se = paragraph.Se.value_or("");
            // The order of the conditions matters: row is set by the lookup, so IsLoop() may be
            // asked only after the lookup has succeeded.
            const MasterSe* row = nullptr;
            if (!se.empty() && se == previousSe
                && database->MasterSeTable().TryFindByAssetCode(std::string_view(se), row) && row->IsLoop())
                used.insert("looping sound over paragraphs");
            // Updated after the comparison, and also by paragraphs without a sound. The sequence
            // waves, nothing, waves therefore does not count, while waves, waves does if the sound
            // loops.
            previousSe = se;
            for (const std::string_view name : {"灯里", "霧野", "あかり", "きりの"})
                if (paragraph.Message.value_or("").find(name) != std::string::npos)
                    used.insert("name " + std::string(name));
            // Links are searched for in the text of the log, not in the message.
            if (paragraph.LogMessage.value_or("").find("<link=") != std::string::npos)
                used.insert("linked word");
        }
    }
    // Groups the stories by sub-chapter and order number, so stories that share both land in the
    // same cell.
    std::map<std::pair<int32_t, int32_t>, std::vector<const MasterStory*>> cells;
    for (const MasterStory& story : database->MasterStoryTable().All()) {
        used.insert(story.TicketRequired() ? "ticket story" : "free story");
        cells[{story.SubChapterId(), story.OrderNum()}].push_back(&story);
        if (story.FinishAnimation().value_or("").empty())
            used.insert("story without a finish animation");
    }
    // Exactly two stories have to share the cell; three would not count.
    for (const auto& [cell, shared] : cells)
        if (shared.size() == 2)
            used.insert("two stories in one cell");
    for (const MasterSubChapter& sub : database->MasterSubChapterTable().All())
        if (sub.CommonSubChapterId() > 0)
            used.insert("merged sub-chapter");
    for (const MasterTalkSelection& choice : database->MasterTalkSelectionTable().All()) {
        if (choice.RequiredHappyValue() > 0 || choice.RequiredLoveValue() > 0)
            used.insert("choice with a requirement");
        if (choice.UnlockStoryId() > 0)
            used.insert("choice that unlocks a story");
    }
    for (const MasterCharacterIntroduction& introduction : database->MasterCharacterIntroductionTable().All()) {
        if (introduction.HappyMaxRequired() || introduction.LoveMaxRequired())
            used.insert("comment for full affection");
        // Type 1 is addressed to the player; any other type counts as addressed to the character.
        used.insert(introduction.Type() == 1 ? "comment to the player" : "comment to the character");
    }
    for (const MasterCharacter& character : database->MasterCharacterTable().All()) {
        if (character.MonsterCharacterAssetSettingId1() > 0)
            used.insert("second style");
        if (character.DefaultCharacterAssetSettingId2() > 0)
            used.insert("second pose");
    }
    for (const MasterDictionaryWord& word : database->MasterDictionaryWordTable().All())
        used.insert(word.Description().value_or("").empty() ? "word without description" : "word with description");
    for (const MasterBgm& music : database->MasterBgmTable().All())
        if (!music.IntroAssetPath().value_or("").empty())
            used.insert("music with an intro");

    // EXPECT, not ASSERT, so one run reports each missing feature by name. A new feature needs its
    // label here as well as the code above that records it.
    for (const char* feature :
        {"BeginRemind", "EndRemind", "FieldAnimation", "DeleteParticleEffect", "Flash", "LeftTopNoticeAnimation",
            "ParticleEffect", "Shake", "StillIn", "StillOut", "ShowTimeline", "ResumeAndWaitForTimeline",
            "HideTimeline", "NameSettingDialog", "two effects in one paragraph", "after tap Fadein",
            "after tap FadeinWithoutUI", "place", "fade Normal", "fade Light", "fade string", "talk selection",
            "route selection", "conditional paragraph", "null cell", "voice off stage", "paragraph without text",
            "valid dictionary words", "looping sound over paragraphs", "name 灯里", "name 霧野", "name あかり",
            "name きりの", "linked word", "ticket story", "free story", "story without a finish animation",
            "two stories in one cell", "merged sub-chapter", "choice with a requirement", "choice that unlocks a story",
            "comment for full affection", "comment to the player", "comment to the character", "second style",
            "second pose", "word without description", "word with description", "music with an intro"})
        EXPECT_TRUE(used.contains(feature)) << feature;
}

// A reader who always picks the options raising one value reaches 100 on every route, so the
// comments that need full affection can be unlocked.
TEST(SampleContentTest, FullAffectionIsReachableOnEveryRoute)
{
    const auto database = Database();
    // Happy and love are summed separately, as for two readers each chasing one value. A story
    // whose options give (10, 0) and (0, 15) adds 10 to the first sum and 15 to the second, though
    // no single choice gives both.
    std::map<int32_t, std::pair<int32_t, int32_t>> best; // chapter: most happy, most love
    for (const MasterStory& story : database->MasterStoryTable().All()) {
        int32_t happy = 0, love = 0;
        for (const MasterTalkSelection& choice :
            database->MasterTalkSelectionTable().FindByTalkSelectionGroupId(story.TalkSelectionGroupId())) {
            // A story without a talk selection has a group id of 0 or less and must add nothing,
            // even if the lookup returns rows for that id.
            if (story.TalkSelectionGroupId() <= 0)
                break;
            // The maximum starts at 0, so a story whose options all lower a value counts as 0 and
            // does not reduce the sum.
            happy = std::max(happy, choice.HappyValue());
            love = std::max(love, choice.LoveValue());
        }
        best[story.ChapterId()].first += happy;
        best[story.ChapterId()].second += love;
    }
    for (const MasterChapter& chapter : database->MasterChapterTable().All()) {
        // Only chapters whose character has a comment that needs a full value have to reach 100;
        // the others are skipped.
        bool needed = false;
        for (const MasterCharacterIntroduction& introduction :
            database->MasterCharacterIntroductionTable().FindByCharacterId(chapter.CharacterId()))
            needed = needed || introduction.HappyMaxRequired() || introduction.LoveMaxRequired();
        if (!needed)
            continue;
        SCOPED_TRACE(chapter.Id());
        // A chapter without stories gets a fresh entry of (0, 0) from the map and so fails here
        // instead of being passed over.
        EXPECT_GE(best[chapter.Id()].first, 100);
        EXPECT_GE(best[chapter.Id()].second, 100);
    }
}

} // namespace
} // namespace ostrel::content
