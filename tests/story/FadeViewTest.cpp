/*
 * Checks how fade strings are read and how the fade and flash covers move a canvas group's opacity
 * frame by frame. Two tables drive the parser, one of strings it accepts and one of strings it
 * must log and refuse, and a further test parses under a locale with a decimal comma. The cover
 * tests share a fixture that puts both views on one node with one CanvasGroup, so either effect is
 * read back from the same alpha. Each starts a task and, where time matters, steps the fixture's
 * own frame loop by a quarter second before comparing opacities.
 */
#include "story/FadeView.h"
#include "story/FlashView.h"

#include "engine/core/FrameLoop.h"
#include "engine/core/Node.h"
#include "engine/log/LogCapture.h"

#include <gtest/gtest.h>

#include <ostream>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace ostrel {
namespace {

using engine::Color;
using Fade = FadeView::FadeParameters;

// The expected fade lists its fields in the order of the string's parts: time in, colour, time
// out, flag.
struct ParseCase {
    const char* name;
    std::string text;
    Fade fade;
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of the type; a failing case then shows its name instead of raw bytes.
void PrintTo(const ParseCase& value, std::ostream* out)
{
    *out << value.name;
}

class FadeStringTest : public ::testing::TestWithParam<ParseCase> { };

TEST_P(FadeStringTest, ReadsTimesColourAndFlag)
{
    EXPECT_EQ(FadeView::ParseFadeParamString(GetParam().text), GetParam().fade);
}

// Parts left out are filled in: "1.5" gives black and the same 1.5 for the time out. The flag is
// set by the exact text "true", so "True" reads as false.
INSTANTIATE_TEST_SUITE_P(Table, FadeStringTest,
    ::testing::Values(ParseCase {"Normal", "Normal", {0.6f, Color::Black(), 0.6f, false}},
        ParseCase {"Light", "Light", {0.6f, Color::White(), 0.6f, false}},
        ParseCase {"OneNumber", "1.5", {1.5f, Color::Black(), 1.5f, false}},
        ParseCase {"ColourWithoutOut", "0.3-1,0.5,0,1", {0.3f, {1.0f, 0.5f, 0.0f, 1.0f}, 0.3f, false}},
        ParseCase {"ColourAndOut", "0.3-1,1,1,0.5-2", {0.3f, {1.0f, 1.0f, 1.0f, 0.5f}, 2.0f, false}},
        ParseCase {"ClosingFadeOfTheLastParagraph", "0.4-0.1686275,0.1411765,0.2196079,1-0-true",
            {0.4f, {0.1686275f, 0.1411765f, 0.2196079f, 1.0f}, 0.0f, true}},
        ParseCase {"FlagOtherThanTrue", "1-0,0,0,1-1-True", {1.0f, Color::Black(), 1.0f, false}},
        ParseCase {"PartsAfterTheFourthIgnored", "1-0,0,0,1-2-true-x-y", {1.0f, Color::Black(), 2.0f, true}},
        ParseCase {
            "ColourComponentsAfterTheFourthIgnored", "1-0,0,1,1,7", {1.0f, {0.0f, 0.0f, 1.0f, 1.0f}, 1.0f, false}},
        ParseCase {"ZeroTimes", "0-1,1,1,1-0", {0.0f, Color::White(), 0.0f, false}}),
    [](const ::testing::TestParamInfo<ParseCase>& info) { return std::string(info.param.name); });

struct BadCase {
    const char* name;
    std::string text;
};

void PrintTo(const BadCase& value, std::ostream* out)
{
    *out << value.name;
}

class BadFadeStringTest : public ::testing::TestWithParam<BadCase> { };

TEST_P(BadFadeStringTest, IsLoggedAndFails)
{
    // The capture has to exist before the parse, which logs and then throws.
    engine::LogCapture capture(engine::LogLevel::Error);
    EXPECT_THROW(FadeView::ParseFadeParamString(GetParam().text), std::invalid_argument);
    // An ASSERT, because the next check indexes the first message.
    ASSERT_EQ(capture.Messages().size(), 1u);
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test. The reason that follows the quoted text is left open.
    EXPECT_EQ(capture.Messages()[0].rfind("Fadeの指定が不正です: " + GetParam().text + " ", 0), 0u)
        << capture.Messages()[0];
}

// The minus sign is the separator between parts, so "-1,1,1,1" has an empty first part rather than
// a negative number. "inf" and "nan" are refused although common number parsers accept them.
INSTANTIATE_TEST_SUITE_P(Table, BadFadeStringTest,
    ::testing::Values(BadCase {"Empty", ""}, BadCase {"EmptyFirstPart", "-1,1,1,1"}, BadCase {"Word", "slow"},
        BadCase {"NormalInOtherCase", "normal"}, BadCase {"ThreeColourComponents", "1-1,1,1"},
        BadCase {"ColourComponentNotANumber", "1-1,x,1,1"}, BadCase {"OutNotANumber", "1-0,0,0,1-soon"},
        BadCase {"CommaDecimal", "0,5"}, BadCase {"TrailingGarbage", "1s"}, BadCase {"Infinite", "inf"},
        BadCase {"NotANumberValue", "nan"}),
    [](const ::testing::TestParamInfo<BadCase>& info) { return std::string(info.param.name); });

// A process whose numbers are written with a decimal comma must still read "0.6" as 0.6.
TEST(FadeStringLocaleTest, NumbersReadWithAPointWhateverTheLocale)
{
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "ostrel-story-locale";
    std::filesystem::create_directories(folder);
    // The locale is compiled into a temporary folder, so the test does not depend on those
    // installed; where localedef fails, the test is skipped.
    const std::string made = "localedef -i de_DE -f UTF-8 " + (folder / "de_DE.UTF-8").string() + " >/dev/null 2>&1";
    if (std::system(made.c_str()) != 0)
        GTEST_SKIP() << "no locale with a decimal comma can be made here";
    // The C library looks in LOCPATH when a locale is selected, so this must come before
    // setlocale.
    setenv("LOCPATH", folder.c_str(), 1);
    // Copied into a string, because a later setlocale call may overwrite the buffer it returned.
    const std::string previous = std::setlocale(LC_NUMERIC, nullptr);
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8"))
        GTEST_SKIP() << "the locale made could not be selected";
    // Shows that the comma is really in force; without it the parse below would prove nothing.
    ASSERT_EQ(std::string(std::localeconv()->decimal_point), ",");
    Fade fade = FadeView::ParseFadeParamString("0.25-0.5,0.5,0.5,1-1.75");
    std::setlocale(LC_NUMERIC, previous.c_str());
    unsetenv("LOCPATH");
    std::filesystem::remove_all(folder);
    EXPECT_EQ(fade, (Fade {0.25f, {0.5f, 0.5f, 0.5f, 1.0f}, 1.75f, false}));
}

// A cover on its own, stepped by a fixed frame time.
class CoverTest : public ::testing::Test {
protected:
    // A quarter is exact in binary, so sums of frames such as 0.25 + 0.25 can be compared with
    // EXPECT_EQ.
    static constexpr float Step = 0.25f;

