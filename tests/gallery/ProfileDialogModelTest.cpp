/*
 * Checks the rules behind the profile dialog without building any screen. The first test feeds
 * single introduction rows straight to their model; the later ones build the dialog model from the
 * gallery database and save data made up in the test. Together they cover what unlocks an
 * introduction or a career, which picture set the two switches choose, and how the player's name
 * gets into a text.
 */
#include "GalleryMaster.h"

#include "gallery/ProfileDialogModel.h"

#include "story/StorySaveData.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace ostrel::testing {
namespace {

// Makes a chapter with the given happy and love sums and marks the listed stories as read in it.
std::shared_ptr<UserChapter> Chapter(int32_t id, int32_t happy, int32_t love, std::vector<int32_t> read)
{
    auto chapter = std::make_shared<UserChapter>(id, happy, love);
    for (int32_t story : read)
        chapter->ReadStory(story);
    return chapter;
}

// One row of conditions and the player's progress against it. A story id of 0 names no story; with
// two ids, reading either one is enough. A required sum has to reach 100, and a sum that is not
// required is ignored.
struct LockCase {
    const char* name;
    int32_t story1;
    int32_t story2;
    bool happyRequired;
    bool loveRequired;
    std::optional<int32_t> happy; // none: the character has no route
    int32_t love;
    std::vector<int32_t> read;
    bool locked;
};

TEST(ProfileDialogModelTest, IntroductionLocks)
{
    // The sums are tested on both sides of the limit: 99 locks and 100 opens, and with both
    // required a single 99 is enough to lock. Reading story 13 does not help a row that names 11
    // and 12, and full sums do not make up for an unread story.
    const std::vector<LockCase> cases {
        {"no condition", 0, 0, false, false, 0, 0, {}, false},
        {"first story read", 11, 12, false, false, 0, 0, {11}, false},
        {"second story read", 11, 12, false, false, 0, 0, {12}, false},
        {"neither story read", 11, 12, false, false, 0, 0, {13}, true},
        {"only a second story named, unread", 0, 12, false, false, 0, 0, {}, true},
        {"story read, happy 100, love 99", 11, 0, true, true, 100, 99, {11}, true},
        {"happy 99, love 100, story read", 11, 0, true, true, 99, 100, {11}, true},
        {"happy and love at 100", 11, 0, true, true, 100, 100, {11}, false},
        {"love over 100 only asked", 0, 0, false, true, 0, 120, {}, false},
        {"story unread wins over the sums", 11, 0, true, true, 100, 100, {}, true},
        {"happy asked, no route", 0, 0, true, false, std::nullopt, 0, {}, true},
        {"love asked, no route", 0, 0, false, true, std::nullopt, 0, {}, true},
    };
    for (const LockCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto row = std::make_shared<const MasterCharacterIntroduction>(
            1, 200, 200, 1, "", "", c.story1, c.story2, c.happyRequired, c.loveRequired, "", "");
        // An empty optional becomes a null route below. The route never has stories read in it;
        // they go to the model as a separate list. It is declared before the model, so the pointer
        // stays valid for as long as the model lives.
        std::optional<UserChapter> route;
        if (c.happy)
            route.emplace(1, *c.happy, c.love);
        ProfileDialogIntroductionModel model(row, route ? &*route : nullptr, c.read);
        EXPECT_EQ(model.Locked, c.locked);
        // Compares shared pointers, so the model has to keep this very row and not an equal copy.
        EXPECT_EQ(model.Introduction, row);
    }
}

TEST(ProfileDialogModelTest, SplitsIntroductionsAndReadsTheCharactersOwnRoute)
{
    StorySaveData saveData;
    // Happy 100 in the character's own chapter 1; story 201 read in chapter 2.
    saveData.chapters = {Chapter(2, 0, 0, {201}), Chapter(1, 100, 0, {101})};
    auto database = GalleryDatabase();
    ProfileDialogModel model(CharacterRow(database, 200), database, saveData);

    // Turns a list into strings such as "3 locked", so one comparison covers the ids, their order
    // and the locks.
    auto summary = [](const std::vector<ProfileDialogIntroductionModel>& list) {
        std::vector<std::string> entries;
        for (const auto& entry : list)
            entries.push_back(std::to_string(entry.Introduction->Id()) + (entry.Locked ? " locked" : " open"));
        return entries;
    };
    EXPECT_EQ(summary(model.PlayerIntroductions), (std::vector<std::string> {"1 open", "3 locked"}));
    EXPECT_EQ(summary(model.CharacterIntroductions), (std::vector<std::string> {"2 open", "4 open"}));
    EXPECT_FALSE(model.IsAkari());

    // The same happy sum in another route unlocks nothing.
    StorySaveData otherRoute;
    otherRoute.chapters = {Chapter(1, 0, 0, {}), Chapter(2, 100, 0, {})};
    ProfileDialogModel unlucky(CharacterRow(database, 200), database, otherRoute);
    // Index 1 is introduction 4, which was open above with happy 100 in chapter 1. Here chapter 1
    // has 0 and the 100 belongs to chapter 2.
    EXPECT_TRUE(unlucky.CharacterIntroductions[1].Locked);

    // A character without a chapter cannot meet a happy condition.
    ProfileDialogModel noRoute(CharacterRow(database, 400), database, saveData);
    // Fatal, because the next line indexes the list.
    ASSERT_EQ(noRoute.CharacterIntroductions.size(), 1u);
    EXPECT_TRUE(noRoute.CharacterIntroductions[0].Locked);
}

// Story 102 is the one that matters for character 200: with only 101 read the first career stays,
// while 102 read in chapter 2 brings the second, even though the character's own route is chapter
// 1.
TEST(ProfileDialogModelTest, CareerLocksUntilItsStoryIsReadInAnyChapter)
{
    auto database = GalleryDatabase();
    struct Case {
        const char* name;
        int32_t character;
        std::vector<std::shared_ptr<UserChapter>> chapters;
        bool locked;
        const char* text;
    };
    const std::vector<Case> cases {
        {"no career story", 300, {}, false, "画家"},
        {"career story unread", 200, {Chapter(1, 0, 0, {101})}, true, "会社員"},
        {"career story read in another chapter", 200, {Chapter(1, 0, 0, {}), Chapter(2, 0, 0, {102})}, false, "船長"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StorySaveData saveData;
        saveData.chapters = c.chapters;
        ProfileDialogModel model(CharacterRow(database, c.character), database, saveData);
        EXPECT_EQ(model.CareerChangeLocked, c.locked);
        EXPECT_EQ(model.GetCareerText(), c.text);
    }
    StorySaveData saveData;
    ProfileDialogModel model(CharacterRow(database, 200), database, saveData);
    // An explicit argument overrides the lock: no story is read here, yet true still gives the
    // later career.
    EXPECT_EQ(model.GetCareerText(true), "船長");
    EXPECT_EQ(model.GetCareerText(false), "会社員");
}

TEST(ProfileDialogModelTest, StyleAndPoseChooseThePictureSet)
{
    auto database = GalleryDatabase();
    StorySaveData saveData;
    ProfileDialogModel minato(CharacterRow(database, 200), database, saveData);
    EXPECT_TRUE(minato.StyleSwitchActive());
    EXPECT_TRUE(minato.PoseSwitchActive());
    // The four combinations of the two flags lead to four different sets, so neither switch may
    // discard the other's state.
    EXPECT_EQ(minato.GetCharacterAssetSettingId(false, false), 3);
    EXPECT_EQ(minato.GetCharacterAssetSettingId(false, true), 4);
    EXPECT_EQ(minato.GetCharacterAssetSettingId(true, false), 5);
    EXPECT_EQ(minato.GetCharacterAssetSettingId(true, true), 6);

    ProfileDialogModel akari(CharacterRow(database, 100), database, saveData);
    EXPECT_TRUE(akari.IsAkari());
    EXPECT_FALSE(akari.StyleSwitchActive());
    EXPECT_FALSE(akari.PoseSwitchActive());
}

TEST(ProfileDialogModelTest, ReplaceUserName)
{
    struct Case {
        const char* text;
        const char* givenName;
        const char* expected;
    };
    // The first case has the default name twice, and both are replaced. In the source strings the
    // line break is a backslash followed by the letter n, two characters that have to come out as
    // one newline.
    const std::vector<Case> cases {
        {"灯里と灯里の歌", "海", "海と海の歌"},
        {"灯里、\\n港で。", "海", "海、\n港で。"},
        // Without a given name the default name stays, but the line breaks still come.
        {"灯里、\\n港で。", "", "灯里、\n港で。"},
        {"名前なし", "海", "名前なし"},
        {"", "海", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ProfileDialogModel::ReplaceUserName(c.text, c.givenName), c.expected);
    }

    auto saveData = std::make_shared<StorySaveData>();
    saveData->kanjiMei = "渚";
    ScopedSaveData current(saveData);
    // No name is passed, so the expected one can come only from the save data put in place by the
    // scope above, which has to be alive during the call.
    EXPECT_EQ(ProfileDialogModel::ReplaceUserName("灯里"), "渚");
}

} // namespace
} // namespace ostrel::testing
