#pragma once

#include "engine/ui/Color.h"

#include <optional>
#include <string_view>

namespace ostrel {

// HTML colour codes as master data writes the characters' tint: "#" and 3, 4, 6 or 8
// hexadecimal digits (RGB, RGBA, RRGGBB, RRGGBBAA); without alpha the colour is opaque.
class HtmlColor {
public:
    HtmlColor() = delete;

    // None for anything else.
    static std::optional<engine::Color> Parse(std::string_view code);
};

} // namespace ostrel
