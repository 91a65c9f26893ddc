/*
 * Reads hex colours into float components and blends them, with Shade being a Mix towards white or
 * black.
 */
#include "Rgba.h"

#include <algorithm>

namespace ostrel::content {
namespace {

std::optional<int> HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return std::nullopt;
}

} // namespace

std::optional<Rgba> Rgba::Parse(std::string_view text)
{
    // The length is tested first, so text[0] is not read from empty text and the loop below finds
    // its digits in pairs.
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#')
        return std::nullopt;
    float components[4] = {0, 0, 0, 1};
    for (size_t i = 1; i < text.size(); i += 2) {
        const auto high = HexDigit(text[i]);
        const auto low = HexDigit(text[i + 1]);
        if (!high || !low)
            return std::nullopt;
        // i runs 1, 3, 5, 7 and so fills 0 to 3; "#ff8000" gives 1, about 0.502 and 0, with alpha
        // left at 1.
        components[i / 2] = float(*high * 16 + *low) / 255.0f;
    }
    return Rgba {components[0], components[1], components[2], components[3]};
}

Rgba Rgba::Shade(float amount) const
{
    // The target takes this colour's own alpha, so shading leaves transparency unchanged.
    const Rgba target = amount > 0 ? Rgba {1, 1, 1, a} : Rgba {0, 0, 0, a};
    return Mix(*this, target, std::clamp(amount < 0 ? -amount : amount, 0.0f, 1.0f));
}

Rgba Rgba::Mix(Rgba from, Rgba to, float t)
{
    return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t, from.b + (to.b - from.b) * t,
        from.a + (to.a - from.a) * t};
}

} // namespace ostrel::content
