/*
 * Checks where the text layout puts its glyphs, using metrics so plain that each expected position
 * can be worked out by hand. Lay parses the rich text, lays it out at size 10 and returns the
 * placed glyphs; the tests compare their baselines, horizontal starts, sizes and colours. Vertical
 * positions grow downwards from the top of the box and name the baseline, so a first line without
 * ruby sits at 10. The last suites test the parsing of size and colour values directly.
 */
#include "engine/render/TextLayout.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace engine {
namespace {

// Every character a square of its size, lines 1.25 sizes apart: positions read as arithmetic.
class SquareMetrics final : public GlyphMetrics {
public:
    // Ignores the character, so Latin letters and punctuation are as wide as kanji.
    float Advance(char32_t, int pixelSize, int) override { return float(pixelSize); }
    float LineHeight(int pixelSize) override { return float(pixelSize) * 1.25f; }
    float Ascent(int pixelSize) override { return float(pixelSize); }
};

// Size 10 gives advances of 10, lines of 12.5 and an ascent of 10, the numbers behind the
// positions expected below.
std::vector<PlacedGlyph> Lay(
    const std::string& source, float width, TextAnchor alignment = TextAnchor::UpperLeft, float height = 200.0f)
{
    SquareMetrics metrics;
    TextLayoutSettings settings;
    settings.width = width;
    settings.height = height;
    settings.pixelSize = 10;
    settings.alignment = alignment;
    return TextLayout::Lay(RichText::Parse(source), settings, metrics);
}

std::vector<float> Baselines(const std::vector<PlacedGlyph>& glyphs)
{
    std::vector<float> baselines;
    for (const PlacedGlyph& glyph : glyphs)
        baselines.push_back(glyph.position.y);
    return baselines;
}

TEST(TextLayout, RubyIsCentredAboveItsBaseAtHalfSizeWithRoomKeptAboveTheLine)
{
    const std::vector<PlacedGlyph> glyphs = Lay("あ<ruby=かがみ>鏡</ruby>い", 100.0f);
    ASSERT_EQ(glyphs.size(), 6u);
    // Base: あ 鏡 (then its reading) い; the line keeps a ruby line (5 * 1.25) above itself.
    EXPECT_EQ(glyphs[0].position, Vector2(0.0f, 6.25f + 10.0f));
    EXPECT_EQ(glyphs[1].position, Vector2(10.0f, 16.25f));
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(glyphs[2 + i].pixelSize, 5);
        // Three readings of 5 over a base of 10: centred on 15, starting at 7.5.
        EXPECT_FLOAT_EQ(glyphs[2 + i].position.x, 7.5f + 5.0f * float(i));
        EXPECT_FLOAT_EQ(glyphs[2 + i].position.y, 5.0f);
    }
    // The reading is 15 wide and reaches from 7.5 to 22.5, past both sides of its base. It does
    // not push its neighbours away, so this character still starts at 20.
    EXPECT_EQ(glyphs[5].position, Vector2(20.0f, 16.25f));
}

TEST(TextLayout, LinesBreakAtNewlinesAndAtTheWidthButNeverInsideARubyBase)
{
    // Width 40 holds four characters: the ruby base 図書室 would straddle the edge, so it moves.
    const std::vector<PlacedGlyph> glyphs = Lay("あい<ruby=としょしつ>図書室</ruby>\nう", 40.0f);
    std::vector<float> baseX;
    std::vector<float> baseY;
    for (const PlacedGlyph& glyph : glyphs) {
        // Drops the readings, which are laid at half size, and leaves the six base characters.
        if (glyph.pixelSize != 10)
            continue;
        baseX.push_back(glyph.position.x);
        baseY.push_back(glyph.position.y);
    }
    ASSERT_EQ(baseX.size(), 6u);
    EXPECT_EQ(baseX, (std::vector<float> {0.0f, 10.0f, 0.0f, 10.0f, 20.0f, 0.0f}));
    EXPECT_FLOAT_EQ(baseY[0], 10.0f) << "the first line has no ruby and keeps no room for it";
    // The first line's 12.5, then the room for ruby, then the ascent: 28.75. The next check adds
    // another 12.5 for the second line and gives 41.25.
    EXPECT_FLOAT_EQ(baseY[2], 12.5f + 6.25f + 10.0f);
    EXPECT_FLOAT_EQ(baseY[5], 12.5f + 6.25f + 12.5f + 10.0f);
}

TEST(TextLayout, ClosingPunctuationStaysOnTheLineOfTheCharacterBeforeIt)
{
    // Three characters fill the width of 30, which would leave the full stop to open the second
    // line. The third character moves down with it instead.
    const std::vector<float> baselines = Baselines(Lay("あいう。", 30.0f));
    EXPECT_EQ(baselines, (std::vector<float> {10.0f, 10.0f, 22.5f, 22.5f}));
}

TEST(TextLayout, LatinWordsWrapAtSpaces)
{
    // The word "abc" fills the line exactly, so the space falls on the break and leaves no glyph.
    const std::vector<PlacedGlyph> glyphs = Lay("abc de", 30.0f);
    ASSERT_EQ(glyphs.size(), 5u) << "the space a line breaks at does not start the next line";
    EXPECT_EQ(glyphs[3].position, Vector2(0.0f, 22.5f));
}

