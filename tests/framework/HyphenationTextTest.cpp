/*
 * Checks how a text component breaks Japanese text into lines. The fixture installs a measurer
 * that gives characters a fixed width of ten, so the expected breaks follow from the box width
 * alone. Tests set a width and a source text, then compare the formatted text; a width changed
 * after the text was set takes effect in the next frame.
 */
#include "framework/HyphenationText.h"

#include "engine/core/FrameLoop.h"
#include "engine/core/Node.h"
#include "engine/core/RectTransform.h"
#include "engine/ui/TextMeasurer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace ostrel {
namespace {

// Every character ten units wide, so a box of 30 holds exactly three.
class HyphenationTextTest : public ::testing::Test {
protected:
    HyphenationTextTest()
        : _previous(engine::TextMeasurer::Install(
            std::make_shared<engine::FixedAdvanceTextMeasurer>(engine::FixedAdvanceTextMeasurer::OfWidth(10.0f))))
    {
        text.SetSupportRichText(false);
        SetWidth(30.0f);
    }
    // Runs before the members are destroyed, so the former measurer is back in place while the
    // node and loop go.
    ~HyphenationTextTest() override { engine::TextMeasurer::Install(_previous); }

    void SetWidth(float width) { node.GetRectTransform()->SetSizeDelta({width, 200.0f}); }

    engine::FrameLoop loop;
    engine::Node& node = engine::Node::CreateRect("Body");
    HyphenationText& text = node.AddComponent<HyphenationText>();

private:
    std::shared_ptr<const engine::TextMeasurer> _previous;
};

TEST_F(HyphenationTextTest, BreaksByTheLineRules)
{
    struct Case {
        const char* name;
        float width;
        std::string source;
        std::string formatted;
    };
    // In "あい「う" three characters fit, but the bracket may not end a line and moves down with "う".
    // In "あいう。" the full stop is the fourth character and stays, passing the width of 30.
    const Case cases[] = {
        {"fits", 30, "あいう", "あいう"},
        {"plain break", 30, "あいうえお", "あいう\nえお"},
        {"full stop may not begin a line", 30, "あいう。", "あいう。"},
        {"small katakana tsu may not begin a line", 30, "あいうッ", "あいうッ"},
        {"small hiragana tsu may", 30, "あいうっ", "あいう\nっ"},
        {"opening bracket moves down with the next character", 30, "あい「う", "あい\n「う"},
        {"master data line break", 30, "あ\\nい", "あ\nい"},
        {"blank lines go", 30, "あ\n\nい", "あ\nい"},
        {"held-back bracket alone when two do not fit", 10, "「あ", "「\nあ"},
        {"a character wider than the box", 5, "あい", "\nあ\nい"},
        {"characters beyond the basic plane are never split", 30, "😀😀😀😀", "😀😀😀\n😀"},
        {"empty", 30, "", ""},
    };
    for (const Case& c : cases) {
        // Width before text, so the text is formatted for the new box without a frame.
        SetWidth(c.width);
        text.SetText(c.source);
        EXPECT_EQ(text.GetText(), c.formatted) << c.name;
    }
}

TEST_F(HyphenationTextTest, AWiderBoxJoinsTheLinesAgain)
{
    text.SetText("あいうえお");
    EXPECT_EQ(text.GetText(), "あいう\nえお");
    SetWidth(20.0f);
    loop.RunFrame(1.0f / 60.0f);
    EXPECT_EQ(text.GetText(), "あい\nうえ\nお");
    // Joining works because breaks are computed from the raw text, not from the already broken
    // one.
    SetWidth(50.0f);
    loop.RunFrame(1.0f / 60.0f);
    EXPECT_EQ(text.GetText(), "あいうえお");
    EXPECT_EQ(text.RawText(), "あいうえお");
}

TEST(HyphenationTextSets, TheTwoSetsAreDisjoint)
{
    EXPECT_EQ(HyphenationText::UnavailableAsFirstCharas.size(), 60u);
    EXPECT_EQ(HyphenationText::UnavailableAsLastCharas.size(), 17u);
    // A character in both sets could neither begin nor end a line.
    for (char32_t c : HyphenationText::UnavailableAsLastCharas)
        EXPECT_FALSE(HyphenationText::IsUnavailableAsFirstChara(c));
}

} // namespace
} // namespace ostrel
