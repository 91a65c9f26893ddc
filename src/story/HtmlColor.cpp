/*
 * Checks the length of a colour code, then reads it channel by channel and gives up at the first
 * character that is not hexadecimal.
 */
#include "story/HtmlColor.h"

#include <array>
#include <cstddef>

namespace ostrel {
namespace {

// Gives 0 to 15, or -1 for a character that is no hexadecimal digit.
int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

std::optional<engine::Color> HtmlColor::Parse(std::string_view code)
{
    if (code.empty() || code.front() != '#')
        return std::nullopt;
    const std::string_view digits = code.substr(1);
    const size_t size = digits.size();
    // With the length settled here, the digit indices in the loop stay in range.
    if (size != 3 && size != 4 && size != 6 && size != 8)
        return std::nullopt;
    const bool shortForm = size <= 4;
    std::array<float, 4> channels = {1.0f, 1.0f, 1.0f, 1.0f};
    const size_t count = shortForm ? size : size / 2;
    for (size_t i = 0; i < count; ++i) {
        int value = 0;
        if (shortForm) {
            const int digit = HexDigit(digits[i]);
            if (digit < 0)
                return std::nullopt;
            // Repeats the digit, since 17 is 16 + 1: "8" becomes 136, the same as "88", and "f"
            // becomes 255.
            value = digit * 17;
        } else {
            const int high = HexDigit(digits[2 * i]);
            const int low = HexDigit(digits[2 * i + 1]);
            if (high < 0 || low < 0)
                return std::nullopt;
            value = high * 16 + low;
        }
        channels[i] = static_cast<float>(value) / 255.0f;
    }
    return engine::Color {channels[0], channels[1], channels[2], channels[3]};
}

} // namespace ostrel
