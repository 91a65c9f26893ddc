/*
 * Holds the sample rows as one plain vector per table and feeds them to a fresh DatabaseBuilder on
 * request. As the vectors are ordinary members, a test can edit them on its own object and then
 * call Builder. Some rows refer to others by id, so changing an id in one table can break a link
 * from another.
 */
#pragma once

// A small master database with rows in every table, for round trips and editing tests, and
// for the fuzz targets' seeds (so it needs nothing of the test framework).
#include "masterdata/database/DatabaseBuilder.h"
#include "masterdata/database/MemoryDatabase.h"

#include <vector>

namespace ostrel::testing {

struct SampleRows {
    // Ids run 2 then 1, so the insertion order differs from the id order.
    std::vector<MasterBackground> background {
        {2, "bg_room", "room", "#ffcccc", 0}, {1, "bg_school", "school", std::nullopt, 3}};
    std::vector<MasterBgm> bgm {
        {1, "bgm_title", std::nullopt, "title_loop", 500}, {3, "bgm_sad", "sad_intro", "sad_loop", 0}};
    std::vector<MasterChapter> chapter {{1, 10, "第一章", "icon/1", "c1", "bg/1", "", "share ticket", "share story"}};
    // The 100 and 101 near the end are the ids of the two characterAssetSetting rows below.
    std::vector<MasterCharacter> character {
        {10, "kai", "student", "captain", 5, "rain", "カイ", "かい", "天城 カイ", "180cm", "reading", "天城", "あまぎ",
            "tea", "calm", 1, "255/128/0", "3rd", 100, 101, 0, 0, "label/kai", "Read 5"}};
    // Between them the rows hold filled, empty and absent optional strings, and "カイ,天城" splits
    // into two speaker names.
    std::vector<MasterCharacterAssetSetting> characterAssetSetting {
        {100, "kai_normal", "kai_full", "kai_face", "", 1.5f, -2.25f, "カイ,天城", "カイ"},
        {101, "kai_monster", "kai_m_full", std::nullopt, std::nullopt, 0.f, 0.f, std::nullopt, "カイ"}};
    std::vector<MasterCharacterIntroduction> characterIntroduction {
        {1, 10, 10, 1, "icon/i1", "1", 3, 0, true, false, "Hello", "Read story 3"},
        {2, 10, 11, 2, "icon/i2", "2", 0, 0, false, true, "Hi", std::nullopt}};
    // The description "magic\\n" ends in a backslash and the letter n, not in a line break.
    std::vector<MasterDictionaryWord> dictionaryWord {{1, "魔法", "まほう", "magic\\n"}, {2, "剣", "けん", ""}};
    std::vector<MasterSe> se {{1, "se_tap", "tap", false}, {2, "se_rain", "rain", true}};
    std::vector<MasterStill> still {{1, "Stills/one", 3}};
    // Rows come in the order 3, 1, 2, and the finish animation is absent, filled and empty in
    // turn. Story 1 names selection group 7, the group of both talkSelection rows.
    std::vector<MasterStory> story {{3, "Three", 1, 2, 1, "thumb/3", 4, "sheet_3", 0, 1, "start", std::nullopt},
        {1, "One", 1, 1, 1, "thumb/1", 2, "sheet_1", 7, 0, "start", "finish"},
        {2, "Two", 1, 1, 2, "thumb/2", 3, "sheet_2", 0, 0, "start", ""}};
    // No single column is unique here: story 5 has two rows, with words 11 and 10.
    std::vector<MasterStoryDictionaryWordRelation> storyDictionaryWordRelation {{6, 12}, {5, 11}, {5, 10}};
    std::vector<MasterStoryFieldAnimation> storyFieldAnimation {
        {1, "shake", "Shake", "Field", true, false, 0, true, 1}};
    std::vector<MasterStoryParticleEffect> storyParticleEffect {{1, "sakura", "Sakura"}};
    std::vector<MasterSubChapter> subChapter {
        {1, 1, 0, "Part 1", "Spring", 1, 2}, {2, 1, 1, "Part 1b", "Summer", 3, 3}};
    std::vector<MasterTalkSelection> talkSelection {{1, 7, 1, "Yes", 0, 5, 0, 0, 0}, {2, 7, 2, "No", 3, 0, 5, 0, 10}};

    DatabaseBuilder Builder(const engine::serial::Options& options = DatabaseBuilder::DefaultOptions()) const
    {
        DatabaseBuilder builder(options);
        // The chain's result is dropped and the named builder returned, so this relies on Append
        // changing the builder in place.
        builder.Append(background)
            .Append(bgm)
            .Append(chapter)
            .Append(character)
            .Append(characterAssetSetting)
            .Append(characterIntroduction)
            .Append(dictionaryWord)
            .Append(se)
            .Append(still)
            .Append(story)
            .Append(storyDictionaryWordRelation)
            .Append(storyFieldAnimation)
            .Append(storyParticleEffect)
            .Append(subChapter)
            .Append(talkSelection);
        return builder;
    }
};

} // namespace ostrel::testing