    CoverTest()
    {
        engine::Node& node = engine::Node::CreateRect("Cover");
        image = &node.AddComponent<engine::Image>();
        group = &node.AddComponent<engine::CanvasGroup>();
        fade = &node.AddComponent<FadeView>();
        fade->SetParts(*image, *group);
        flash = &node.AddComponent<FlashView>();
        flash->SetCanvasGroup(*group);
    }

    // The opacity right after the call and after each frame until the task ends.
    std::vector<float> Opacities(engine::Task<void>& task, int limit = 20)
    {
        // The first entry is taken before a frame has run, so it shows what the call itself did to
        // the opacity. The limit keeps a task that never ends from hanging the test.
        std::vector<float> seen {group->Alpha()};
        for (int i = 0; i < limit && !task.IsCompleted(); ++i) {
            loop.RunFrame(Step);
            seen.push_back(group->Alpha());
        }
        EXPECT_TRUE(task.IsCompleted());
        return seen;
    }

    engine::FrameLoop loop;
    engine::Image* image = nullptr;
    engine::CanvasGroup* group = nullptr;
    FadeView* fade = nullptr;
    FlashView* flash = nullptr;
};

TEST_F(CoverTest, FadeInRisesFromZeroByEachFrameAndTakesTheColour)
{
    // A start at 0.7 shows that the fade begins at zero and not at the current opacity.
    group->SetAlpha(0.7f);
    auto task = fade->FadeIn("1-1,0,0,1", {});
    // One second is four steps of 0.25; the second 1.0 is from the frame on which the task ends.
    EXPECT_EQ(Opacities(task), (std::vector<float> {0.0f, 0.25f, 0.5f, 0.75f, 1.0f, 1.0f}));
    EXPECT_EQ(image->GetColor(), (Color {1.0f, 0.0f, 0.0f, 1.0f}));
    task.GetResult();
}

TEST_F(CoverTest, FadeOutFallsFromFullWhateverTheOpacityWasAndKeepsTheColour)
{
    group->SetAlpha(0.3f);
    image->SetColor(Color::White());
    auto task = fade->FadeOut("0.25-0,0,0,1-0.75", {});
    // The time out of 0.75 is used, not the 0.25 in front: three steps, each taking a third off.
    // The black in the string is ignored too.
    EXPECT_EQ(Opacities(task), (std::vector<float> {1.0f, 1.0f - 1.0f / 3.0f, 1.0f - 2.0f / 3.0f, 0.0f, 0.0f}));
    EXPECT_EQ(image->GetColor(), Color::White());
    task.GetResult();
}

TEST_F(CoverTest, AZeroTimeJumpsToTheEndWithoutAFrame)
{
    auto in = fade->FadeIn("0", {});
    EXPECT_TRUE(in.IsCompleted());
    EXPECT_EQ(group->Alpha(), 1.0f);
    auto out = fade->FadeOut("0", {});
    EXPECT_TRUE(out.IsCompleted());
    EXPECT_EQ(group->Alpha(), 0.0f);
}

TEST_F(CoverTest, AnEmptyStringClearsOnFadeInAndLeavesTheCoverOnFadeOut)
{
    // Starting from full opacity tells the two apart: the fade out leaves 1, the fade in sets 0.
    group->SetAlpha(1.0f);
    auto out = fade->FadeOut(std::nullopt, {});
    EXPECT_TRUE(out.IsCompleted());
    EXPECT_EQ(group->Alpha(), 1.0f);
    auto in = fade->FadeIn("", {});
    EXPECT_TRUE(in.IsCompleted());
    EXPECT_EQ(group->Alpha(), 0.0f);
}

TEST_F(CoverTest, ABadStringFailsTheFadeAfterClearing)
{
    engine::LogCapture capture(engine::LogLevel::Error);
    group->SetAlpha(1.0f);
    // The call itself does not throw; the error is kept in the task and rethrown by GetResult. The
    // opacity of 0 shows that clearing comes before parsing.
    auto task = fade->FadeIn("fast", {});
    ASSERT_TRUE(task.IsFaulted());
    EXPECT_EQ(group->Alpha(), 0.0f);
    EXPECT_THROW(task.GetResult(), std::invalid_argument);
}

TEST_F(CoverTest, ColourAndOpacityStayInRange)
{
    // The red of 2 and the alpha of 3 are cut to 1, while 0 and 0.5 pass unchanged. With a time of
    // zero the result is there at once.
    auto task = fade->FadeIn("0-2,0,0.5,3", {});
    task.GetResult();
    EXPECT_EQ(image->GetColor(), (Color {1.0f, 0.0f, 0.5f, 1.0f}));
    // A frame longer than the fade overshoots the elapsed time.
    auto out = fade->FadeOut("0.1", {});
    // 0.25 of 0.1 seconds would put the opacity at 1 - 2.5 = -1.5; it must stop at 0.
    loop.RunFrame(Step);
    EXPECT_EQ(group->Alpha(), 0.0f);
    loop.RunFrame(Step);
    out.GetResult();
}

TEST_F(CoverTest, CancellingLeavesTheOpacityWhereItWas)
{
    engine::CancellationTokenSource source;
    auto task = fade->FadeIn("1", source.Token());
    loop.RunFrame(Step);
    loop.RunFrame(Step);
    source.Cancel();
    // Had the fade run on, this frame would have raised the opacity from 0.5 to 0.75.
    loop.RunFrame(Step);
    EXPECT_TRUE(task.IsCanceled());
    EXPECT_EQ(group->Alpha(), 0.5f);
}

TEST_F(CoverTest, FlashRisesOverTheDurationAndAlwaysFallsOverHalfASecond)
{
    for (float duration : {0.5f, 1.0f}) {
        auto task = flash->ExecuteAsync(duration, {});
        std::vector<float> seen = Opacities(task);
        // Rising: one frame per step until the duration; the fall's tween then takes its
        // half second (two frames) whatever the rise took.
        const size_t rise = size_t(duration / Step) + 1;
        ASSERT_EQ(seen.size(), rise + 2) << duration;
        // For 0.5 seconds the rise is the three values 0, 0.5 and 1, the first from the call
        // itself; with the fall that makes five.
        for (size_t i = 0; i < rise; ++i)
            EXPECT_FLOAT_EQ(seen[i], float(i) * Step / duration) << duration << " frame " << i;
        EXPECT_GT(seen[rise], 0.0f);
        EXPECT_LT(seen[rise], 1.0f);
        EXPECT_EQ(seen.back(), 0.0f);
        task.GetResult();
    }
}

TEST_F(CoverTest, TheFlashFallIgnoresTheToken)
{
    engine::CancellationTokenSource source;
    // With no time to rise, the cover is full at once and the cancel below arrives during the
    // fall. Two frames make up its half second; the third is spare.
    auto task = flash->ExecuteAsync(0.0f, source.Token());
    EXPECT_EQ(group->Alpha(), 1.0f);
    source.Cancel();
    loop.RunFrame(Step);
    loop.RunFrame(Step);
    loop.RunFrame(Step);
    EXPECT_TRUE(task.IsCompleted());
    EXPECT_FALSE(task.IsCanceled());
    EXPECT_EQ(group->Alpha(), 0.0f);
}

} // namespace
} // namespace ostrel
