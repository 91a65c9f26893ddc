/*
 * Steps the story's text window through typing, waiting, auto mode and cancelling, one frame at a
 * time. The fixture's Execute sets the window up for a message and returns the running task; tests
 * then run frames, tap or cancel the paragraph's token, and look at the shown text and the task's
 * state. Typing speed and advance time come from preferences read through SaveData, and auto mode
 * from the shared setting. Tests that vary those preferences make a fresh StageWorld for each
 * value.
 */
#include "StageWorld.h"

#include "story/TextContent.h"
#include "story/TextView.h"

#include "savedata/SaveData.h"

#include <gtest/gtest.h>

#include <ostream>

#include <cmath>
#include <string>
#include <vector>

namespace ostrel {
namespace {

using testing::StageWorld;

struct NewLineCase {
    const char* name;
    std::string message;
    std::string shown;
};

void PrintTo(const NewLineCase& value, std::ostream* out)
{
    *out << value.name;
}

class NewLineRuleTest : public ::testing::TestWithParam<NewLineCase> { };

TEST_P(NewLineRuleTest, IndentsTheLinesOfQuotedSpeech)
{
    // If the message opens with 「 or （, a full-width space goes after each line feed, so later
    // lines start under the first character behind the bracket. A bracket further in does not
    // count.
    EXPECT_EQ(TextView::ApplyNewLineRule(GetParam().message), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(Table, NewLineRuleTest,
    ::testing::Values(NewLineCase {"Speech", "「行こう\nすぐに」", "「行こう\n　すぐに」"},
        NewLineCase {"Thought", "（まさか\nそんな）", "（まさか\n　そんな）"},
        NewLineCase {"Narration", "夜だった。\n雨だった。", "夜だった。\n雨だった。"},
        NewLineCase {"BracketNotAtTheStart", "彼は「\nあ」", "彼は「\nあ」"},
        NewLineCase {"EveryLine", "「一\n二\n三」", "「一\n　二\n　三」"},
        NewLineCase {"NoLineFeed", "「あ」", "「あ」"}, NewLineCase {"Empty", "", ""}),
    [](const ::testing::TestParamInfo<NewLineCase>& info) { return std::string(info.param.name); });

class TextWindowTest : public ::testing::Test {
protected:
    TextView& Text() { return *world.Stage().Text(); }
    // SetupUI goes first, as it sets the label, frame and window for this content. The task is
    // handed back unawaited, bound to the token of world.paragraphs, so cancelling that source
    // ends it.
    engine::Task<void> Execute(const std::string& message, const std::string& speaker = "")
    {
        const TextContent content(speaker, message, "story_serif_window_name_frame_def", nullptr);
        Text().SetupUI(content, *world.assetMap);
        return Text().Execute(content, world.setting, world.paragraphs.Token());
    }
    // The frames, counted from the call, at which the shown text changed, until it is whole.
    std::vector<int> StepFrames(const std::string& message)
    {
        auto execute = Execute(message);
        // Starts with 0, because the call itself shows the first step before a frame is run.
        std::vector<int> frames {0};
        std::string last = Text().CurrentText();
        for (int frame = 1; frame < 600 && last != Text().AllText(); ++frame) {
            world.Frame();
            if (Text().CurrentText() != last) {
                frames.push_back(frame);
                last = Text().CurrentText();
            }
        }
        // Typed text goes on waiting for a tap, so it is cancelled and given one frame to end
        // before the task goes out of scope.
        world.paragraphs.Cancel();
        world.Frame();
        return frames;
    }

    StageWorld world;
};

TEST_F(TextWindowTest, StepsAreTheTypingSpeedApart)
{
    struct Speed {
        float typeSpeed;
        int milliseconds;
    };
    for (Speed speed : {Speed {1.0f, 10}, Speed {0.5f, 40}, Speed {0.0f, 70}}) {
        StageWorld fresh;
        fresh.preferences->SetFloat(SaveData::TypeSpeedKey, speed.typeSpeed);
        // The getter is static, so this makes sure it reads the preferences of the fresh world,
        // not the fixture's, before the gap below relies on it.
        ASSERT_EQ(SaveData::TypeSpeedMilliSec(), speed.milliseconds);
        TextView& text = *fresh.Stage().Text();
        const TextContent content("", "あいう", "", nullptr);
        text.SetupUI(content, *fresh.assetMap);
        auto execute = text.Execute(content, fresh.setting, fresh.paragraphs.Token());
        EXPECT_EQ(text.CurrentText(), "あ");
        // A step falls on the first frame at or after its delay, hence the rounding up. For a
        // frame of 1/60 s, delays of 10, 40 and 70 ms would be 1, 3 and 5 frames.
        const int gap = int(std::ceil(speed.milliseconds / 1000.0 / testing::kStageFrame));
        fresh.Frames(gap - 1);
        EXPECT_EQ(text.CurrentText(), "あ") << speed.milliseconds;
        fresh.Frame();
        EXPECT_EQ(text.CurrentText(), "あい") << speed.milliseconds;
        fresh.Frames(gap);
        EXPECT_EQ(text.CurrentText(), "あいう") << speed.milliseconds;
        EXPECT_TRUE(text.TapMarker()->ActiveSelf());
        fresh.paragraphs.Cancel();
        fresh.Frame();
    }
}

TEST_F(TextWindowTest, ARubyWordIsOneStepAndTheCharactersAroundItOneEach)
{
    // The steps are 前, then 言葉 together with its ruby, then 後; the tags add none.
    const std::vector<int> frames = StepFrames("前<ruby=ことば>言葉</ruby>後");
    EXPECT_EQ(frames.size(), 3u);
}

TEST_F(TextWindowTest, ATapWhileTypingShowsEverythingAndNeedsASecondTap)
{
    auto execute = Execute("ながいながいぶんしょう");
    world.Frames(6);
    // The tap has to land in the middle of typing; on finished text it would end the wait instead.
    ASSERT_NE(Text().CurrentText(), Text().AllText());
    world.Tap();
    world.Frame();
    EXPECT_EQ(Text().CurrentText(), "ながいながいぶんしょう");
    EXPECT_TRUE(Text().TapMarker()->ActiveSelf());
    world.Frames(30);
    EXPECT_EQ(Text().CurrentText(), "ながいながいぶんしょう") << "the stopped typewriter shows nothing less";
    EXPECT_FALSE(execute.IsCompleted());
    world.Tap();
    world.Frame();
    EXPECT_TRUE(execute.IsCompleted());
    execute.GetResult();
}

TEST_F(TextWindowTest, AutoModeWaitsTheAdvanceTimeAfterTheLastCharacter)
{
    for (float textSpeed : {1.0f, 0.0f}) {
        StageWorld fresh;
        fresh.preferences->SetFloat(SaveData::TextSpeedKey, textSpeed);
        fresh.preferences->SetFloat(SaveData::TypeSpeedKey, 1.0f);
        fresh.setting->IsAuto = true;
        TextView& text = *fresh.Stage().Text();
        const TextContent content("", "あい", "", nullptr);
        text.SetupUI(content, *fresh.assetMap);
        auto execute = text.Execute(content, fresh.setting, fresh.paragraphs.Token());
        // The wait is measured from the last character, so typing is run out first. The two frames
        // of tolerance below allow for waits that end on whole frames.
        fresh.FramesUntil([&] { return text.CurrentText() == "あい"; });
        const int64_t typed = fresh.loop.GetTime().FrameCount();
        fresh.FramesUntil([&] { return execute.IsCompleted(); });
        const double waited = double(fresh.loop.GetTime().FrameCount() - typed) * testing::kStageFrame;
        EXPECT_NEAR(waited, SaveData::TextSpeedSec(), 2 * testing::kStageFrame) << textSpeed;
        execute.GetResult();
    }
}

TEST_F(TextWindowTest, SwitchingAutoOnAfterTheDelayEndsTheWaitAtOnce)
{
    auto execute = Execute("あ");
    // The advance time has run out by now, but without auto mode the text keeps waiting for a tap.
    // Switching auto on ends it within one frame, so the time counts from the end of typing and
    // not from the switch.
    world.Seconds(5.0);
    EXPECT_FALSE(execute.IsCompleted());
    world.setting->IsAuto = true;
    world.Frame();
    EXPECT_TRUE(execute.IsCompleted());
}

TEST_F(TextWindowTest, InAutoModeTypingRunsToItsEndWhateverTheTaps)
{
    world.setting->IsAuto = true;
    auto execute = Execute("ながいながいぶんしょう");
    world.Frames(3);
    world.Tap();
    world.Frame();
    // Without auto mode the same tap would have shown the whole text here. It does not shorten
    // what follows either: the full advance time still comes after the last character.
    EXPECT_NE(Text().CurrentText(), Text().AllText());
    world.FramesUntil([&] { return Text().CurrentText() == Text().AllText(); });
    const int64_t typed = world.loop.GetTime().FrameCount();
    world.FramesUntil([&] { return execute.IsCompleted(); });
    const double waited = double(world.loop.GetTime().FrameCount() - typed) * testing::kStageFrame;
    EXPECT_NEAR(waited, SaveData::TextSpeedSec(), 2 * testing::kStageFrame);
}

TEST_F(TextWindowTest, ASizedTextIsShownWholeAndCentredAndWaitsForATap)
{
    auto execute = Execute("<size=80>ドン</size>");
    // No frame is run before these checks, so sized text does not go through the typewriter. The
    // marker is up at once, and a single tap ends the text, where text still being typed takes
    // two.
    EXPECT_EQ(Text().CurrentText(), "<size=80>ドン</size>");
    EXPECT_EQ(Text().Text()->Alignment(), engine::TextAnchor::MiddleCenter);
    EXPECT_TRUE(Text().TapMarker()->ActiveSelf());
    world.Frames(10);
    EXPECT_FALSE(execute.IsCompleted());
    world.Tap();
    world.Frame();
    EXPECT_TRUE(execute.IsCompleted());

    // The next plain text is typed from the top left again.
    auto plain = Execute("あ");
    EXPECT_EQ(Text().Text()->Alignment(), engine::TextAnchor::UpperLeft);
    world.paragraphs.Cancel();
    world.Frame();
}

TEST_F(TextWindowTest, ASizedTextInAutoModeEndsAfterThreeFramesWithoutTheMarker)
{
    world.setting->IsAuto = true;
    auto execute = Execute("<size=80>ドン</size>");
    // This wait is a fixed number of frames, unlike the TextSpeedSec that follows typed text: two
    // leave it running and the third ends it.
    world.Frames(2);
    EXPECT_FALSE(execute.IsCompleted());
    world.Frame();
    EXPECT_TRUE(execute.IsCompleted());
    EXPECT_FALSE(Text().TapMarker()->ActiveSelf());
}

TEST_F(TextWindowTest, TheSizedTextsTapWaitEndsWhenTheParagraphIsCancelled)
{
    auto execute = Execute("<size=80>ドン</size>");
    world.paragraphs.Cancel();
    world.Frame();
    EXPECT_TRUE(execute.IsCanceled());
}

TEST_F(TextWindowTest, CancellingWhileTypingStopsTheTypewriter)
{
    auto execute = Execute("ながいながいぶんしょう");
    world.Frames(4);
    world.paragraphs.Cancel();
    world.Frame();
    EXPECT_TRUE(execute.IsCanceled());
    // The next paragraph's text starts its own typewriter; the old one does not come back.
    engine::CancellationTokenSource next;
    // The paragraphs source is already cancelled, so this text gets one of its own. The twenty
    // frames give a leftover typewriter time to write over 次.
    const TextContent content("", "次", "", nullptr);
    auto again = Text().Execute(content, world.setting, next.Token());
    world.Frames(20);
    EXPECT_EQ(Text().CurrentText(), "次");
    next.Cancel();
    world.Frame();
}

TEST_F(TextWindowTest, TheScreenshotTextShowsTheWholeMessageWhileTyping)
{
    auto execute = Execute("ながいながいぶんしょう");
    world.Frames(3);
    // Swaps which of the two text objects is active. The one for screenshots holds the whole
    // message while the typed one is still partway.
    Text().SetActiveScreenShotText(true);
    EXPECT_TRUE(Text().ScreenShotText()->GetNode().ActiveSelf());
    EXPECT_FALSE(Text().Text()->GetNode().ActiveSelf());
    EXPECT_EQ(Text().ScreenShotText()->GetText(), "ながいながいぶんしょう");
    Text().SetActiveScreenShotText(false);
    EXPECT_FALSE(Text().ScreenShotText()->GetNode().ActiveSelf());
    EXPECT_TRUE(Text().Text()->GetNode().ActiveSelf());
    world.paragraphs.Cancel();
    world.Frame();
}

TEST_F(TextWindowTest, SetupShowsTheSpeakerAndItsFrameAndInitializeEmptiesTheWindow)
{
    const TextContent speech("ユナキ", "「あ」", "story_serif_window_name_frame_yunaki", nullptr);
    Text().SetupUI(speech, *world.assetMap);
    EXPECT_TRUE(Text().LabelRoot()->ActiveSelf());
    EXPECT_EQ(Text().Label()->GetText(), "ユナキ");
    EXPECT_TRUE(Text().Animator()->GetBool(TextView::ShowSerifParameter));
    EXPECT_FALSE(Text().Animator()->GetBool(TextView::ShowDescriptiveParameter));
    // A frame the reading did not load shows nothing.
    EXPECT_FALSE(Text().Frame()->Enabled());

    const TextContent narration("", "夜。", "story_serif_window_name_frame_def", nullptr);
    Text().SetupUI(narration, *world.assetMap);
    EXPECT_FALSE(Text().LabelRoot()->ActiveSelf());
    EXPECT_TRUE(Text().Frame()->Enabled());
    EXPECT_TRUE(Text().Animator()->GetBool(TextView::ShowDescriptiveParameter));
    // SetupUI changes the animator's flags at once, but the backgrounds follow only when a frame
    // is run. The same holds after InitializeUI below.
    world.Frame();
    EXPECT_TRUE(Text().TextBackgroundDescriptive()->ActiveSelf());
    EXPECT_FALSE(Text().TextBackgroundWithSpeaker()->ActiveSelf());

    Text().InitializeUI();
    world.Frame();
    EXPECT_FALSE(Text().TextBackgroundDescriptive()->ActiveSelf());
    EXPECT_FALSE(Text().TextBackgroundWithSpeaker()->ActiveSelf());
    EXPECT_EQ(Text().Text()->GetText(), "");
    EXPECT_EQ(Text().Frame()->GetSprite()->Address(), "Images/Story/StoryPlay/story_serif_window_name_frame_def");
}

} // namespace
} // namespace ostrel
