/*
 * Plays paragraphs on a test stage and checks what the stage did, largely through lines that a
 * probe records while frames run. A test builds a paragraph from cells, starts it, steps frames
 * until it ends or waits for a tap, and then reads the probe's lines or the views. The StageTest
 * fixture keeps one world and one probe for the whole test, so a paragraph starts from the stage
 * the one before it left. Recorded lines pile up across paragraphs until the probe is cleared,
 * which is why some traces span two paragraphs and others begin after a Clear.
 */
#include "StageWorld.h"

#include "story/CharacterView.h"

#include "engine/log/LogCapture.h"

#include <gtest/gtest.h>

#include <ostream>

#include <string>
#include <vector>

namespace ostrel {
namespace {

using engine::Color;
using testing::MakeParagraph;
using testing::ParagraphCells;
using testing::StageProbe;
using testing::StageWorld;
using Lines = std::vector<std::string>;

// Puts each line in quotes on a row of its own, so that a failure message also shows trailing
// blanks, as in "label ".
std::string Dump(const Lines& lines)
{
    std::string text;
    for (const auto& line : lines)
        text += "  \"" + line + "\"\n";
    return text;
}

// Byte values over 255: green is about 0.878 and blue about 0.753. Being different from white, it
// lets a test tell a kept tint from a reset one.
const Color RoomTint {1.0f, 224.0f / 255.0f, 192.0f / 255.0f, 1.0f};

// Shared helpers and state for the tests below; GoogleTest builds a new fixture, and so a new
// stage, for each test.
class StageTest : public ::testing::Test {
protected:
    // Shows the paragraph to its end: its tap when it waits for one.
    void ShowThrough(const ParagraphCells& cells, int id = 1)
    {
        auto show = world.Show(MakeParagraph(cells, id));
        // Sampled before the first frame, so that changes made within Show itself are recorded
        // too.
        probe.Sample();
        const TextView& text = *world.Stage().Text();
        // The marker counts only together with this paragraph's full text, so a marker seen beside
        // another text does not trigger the tap.
        auto waiting = [&] { return text.TapMarker()->ActiveSelf() && text.CurrentText() == cells.message; };
        probe.FramesUntil(world, [&] { return show.IsCompleted() || waiting(); });
        // A paragraph without a message ends by itself, so the tap is sent only while the
        // paragraph still runs.
        if (!show.IsCompleted()) {
            world.Tap();
            probe.FramesUntil(world, [&] { return show.IsCompleted(); });
        }
        // Throws the failure of a faulted paragraph here, so the test does not go on with a
        // half-staged paragraph.
        show.GetResult();
    }
    // Runs frames until the character change started by the last paragraph has ended.
    void SettleCharacters()
    {
        // The timing test below counts 0.6 s as 36 frames, which makes 42 frames about 0.7 s:
        // longer than a fade-out and a fade-in of 0.3 s each. Sampling in every frame keeps short
        // steps in the trace.
        for (int i = 0; i < 42; ++i) {
            world.Frame();
            probe.Sample();
        }
    }
    Color Tint(const std::string& slot) const { return world.Slot(slot).Full()->GetColor(); }

