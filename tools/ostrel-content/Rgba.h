#pragma once

#include <optional>
#include <string_view>

namespace ostrel::content {

// A colour with straight alpha, each component 0 to 1.
struct Rgba {
    float r = 0, g = 0, b = 0, a = 1;

    // "#rrggbb" or "#rrggbbaa"; none for anything else.
    static std::optional<Rgba> Parse(std::string_view text);

    Rgba WithAlpha(float alpha) const { return {r, g, b, alpha}; }
    // Towards white (amount > 0) or black (amount < 0).
    Rgba Shade(float amount) const;
    static Rgba Mix(Rgba from, Rgba to, float t);
};

} // namespace ostrel::content
