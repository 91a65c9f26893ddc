/*
 * Generates the benchmarks' input in memory, once per process. The first call to File() fills one
 * vector per table in plain loops, hands the vectors to a DatabaseBuilder and keeps the built
 * bytes together with the number of rows; later calls return the same object. Values come from the
 * row number or from a generator with a fixed seed, so repeated runs of one build load the same
 * file. The constants are shared with the look-up benchmarks, which draw their keys from them and
 * count on a row for each key.
 */
#pragma once

// The synthetic master-data file the benchmarks load: about 300,000 rows over the fifteen
// tables (110,000 stories, 90,000 talk selections, 90,000 relations), LZ4 on, built once.
#include "masterdata/database/DatabaseBuilder.h"

#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace bench {

using namespace ostrel;

// Story ids run from 1 to this number without gaps, and the look-up keys are drawn from the same
// range.
constexpr int32_t StoryCount = 110'000;
constexpr int32_t TalkSelectionCount = 90'000;
// Stories 1 to 30,000 get WordsPerStory relations each, which makes 90,000 relation rows.
constexpr int32_t RelationStories = 30'000;
constexpr int32_t WordsPerStory = 3;

// Joins prefix and number, so "bg_" and 7 give "bg_7". Returning an optional lets a call stand
// opposite std::nullopt in a conditional expression.
inline std::optional<std::string> Text(const char* prefix, int64_t n)
{
    return prefix + std::to_string(n);
}

struct Synthetic {
    std::vector<uint8_t> bytes;
    size_t rows = 0;
};

inline const Synthetic& File()
{
    static const Synthetic file = [] {
        std::mt19937 random(7);
        // Gives 0 to bound - 1, so callers that need numbers from 1 add 1 themselves: 1 +
        // pick(200) stays within 1 to 200. The bound must not be 0, as it is the divisor.
        auto pick = [&](int32_t bound) { return static_cast<int32_t>(random() % static_cast<uint32_t>(bound)); };
        std::vector<MasterBackground> background;
        std::vector<MasterBgm> bgm;
        std::vector<MasterChapter> chapter;
        std::vector<MasterCharacter> character;
        std::vector<MasterCharacterAssetSetting> assetSetting;
        std::vector<MasterCharacterIntroduction> introduction;
        std::vector<MasterDictionaryWord> word;
        std::vector<MasterSe> se;
        std::vector<MasterStill> still;
        std::vector<MasterStory> story;
        std::vector<MasterStoryDictionaryWordRelation> relation;
        std::vector<MasterStoryFieldAnimation> fieldAnimation;
        std::vector<MasterStoryParticleEffect> particle;
        std::vector<MasterSubChapter> subChapter;
        std::vector<MasterTalkSelection> talk;
        for (int32_t i = 1; i <= 2000; ++i) {
            background.emplace_back(
                i, Text("bg_", i), Text("Background/bg_", i), i % 4 ? "" : "#ffeedd", pick(StoryCount));
            assetSetting.emplace_back(i, Text("chara_", i), Text("full_", i), Text("face_", i), i % 2 ? "" : "eye",
                1.5f, -3.f, "カイ,天城", "カイ");
            introduction.emplace_back(i, 1 + pick(200), 1 + pick(200), 1 + pick(2), Text("icon_", i), "1",
                pick(StoryCount), 0, i % 3 == 0, i % 5 == 0, Text("こんにちは、", i), "条件");
            // Every seventh row gets the number before its own and the others get 0: row 7 holds
            // 6, row 8 holds 0.
            subChapter.emplace_back(i, 1 + pick(50), i % 7 ? 0 : i - 1, Text("第", i), Text("副題", i), 1, 2);
        }
        for (int32_t i = 1; i <= 1000; ++i) {
            // Odd rows have no value in this optional field and even rows have a text, so both
            // cases are decoded.
            bgm.emplace_back(i, Text("bgm_", i), i % 2 ? std::nullopt : Text("intro_", i), Text("loop_", i), 500);
            se.emplace_back(i, Text("se_", i), Text("Se/se_", i), i % 9 == 0);
            still.emplace_back(i, Text("Stills/still_", i), pick(StoryCount));
            fieldAnimation.emplace_back(i, Text("anim_", i), "Shake", "Field", false, false, 0, i % 2 == 0, 0);
            particle.emplace_back(i, Text("effect_", i), Text("Effects/", i));
        }
        for (int32_t i = 1; i <= 5000; ++i) {
            // The doubled backslash puts a backslash and the letter n into the text, not a line
            // break.
            word.emplace_back(i, Text("言葉", i), Text("ことば", i), Text("説明\\n", i));
        }
        for (int32_t i = 1; i <= 200; ++i) {
            character.emplace_back(i, Text("p", i), "career", "career2", 0, "dislike", "カイ", "かい",
                Text("天城 カイ", i), "180cm", "hobby", "天城", "あまぎ", "like", "calm", 1, "255/128/0", "3rd", 1, 2,
                0, 0, "label", "unlock");
        }
        for (int32_t i = 1; i <= 50; ++i) {
            chapter.emplace_back(i, i, Text("章", i), "icon", "c", "bg", "", "ticket share", "story share");
        }
        for (int32_t i = 1; i <= StoryCount; ++i) {
            // Integer division groups neighbouring stories: story 2,200 gets 1 + 1 = 2 and 1 + 40
            // = 41. Every third story holds a third of its own number where the others hold 0, so
            // story 6 holds 2.
            story.emplace_back(i, Text("物語 ", i), 1 + i / 2200, 1 + i / 55, 1 + i % 5, Text("Thumbnails/story_", i),
                i + 1, Text("sheet_", i), i % 3 ? 0 : i / 3, i % 4 == 0 ? 1 : 0, "StartTitle",
                i % 2 ? "" : "FinishTitle");
        }
        for (int32_t i = 1; i <= TalkSelectionCount; ++i) {
            // Three neighbouring rows share the second value and differ in the third: rows 3, 4
            // and 5 get 2 with 1, 2 and 3.
            talk.emplace_back(i, 1 + i / 3, 1 + i % 3, Text("選択肢 ", i), i % 10 ? 0 : pick(StoryCount), pick(10),
                pick(10), 0, i % 6 ? 0 : 50);
        }
        for (int32_t s = 1; s <= RelationStories; ++s) {
            for (int32_t w = 0; w < WordsPerStory; ++w) {
                // The numbers run on from story to story and wrap at the end: story 1 gets 4, 5
                // and 6, story 30,000 gets 1, 2 and 3. No pair occurs twice.
                relation.emplace_back(s, 1 + (s * WordsPerStory + w) % 90'000);
            }
        }
        DatabaseBuilder builder;
        builder.Append(background)
            .Append(bgm)
            .Append(chapter)
            .Append(character)
            .Append(assetSetting)
            .Append(introduction)
            .Append(word)
            .Append(se)
            .Append(still)
            .Append(story)
            .Append(relation)
            .Append(fieldAnimation)
            .Append(particle)
            .Append(subChapter)
            .Append(talk);
        Synthetic made {builder.Build(), 0};
        // Counted from the vectors, so it follows changes to the loops; it now comes to 308,250. A
        // new table has to be added both here and to the Append chain.
        made.rows = background.size() + bgm.size() + chapter.size() + character.size() + assetSetting.size()
            + introduction.size() + word.size() + se.size() + still.size() + story.size() + relation.size()
            + fieldAnimation.size() + particle.size() + subChapter.size() + talk.size();
        return made;
    }();
    return file;
}

} // namespace bench
