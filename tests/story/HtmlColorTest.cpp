/*
 * Runs a table of codes through HtmlColor::Parse and compares each result with the expected
 * colour, or with no value where the code must be refused.
 */
#include "story/HtmlColor.h"

#include <gtest/gtest.h>

#include <ostream>

#include <optional>
#include <string>

namespace ostrel {
namespace {

using engine::Color;

struct ColorCase {
    const char* name;
    std::string code;
    std::optional<Color> color;
};

void PrintTo(const ColorCase& value, std::ostream* out)
{
    *out << value.name;
}

class HtmlColorTest : public ::testing::TestWithParam<ColorCase> { };

TEST_P(HtmlColorTest, ReadsTheHexFormsOnly)
{
    EXPECT_EQ(HtmlColor::Parse(GetParam().code), GetParam().color);
}

// Short forms double each digit: the 8 of "#0f8" becomes hex 88, which is 136 / 255. A fourth
// digit or pair is the alpha, which is 1 when left out. Letters may be of either case.
INSTANTIATE_TEST_SUITE_P(Table, HtmlColorTest,
    ::testing::Values(ColorCase {"SixDigits", "#FF8000", Color {1.0f, 128.0f / 255.0f, 0.0f, 1.0f}},
        ColorCase {"EightDigits", "#ff000080", Color {1.0f, 0.0f, 0.0f, 128.0f / 255.0f}},
        ColorCase {"ThreeDigits", "#0f8", Color {0.0f, 1.0f, 136.0f / 255.0f, 1.0f}},
        ColorCase {"FourDigits", "#FFF0", Color {1.0f, 1.0f, 1.0f, 0.0f}}, ColorCase {"Empty", "", std::nullopt},
        ColorCase {"NoHash", "FFFFFF", std::nullopt}, ColorCase {"NotHex", "#GG0000", std::nullopt},
        ColorCase {"FiveDigits", "#12345", std::nullopt}, ColorCase {"Named", "red", std::nullopt},
        ColorCase {"HashOnly", "#", std::nullopt}),
    [](const ::testing::TestParamInfo<ColorCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace ostrel
