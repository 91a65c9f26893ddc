/*
 * Checks that the preference text format accepts hex digits in upper case only. The test encodes
 * two values, finds the digits of the float and of the checksum in the text, lowers the letters of
 * one of them at a time, and expects an error naming the line.
 */
#include "engine/services/PreferenceFileFormat.h"

#include <gtest/gtest.h>

#include <cctype>

namespace engine {
namespace {

// A lower-case letter where the file has upper-case hex digits is damage, as any other
// changed byte is.
TEST(PreferenceFileFormatTest, HexDigitsAreReadOnlyAsWritten)
{
    const std::string text = PreferenceFileFormat::Encode({{"volume", 0.3f}, {"name", std::string("x")}});
    // The 9 is the length of "f volume ", so this points at the first of the float's eight digits.
    const size_t floatAt = text.find("f volume ") + 9;
    const size_t checksumAt = text.rfind(' ') + 1;
    // 0.3f has the IEEE 754 bits 3E99999A, which include letters that can be lowered.
    ASSERT_EQ(text.substr(floatAt, 8), "3E99999A");
    EXPECT_EQ(std::get<float>(PreferenceFileFormat::Decode(text).at("volume")), 0.3f);

    auto lowered = [&](size_t from, size_t count) {
        std::string changed = text;
        for (size_t i = from; i < from + count; ++i)
            changed[i] = char(std::tolower(static_cast<unsigned char>(changed[i])));
        // Digits without any letter would come back unchanged, and the case would then prove
        // nothing.
        EXPECT_NE(changed, text) << "no letter to lower in " << text.substr(from, count);
        return changed;
    };
    const std::vector<std::pair<std::string, std::string>> cases = {
        {lowered(checksumAt, 16), "malformed closing line on line 4"},
        {lowered(floatAt, 8), "malformed float on line 3"},
    };
    for (const auto& [damaged, message] : cases) {
        try {
            PreferenceFileFormat::Decode(damaged);
            ADD_FAILURE() << damaged << " was read";
        } catch (const PreferenceFileFormat::FormatError& error) {
            EXPECT_EQ(error.what(), message);
        }
    }
}

} // namespace
} // namespace engine
