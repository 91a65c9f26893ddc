/*
 * Plays a ten-paragraph story on one stage and compares the scene after each paragraph with a row
 * of expected values. The stage keeps its state between paragraphs, so a row holds the sum of what
 * was written so far and not just the cells of its own paragraph. Every round shows the raw cells,
 * taps if the stage waits for the reader, lets effects settle and then merges the previous
 * paragraph's cells into the current one. The merge comes after the showing because the stage must
 * cope with empty cells itself.
 */
#include "StageWorld.h"

#include "story/CharacterView.h"

#include "masterdata/scenario/Story.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace ostrel {
namespace {

using testing::MakeParagraph;
using testing::StageWorld;

// What the scene graph shows once a paragraph is done.
struct Expected {
    std::string background;
    // Without a value the slot must be empty and its alpha 0; with one, the alpha must be 1.
    std::optional<std::string> left;
    std::optional<std::string> center;
    std::optional<std::string> right;
    bool sakura = false;
    // The alpha of the cover that also hides the UI; 1 is expected after the last paragraph, whose
    // tap raises it.
    float cover = 0.0f;
    std::string text;
    std::string label;
};

std::string BackgroundOf(const StoryPlayView& stage)
{
    const engine::Image& image = *stage.Background()->Image();
    // Needs an enabled image and a sprite, so an image without a sprite also counts as "none"
    // instead of being dereferenced.
    return image.Enabled() && image.GetSprite() ? image.GetSprite()->Address() : "none";
}

// Shown when nobody stands in the slot or someone does, fully faded in.
void ExpectSlot(StageWorld& world, const char* name, const std::optional<std::string>& character, size_t paragraph)
{
    const CharacterView& slot = world.Slot(name);
    const float alpha = slot.GetNode().GetComponent<engine::CanvasGroup>()->Alpha();
    EXPECT_EQ(slot.CurrentCharacter(), character) << name << " after paragraph " << paragraph;
    // Checked along with the name, since a slot can lose its character while its picture is still
    // fading.
    EXPECT_FLOAT_EQ(alpha, character ? 1.0f : 0.0f) << name << " after paragraph " << paragraph;
}

TEST(StoryStagingTest, TenParagraphsOfAStoryStageAsWritten)
{
    StageWorld world;
    Story story;
    story.Id = 1;
    // Cells name only what changes. The room set in paragraph 1 stays until paragraph 7 names the
    // night, and the left character of paragraph 3 until "null" in paragraph 6.
    story.Paragraphs = {
        MakeParagraph({.message = "春の朝。", .background = "bg_room", .fade = "Normal", .bgm = "bgm_daily"}, 1),
        MakeParagraph({.message = "「おはよう」", .speaker = "ユナキ", .center = "yunaki_smile"}, 2),
        MakeParagraph({.message = "「やあ」", .speaker = "ソルネ", .left = "sorune_normal", .se = "se_door"}, 3),
        MakeParagraph({.message = "「遅い！」", .speaker = "ユナキ", .center = "yunaki_angry"}, 4),
        MakeParagraph({.effects = {{"Flash", ""}, {"ParticleEffect", "sakura"}}}, 5),
        MakeParagraph({.message = "ソルネは去った。", .left = "null"}, 6),
        MakeParagraph(
            {.message = "夜になった。", .background = "bg_night", .fade = "1-0,0,0,1-0.5", .place = "夜の公園"}, 7),
        MakeParagraph(
            {.message = "「また会ったね」", .speaker = "ソルネ", .center = "null", .right = "sorune_normal"}, 8),
        MakeParagraph({.message = "揺れた。", .effects = {{"DeleteParticleEffect", "sakura"}, {"Shake", ""}}}, 9),
        MakeParagraph({.message = "おわり。", .background = "null", .afterTap = "Fadein", .afterTapValue = "0.5"}, 10),
    };
    // Row by row in step with the paragraphs. The sakura flag, for example, turns true in row 5,
    // stays true through rows 6 to 8 and goes back to false in row 9, where the particle is
    // deleted.
    const std::vector<Expected> expected = {
        {"Background/room", {}, {}, {}, false, 0.0f, "春の朝。", ""},
        {"Background/room", {}, "ユナキ", {}, false, 0.0f, "「おはよう」", "ユナキ"},
        {"Background/room", "ソルネ", "ユナキ", {}, false, 0.0f, "「やあ」", "ソルネ"},
        {"Background/room", "ソルネ", "ユナキ", {}, false, 0.0f, "「遅い！」", "ユナキ"},
        {"Background/room", "ソルネ", "ユナキ", {}, true, 0.0f, "", ""},
        {"Background/room", {}, "ユナキ", {}, true, 0.0f, "ソルネは去った。", ""},
        {"Background/night", {}, "ユナキ", {}, true, 0.0f, "夜になった。", ""},
        {"Background/night", {}, {}, "ソルネ", true, 0.0f, "「また会ったね」", "ソルネ"},
        {"Background/night", {}, {}, "ソルネ", false, 0.0f, "揺れた。", ""},
        {"none", {}, {}, "ソルネ", false, 1.0f, "おわり。", ""},
    };
    for (Paragraph& paragraph : story.Paragraphs)
        world.Prepare(paragraph);

    for (size_t index = 0; index < story.Paragraphs.size(); ++index) {
        // The stage gets the cells as written; the player carries them over afterwards.
        const Paragraph& paragraph = story.Paragraphs[index];
        auto show
            = world.Stage().ShowParagraphAsync(paragraph, world.setting, world.paragraphs.Token(), world.assetMap);
        const TextView& text = *world.Stage().Text();
        // A copy, with an empty string for paragraph 5, which has no message. It is taken before
        // the merge below changes the paragraph it comes from.
        const std::string message = paragraph.Message.value_or("");
        world.FramesUntil(
            [&] { return show.IsCompleted() || (text.TapMarker()->ActiveSelf() && text.CurrentText() == message); });
        if (!show.IsCompleted()) {
            world.Tap();
            world.FramesUntil([&] { return show.IsCompleted(); });
        }
        show.GetResult();
        // Let started character changes and effects settle before looking.
        world.Seconds(1.0);
        // The previous paragraph has already been merged, so values travel step by step: the music
        // of paragraph 1 reaches paragraph 10 through nine merges. The first has nothing before
        // it.
        if (index > 0)
            story.Paragraphs[index].ApplyPrevParagraph(story.Paragraphs[index - 1]);

        const Expected& want = expected[index];
        const StoryPlayView& stage = world.Stage();
        EXPECT_EQ(BackgroundOf(stage), want.background) << "after paragraph " << index + 1;
        ExpectSlot(world, "Left", want.left, index + 1);
        ExpectSlot(world, "Center", want.center, index + 1);
        ExpectSlot(world, "Right", want.right, index + 1);
        EXPECT_EQ(stage.ParticleEffect("sakura") != nullptr, want.sakura) << "after paragraph " << index + 1;
        // Counting the children also catches a second copy or an effect node left behind.
        EXPECT_EQ(stage.EffectRoot()->ChildCount(), want.sakura ? 1u : 0u) << "after paragraph " << index + 1;
        EXPECT_FLOAT_EQ(stage.FadeWithUIView()->CanvasGroup()->Alpha(), want.cover) << "after paragraph " << index + 1;
        EXPECT_FLOAT_EQ(stage.Flash()->CanvasGroup()->Alpha(), 0.0f) << "after paragraph " << index + 1;
        // Skipped for paragraph 5, which brings no text of its own to compare.
        if (!message.empty()) {
            EXPECT_EQ(text.CurrentText(), want.text) << "after paragraph " << index + 1;
        }
        // A hidden label counts as empty, whatever text it may still hold.
        EXPECT_EQ(text.LabelRoot()->ActiveSelf() ? text.Label()->GetText() : "", want.label)
            << "after paragraph " << index + 1;
        EXPECT_FALSE(stage.PlaceDisplay()->GetNode().ActiveSelf()) << "after paragraph " << index + 1;
    }
    // The centre was emptied in paragraph 8, yet its face picture is still the one from paragraph
    // 4: fading out hides the slot without clearing the picture.
    EXPECT_EQ(world.Slot("Center").Face()->GetSprite()->Address(), "Images/Character/face/yunaki_angry");
    EXPECT_EQ(BgmManager::Instance()->PlayingBgmId(), 1);
    // Carried over by the player, the last paragraph holds the whole stage it was shown with.
    const Paragraph& last = story.Paragraphs.back();
    EXPECT_EQ(last.CharacterRight, "sorune_normal");
    // "null" is carried on like any other value, which keeps an emptied slot apart from a cell
    // left blank.
    EXPECT_EQ(last.CharacterCenter, "null");
    EXPECT_EQ(last.Bgm, "bgm_daily");
}

} // namespace
} // namespace ostrel