    // Must stay declared before the probe, which is built from it and destroyed before it.
    StageWorld world;
    StageProbe probe {world};
};

TEST_F(StageTest, TraceOfAStandardParagraph)
{
    ShowThrough({.message = "「行こう」",
        .speaker = "ユナキ",
        .center = "yunaki_smile",
        .background = "bg_room",
        .fade = "Normal",
        .bgm = "bgm_daily",
        .se = "se_door"});
    // Compared as a whole, so an extra, missing or moved line fails. The music starts while the
    // cover rises, the picture, character and window change while it is up, and the sound and
    // typing follow once it is down.
    EXPECT_EQ(probe.Lines(),
        (Lines {"cover rising", "bgm 1", "cover up", "background room", "center FadeIn ユナキ yunaki_full yunaki_smile",
            "window Serif", "label ユナキ", "cover falling", "cover down", "se se_door", "typing", "typed",
            "marker on"}))
        << Dump(probe.Lines());
    EXPECT_EQ(Tint("Center"), RoomTint);
}

TEST_F(StageTest, TraceOfAParagraphWithAPlace)
{
    ShowThrough({.message = "駅前に着いた。", .background = "bg_night", .fade = "Normal", .place = "駅前"});
    // The text window is hidden while the place name shows and returns before typing starts.
    // Without a speaker the window is Descriptive, where the trace above has Serif.
    EXPECT_EQ(probe.Lines(),
        (Lines {"cover rising", "cover up", "background night", "cover falling", "cover down", "window hidden",
            "place 駅前", "place gone", "window Descriptive", "window shown", "typing", "typed", "marker on"}))
        << Dump(probe.Lines());
}

TEST_F(StageTest, TraceOfAnEffectOnlyParagraph)
{
    auto show = world.Show(
        MakeParagraph({.effects = {{"Shake", ""}, {"Flash", ""}, {"ParticleEffect", "sakura"}, {"BeginRemind", ""}}}));
    probe.Sample();
    // Without a message nothing waits for the reader.
    EXPECT_TRUE(show.IsCompleted());
    // No frame has run yet: the paragraph is over while its flash still plays.
    show.GetResult();
    // The flash outlives its paragraph, so frames go on until its alpha is back to zero. The frame
    // count keeps a zero read too early from ending the wait.
    probe.FramesUntil(world,
        [&] { return !world.Stage().Flash()->CanvasGroup()->Alpha() && world.loop.GetTime().FrameCount() > 100; });
    // The order is the stage's and not that of the cells: BeginRemind is written last but comes
    // first, and the shake comes before the window while the particle and the flash come after it.
    EXPECT_EQ(probe.Lines(),
        (Lines {"remind on", "field Story_Shake_horizontal", "window Descriptive", "particle Particle_Sakura", "flash",
            "flash gone"}))
        << Dump(probe.Lines());
}

TEST_F(StageTest, EmptyCellsLeaveTheStageAsItWasAndNullEmptiesIt)
{
    ShowThrough({.message = "一",
        .speaker = "ユナキ",
        .center = "yunaki_smile",
        .left = "sorune_normal",
        .background = "bg_room",
        .bgm = "bgm_daily"});
    // The first paragraph's changes must be over before Clear, or their late lines would land in
    // the trace of the second.
    SettleCharacters();
    world.Seconds(1.0);
    ASSERT_EQ(BgmManager::Instance()->PlayingBgmId(), 1);
    probe.Clear();

    // The cells as the scenario wrote them, before the player carries the last ones over.
    Paragraph raw = MakeParagraph({.message = "二"}, 2);
    ShowThrough({.message = "二"}, 2);
    SettleCharacters();
    // The empty speaker cell is the exception to keeping the stage: the window turns from Serif to
    // Descriptive and the label is emptied. Picture, music and characters add no line.
    EXPECT_EQ(probe.Lines(), (Lines {"window Descriptive", "label "})) << Dump(probe.Lines());
    EXPECT_EQ(world.Slot("Center").CurrentCharacter(), "ユナキ");
    EXPECT_EQ(world.Slot("Left").CurrentCharacter(), "ソルネ");
    EXPECT_EQ(world.Stage().Background()->Image()->GetSprite()->Address(), "Background/room");
    EXPECT_EQ(BgmManager::Instance()->PlayingBgmId(), 1);
    EXPECT_FALSE(raw.Background) << "the paragraph itself is not filled in";

    probe.Clear();
    ShowThrough({.message = "三", .center = "null", .background = "null", .bgm = "null"}, 3);
    SettleCharacters();
    // The character is already "-" when the fade-out is recorded, while both of its pictures stay
    // for the fade. What hides the slot in the end is its alpha of 0, checked next.
    EXPECT_TRUE(probe.InOrder({"bgm 0", "background none", "center FadeOut - yunaki_full yunaki_smile"}))
        << Dump(probe.Lines());
    EXPECT_EQ(world.Slot("Center").GetNode().GetComponent<engine::CanvasGroup>()->Alpha(), 0.0f);
    EXPECT_EQ(world.Slot("Left").CurrentCharacter(), "ソルネ");
    EXPECT_EQ(Tint("Left"), RoomTint) << "null keeps the tint";
}

// One row of the table: the cell shown after bg_room, and the picture address and tint expected
// then, with "none" standing for a disabled image.
struct BackgroundCase {
    const char* name;
    std::string cell;
    std::string picture;
    Color tint;
};

// GoogleTest finds this by argument-dependent lookup and uses it to print a failing parameter by
// name instead of as raw bytes.
void PrintTo(const BackgroundCase& value, std::ostream* out)
{
    *out << value.name;
}

class BackgroundTest : public StageTest, public ::testing::WithParamInterface<BackgroundCase> { };

TEST_P(BackgroundTest, SetsThePictureAndTheCharactersTint)
{
    // Every case starts from bg_room, whose tint is not white, so that "kept" and "reset to white"
    // give different results.
    ShowThrough({.message = "前", .background = "bg_room"});
    ASSERT_EQ(Tint("Right"), RoomTint);
    ShowThrough({.message = "後", .background = GetParam().cell}, 2);
    const engine::Image& picture = *world.Stage().Background()->Image();
    // The sprite is read only when the image is enabled; a disabled one counts as "none" whatever
    // sprite it may hold.
    EXPECT_EQ(picture.Enabled() ? picture.GetSprite()->Address() : "none", GetParam().picture);
    // No character was shown in this test, so this also checks that the tint reaches empty slots.
    for (const char* slot : {"Left", "Center", "Right"})
        EXPECT_EQ(Tint(slot), GetParam().tint) << slot;
}

// A missing tint, a tint that is no colour and an unknown code all lead to white. "null" and the
// empty cell both keep the room's tint, but "null" removes the picture while the empty cell leaves
// it.
INSTANTIATE_TEST_SUITE_P(Table, BackgroundTest,
    ::testing::Values(BackgroundCase {"RowWithTint", "bg_room", "Background/room", RoomTint},
        BackgroundCase {"RowWithoutTint", "bg_night", "Background/night", Color::White()},
        BackgroundCase {"TintThatIsNoColour", "bg_street", "Background/street", Color::White()},
        BackgroundCase {"CodeMissingFromTheMasterData", "bg_nowhere", "none", Color::White()},
        BackgroundCase {"NullKeepsTheTint", "null", "none", RoomTint},
        BackgroundCase {"EmptyChangesNothing", "", "Background/room", RoomTint}),
    [](const ::testing::TestParamInfo<BackgroundCase>& info) { return std::string(info.param.name); });

TEST_F(StageTest, ACharacterCodeWithoutAnAssetSettingIsLoggedAndLeavesTheSlot)
{
    ShowThrough({.message = "一", .center = "yunaki_smile"});
    SettleCharacters();
    // Starts after the first paragraph, so the count below covers the second one alone.
    engine::LogCapture capture(engine::LogLevel::Error);
    probe.Clear();
    // The valid left cell shows that the unknown centre code does not stop the rest of the
    // paragraph.
    ShowThrough({.message = "二", .center = "yunaki_unknown", .left = "sorune_normal"}, 2);
    SettleCharacters();
    EXPECT_EQ(world.Slot("Center").CurrentCharacter(), "ユナキ");
    EXPECT_EQ(world.Slot("Center").Face()->GetSprite()->Address(), "Images/Character/face/yunaki_smile");
    EXPECT_EQ(world.Slot("Left").CurrentCharacter(), "ソルネ");
    // An ASSERT, because the next line reads the first message and must not run on an empty list.
    ASSERT_EQ(capture.Messages().size(), 1u);
    EXPECT_NE(capture.Messages()[0].find("yunaki_unknown"), std::string::npos) << capture.Messages()[0];
}

// Frames from the start of the next paragraph to the first rise of its cover.
int FramesUntilTheNextCoverRises(StageWorld& world, bool isAuto)
{
    // The one thing that differs between the two calls; the paragraphs and the counting are the
    // same.
    world.setting->IsAuto = isAuto;
    // Another character with an empty fade: the old one fades out, then the new one fades in.
    auto first = world.Show(MakeParagraph({.center = "sorune_normal"}));
    // About 0.5 s, enough for the first character's 0.3 s fade-in to end, so the next change
    // starts from a character in full view.
    world.Frames(30);
    first.GetResult();
    auto change = world.Show(MakeParagraph({.center = "yunaki_smile"}, 2));
    // No frame runs in between: the paragraph ends at once, but the fades it started go on, and
    // the next cover may have to wait for them.
    change.GetResult();
    auto next = world.Show(MakeParagraph({.message = "三", .fade = "1"}, 3));
    int frames = 0;
    // Counts the frames in which the cover is still clear; the limit of 200 ends the loop if it
    // does not rise.
    while (world.Stage().FadeWithUIView()->CanvasGroup()->Alpha() == 0.0f && frames < 200) {
        world.Frame();
        ++frames;
    }
    // The third paragraph is still running. Cancelling takes effect at its next wait, hence the
    // extra frame before returning.
    world.paragraphs.Cancel();
    world.Frame();
    return frames;
}

TEST(StageTimingTest, OnlyOutsideAutoModeTheCoverWaitsForThePreviousCharacterChange)
{
    StageWorld manual;
    StageWorld automatic;
    // The two fades of the change take 0.3 s each.
    EXPECT_GE(FramesUntilTheNextCoverRises(manual, false), 36);
    // In auto mode the cover may rise over a character change that is still running, so one frame
    // is enough.
    EXPECT_LE(FramesUntilTheNextCoverRises(automatic, true), 1);
}

TEST_F(StageTest, ParticleEffectsLiveAcrossParagraphsOncePerCode)
{
    // The paragraphs made here have no message, so they end without a tap and their result can be
    // read at once.
    auto effects = [&](std::vector<std::pair<std::string, std::string>> list, int id) {
        auto show = world.Show(MakeParagraph({.effects = std::move(list)}, id));
        show.GetResult();
        world.Frame();
        probe.Sample();
    };
    // The duplicate in one paragraph yields a single Particle_Sakura line in the trace below.
    effects({{"ParticleEffect", "sakura"}, {"ParticleEffect", "sakura"}, {"ParticleEffect", "snow"}}, 1);
    // Tests false once the node is destroyed, so it can be checked after the deletion, where a raw
    // pointer would dangle.
    engine::ObjectPtr<engine::Node> sakura(world.Stage().ParticleEffect("sakura"));
    // Three requests without effect on the trace: a particle that is already there, the deletion
    // of one that is not, and a code that yields nothing.
    effects({{"ParticleEffect", "sakura"}, {"DeleteParticleEffect", "rain"}, {"ParticleEffect", "nothing"}}, 2);
    // A template the reading's assets lack makes nothing.
    auto ghost = world.Stage().ShowParagraphAsync(
        MakeParagraph({.effects = {{"ParticleEffect", "ghost"}}}, 5), world.setting, {}, world.assetMap);
    ghost.GetResult();
    EXPECT_TRUE(sakura);
    // The same node as before, so the repeated request did not replace it.
    EXPECT_EQ(world.Stage().ParticleEffect("sakura"), sakura.Get());
    effects({{"DeleteParticleEffect", "sakura"}}, 3);
    EXPECT_FALSE(sakura);
    effects({{"ParticleEffect", "sakura"}}, 4);
    EXPECT_NE(world.Stage().ParticleEffect("sakura"), nullptr);
    EXPECT_EQ(probe.Lines(),
        (Lines {"window Descriptive", "particle Particle_Sakura", "particle Particle_Snow",
            "particle gone Particle_Sakura", "particle Particle_Sakura"}))
        << Dump(probe.Lines());
}

TEST_F(StageTest, FieldAnimationsPlayByPhase)
{
    engine::LogCapture capture(engine::LogLevel::Warning);
    ShowThrough({.message = "一", .center = "yunaki_smile", .left = "sorune_normal"});
    SettleCharacters();
    probe.Clear();
    // Before the picture changes only rows marked to fade characters out play, and on the
    // field; while the text shows every row plays where its controller says.
    ShowThrough({.message = "二",
                    .fade = "Normal",
                    .effects = {{"FieldAnimation", "shake_v"}, {"FieldAnimation", "jump_center"},
                        {"FieldAnimation", "warp_left"}}},
        2);
    // shake_v plays twice, once behind the cover and again when the cover is down, while the warp
    // and the jump reach their slots only in the second phase. After the warp the left slot has
    // neither character nor face ("-"), though its full picture remains.
    EXPECT_TRUE(probe.InOrder(
        {"cover up", "field Story_Shake_vertical", "cover falling", "cover down", "field Story_Shake_vertical",
            "left WarpFade - sorune_full -", "center Story_Character_Jump ユナキ yunaki_full yunaki_smile"}))
        << Dump(probe.Lines());
    // The field has no jump of a character: that play is logged and skipped.
    bool logged = false;
    for (const std::string& message : capture.Messages())
        logged = logged || message.find("Story_Character_Jump") != std::string::npos;
    EXPECT_TRUE(logged);

    probe.Clear();
    ShowThrough({.message = "三",
                    .effects = {{"FieldAnimation", "zoom"}, {"FieldAnimation", "odd"}, {"FieldAnimation", "typo"},
                        {"FieldAnimation", "none"}}},
        3);
    EXPECT_TRUE(probe.InOrder({"field Story_Zoom_in"})) << Dump(probe.Lines());
    bool warned = false;
    // Needs both the level and the exact text, unlike the search above, which accepts any message
    // that contains the clip name.
    for (const engine::LogLine& line : capture.Lines())
        warned = warned
            || (line.level == engine::LogLevel::Warning && line.message == "Unknown FieldAnimationName odd Top");
    EXPECT_TRUE(warned);

    // A slot emptied by a warp takes the next character without a fade-out.
    probe.Clear();
    ShowThrough({.message = "四", .left = "yunaki_angry"}, 4);
    SettleCharacters();
    EXPECT_TRUE(probe.InOrder({"left FadeIn ユナキ yunaki_full yunaki_angry"})) << Dump(probe.Lines());
    EXPECT_FALSE(probe.InOrder({"left FadeOut"}));
}

TEST_F(StageTest, ShakeRestsAtTheNextParagraphAndTheNoticeReplaysItsText)
{
    // Set before the first paragraph, which takes the title over and leaves the setting empty; the
    // second paragraph then has to replay the text the notice still holds.
    world.setting->NoticeTitle = "第二話";
    ShowThrough({.message = "一", .effects = {{"Shake", "ignored"}}});
    EXPECT_TRUE(world.setting->NoticeTitle.empty());
    engine::Animator& notice = *world.Stage().LeftTopStoryNotice()->Animator();
    world.Seconds(3.5);
    // A normalized time of 1 is the end of the clip. Unless the first play is known to be over, a
    // value below 1 at the end would not prove a second play.
    ASSERT_GE(notice.GetCurrentAnimatorStateInfo(0).normalizedTime, 1.0f);
    ShowThrough({.message = "二", .effects = {{"LeftTopNoticeAnimation", "Story_StoryNum_appear"}}}, 2);
    // The probe was not cleared, so the list spans both paragraphs; "field Default" is the shake
    // coming to rest in the second.
    EXPECT_TRUE(probe.InOrder({"field Story_Shake_horizontal", "notice 第二話", "field Default"}))
        << Dump(probe.Lines());
    EXPECT_EQ(world.Stage().LeftTopStoryNotice()->Text()->GetText(), "第二話");
    EXPECT_LT(notice.GetCurrentAnimatorStateInfo(0).normalizedTime, 1.0f) << "played again";
}

TEST_F(StageTest, AfterTapCoversAndWhatClearsThem)
{
    ShowThrough({.message = "一", .afterTap = "Fadein", .afterTapValue = "0.5"});
    EXPECT_EQ(world.Stage().FadeWithUIView()->CanvasGroup()->Alpha(), 1.0f);
    // The next paragraph's fade starts by clearing the cover, also without a fade of its own.
    auto next = world.Show(MakeParagraph({.message = "二", .afterTap = "FadeinWithoutUI", .afterTapValue = "0"}, 2));
    // Read before any frame runs, so the cover is cleared within the call that starts the
    // paragraph.
    EXPECT_EQ(world.Stage().FadeWithUIView()->CanvasGroup()->Alpha(), 0.0f);
    probe.FramesUntil(world, [&] { return world.Stage().Text()->CurrentText() == "二"; });
    world.Tap();
    probe.FramesUntil(world, [&] { return next.IsCompleted(); });
    next.GetResult();
    EXPECT_EQ(world.Stage().FadeWithoutUIView()->CanvasGroup()->Alpha(), 1.0f);
    ShowThrough({.message = "三", .fade = "0.1"}, 3);
    // Unlike the cover with the UI, this one stays up through a later paragraph, even one with a
    // fade of its own.
    EXPECT_EQ(world.Stage().FadeWithoutUIView()->CanvasGroup()->Alpha(), 1.0f) << "nothing lowers it";
}

TEST_F(StageTest, RemindLookStaysUntilTurnedOff)
{
    ShowThrough({.message = "一", .effects = {{"BeginRemind", ""}}});
    // Has no remind effect of its own, which shows that the look is carried on and not set again.
    ShowThrough({.message = "二"}, 2);
    EXPECT_EQ(world.Stage().RemindEffectVolume()->Weight(), 1.0f);
    ShowThrough({.message = "三", .effects = {{"EndRemind", ""}}}, 3);
    EXPECT_EQ(world.Stage().RemindEffectVolume()->Weight(), 0.0f);
}

TEST_F(StageTest, MusicNamedAfterThePauseResumesAndOtherMusicSwitches)
{
    ShowThrough({.message = "一", .bgm = "bgm_daily"});
    world.Seconds(1.0);
    BgmManager& bgm = *BgmManager::Instance();
    ASSERT_EQ(bgm.PlayingBgmId(), 1);
    // The player pauses the music for the title animation; the first paragraph names it.
    bgm.Pause();
    // Names the music that is already current, so it is resumed; the third paragraph names
    // another, which must switch from 1 to 2 and play despite the pause.
    ShowThrough({.message = "二", .bgm = "bgm_daily"}, 2);
    EXPECT_FALSE(bgm.IsPaused());
    EXPECT_TRUE(bgm.LoopAudioSource().IsPlaying());
    bgm.Pause();
    ShowThrough({.message = "三", .bgm = "bgm_night"}, 3);
    world.Seconds(1.0);
    EXPECT_EQ(bgm.PlayingBgmId(), 2);
    EXPECT_TRUE(bgm.LoopAudioSource().IsPlaying());
}

TEST_F(StageTest, ABadFadeStringFailsTheParagraph)
{
    engine::LogCapture capture(engine::LogLevel::Error);
    auto show = world.Show(MakeParagraph({.message = "一", .fade = "slowly"}));
    // True without a single frame, so the fade string is read before the paragraph's first wait.
    ASSERT_TRUE(show.IsFaulted());
    EXPECT_THROW(show.GetResult(), std::invalid_argument);
}

TEST_F(StageTest, ACancelledParagraphStopsAtItsNextWait)
{
    auto show
        = world.Show(MakeParagraph({.message = "一", .background = "bg_room", .fade = "Normal", .se = "se_door"}));
    // Five frames in, the cover is still on its way up and the picture behind it has not been
    // swapped.
    world.Frames(5);
    world.paragraphs.Cancel();
    world.Frame();
    EXPECT_TRUE(show.IsCanceled());
    // Leaves time for the picture or the sound to appear if the paragraph had gone on after the
    // cancel.
    world.Seconds(1.0);
    probe.Sample();
    EXPECT_EQ(world.Stage().Background()->Image()->Enabled(), false) << "the picture did not change";
    EXPECT_FALSE(probe.InOrder({"se se_door"}));
}

TEST_F(StageTest, APausedFirstFrameWaitsBeforeTheTextWindow)
{
    world.setting->PauseFirstFlame = true;
    auto show = world.Show(MakeParagraph({.message = "一", .speaker = "ユナキ", .center = "yunaki_smile"}));
    world.Frames(10);
    EXPECT_EQ(world.Slot("Center").CurrentCharacter(), "ユナキ") << "the character change has started";
    EXPECT_FALSE(world.Stage().Text()->LabelRoot()->ActiveSelf());
    // The running paragraph sees the change because it shares this setting object; one frame later
    // the label is there.
    world.setting->PauseFirstFlame = false;
    world.Frame();
    EXPECT_TRUE(world.Stage().Text()->LabelRoot()->ActiveSelf());
    // The paragraph would otherwise go on waiting for a tap when the test ends.
    world.paragraphs.Cancel();
    world.Frame();
}

TEST_F(StageTest, AParagraphWaitingForTheReaderEndsWhenTheStageGoes)
{
    auto show = world.Show(MakeParagraph({.message = "一",
        .center = "yunaki_smile",
        .effects = {{"Flash", ""}, {"FieldAnimation", "zoom"}, {"LeftTopNoticeAnimation", "Story_StoryNum_appear"},
            {"FieldAnimation", "jump_center"}}}));
    world.Frames(3);
    // The token is not cancelled here: the loss of the stage alone must end the wait, with the
    // flash and several animations started.
    engine::Destroy(world.Stage().GetNode());
    world.Frames(2);
    EXPECT_TRUE(show.IsCanceled());
    // Runs on after the stage is gone, so that anything still trying to use its nodes would show
    // up.
    world.Seconds(2.0);
}

} // namespace
} // namespace ostrel