// Holds the expected baseline start of the first glyph; the second follows from the advance.
struct AlignmentCase {
    const char* name;
    TextAnchor alignment;
    Vector2 first;
};

class TextAlignment : public ::testing::TestWithParam<AlignmentCase> { };

TEST_P(TextAlignment, PlacesTheLineInItsBox)
{
    const std::vector<PlacedGlyph> glyphs = Lay("あい", 100.0f, GetParam().alignment, 100.0f);
    ASSERT_EQ(glyphs.size(), 2u);
    EXPECT_EQ(glyphs[0].position, GetParam().first);
}

// The line is 20 wide and 12.5 high in a box of 100 by 100. Centred, it leaves (100 - 20) / 2 = 40
// at the left and (100 - 12.5) / 2 = 43.75 above; at the lower right it leaves 80 and 87.5. The
// ascent of 10 comes on top.
INSTANTIATE_TEST_SUITE_P(Anchors, TextAlignment,
    ::testing::Values(AlignmentCase {"UpperLeft", TextAnchor::UpperLeft, {0.0f, 10.0f}},
        AlignmentCase {"MiddleCenter", TextAnchor::MiddleCenter, {40.0f, 43.75f + 10.0f}},
        AlignmentCase {"LowerRight", TextAnchor::LowerRight, {80.0f, 87.5f + 10.0f}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TextLayout, SizeAndColourTagsApplyToTheirStretch)
{
    SquareMetrics metrics;
    TextLayoutSettings settings;
    settings.width = 500.0f;
    settings.height = 100.0f;
    settings.pixelSize = 10;
    // Applies to sizes written in canvas units, so 40 becomes 20. The percentage works on the
    // pixel size of 10, which is not scaled again, and also gives 20.
    settings.sizeScale = 0.5f;
    settings.color = {1.0f, 1.0f, 1.0f, 0.5f};
    const std::vector<PlacedGlyph> glyphs = TextLayout::Lay(
        RichText::Parse("a<size=40>b</size><size=200%>c</size><color=#ff000080>d</color>"), settings, metrics);
    ASSERT_EQ(glyphs.size(), 4u);
    EXPECT_EQ(glyphs[1].pixelSize, 20) << "an absolute size is in canvas units";
    EXPECT_EQ(glyphs[2].pixelSize, 20);
    // The tag replaces the colour, but its alpha is multiplied by that of the settings, so text
    // faded as a whole stays faded inside a tag: 128 / 255 * 0.5 is about 0.25.
    EXPECT_EQ(glyphs[3].color, (Color {1.0f, 0.0f, 0.0f, 128.0f / 255.0f * 0.5f}));
    EXPECT_FLOAT_EQ(glyphs[0].position.y, 20.0f) << "the line's baseline follows its tallest stretch";
}

struct SizeCase {
    const char* name;
    const char* value;
    int expected;
};

class SizeTag : public ::testing::TestWithParam<SizeCase> { };

// The base is 20 pixels and the scale is 2. Absolute and relative values are scaled, so "+4" gives
// 20 + 8 = 28, while a percentage is taken of the base. Text that is no number falls back to the
// base, and "-40" would give -60 but is held at 1.
TEST_P(SizeTag, ResolvesAgainstTheBase)
{
    EXPECT_EQ(TextLayout::ResolveSize(GetParam().value, 20, 2.0f), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Values, SizeTag,
    ::testing::Values(SizeCase {"Absolute", "30", 60}, SizeCase {"Percent", "150%", 30}, SizeCase {"Plus", "+4", 28},
        SizeCase {"Minus", "-4", 12}, SizeCase {"NotANumber", "big", 20}, SizeCase {"NeverBelowOne", "-40", 1}),
    [](const auto& info) { return std::string(info.param.name); });

struct ColorCase {
    const char* name;
    const char* value;
    std::optional<Color> expected;
};

class ColorTag : public ::testing::TestWithParam<ColorCase> { };

TEST_P(ColorTag, Parses)
{
    EXPECT_EQ(TextLayout::ParseColor(GetParam().value), GetParam().expected);
}

// Six and three digits leave alpha at 1, while eight digits carry it in the last pair, here zero.
// A wrong digit, a wrong length or an unknown name gives nullopt, which a caller can tell apart
// from a real colour such as black.
INSTANTIATE_TEST_SUITE_P(Values, ColorTag,
    ::testing::Values(ColorCase {"Six", "#ff0000", Color {1.0f, 0.0f, 0.0f, 1.0f}},
        ColorCase {"Eight", "#00ff0000", Color {0.0f, 1.0f, 0.0f, 0.0f}},
        ColorCase {"Three", "#fff", Color {1.0f, 1.0f, 1.0f, 1.0f}},
        ColorCase {"Name", "red", Color {1.0f, 0.0f, 0.0f, 1.0f}}, ColorCase {"BadDigit", "#ggg", std::nullopt},
        ColorCase {"BadLength", "#12345", std::nullopt}, ColorCase {"Unknown", "mauve", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace engine
