#pragma once

#include "engine/core/Color.h"
#include "engine/core/Math.h"
#include "engine/ui/RichText.h"
#include "engine/ui/TextAnchor.h"

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace engine {

// How big glyphs are at a pixel size and style: what a font answers.
class GlyphMetrics {
public:
    enum Style : uint8_t { Regular = 0, Bold = 1, Italic = 2 };

    virtual ~GlyphMetrics() = default;
    virtual float Advance(char32_t codePoint, int pixelSize, int style) = 0;
    // Baseline to baseline.
    virtual float LineHeight(int pixelSize) = 0;
    // Top of the line to the baseline.
    virtual float Ascent(int pixelSize) = 0;
};

// One glyph placed in a text's rectangle: `position` is its pen point on the baseline, in
// pixels from the rectangle's top left, y downwards.
struct PlacedGlyph {
    char32_t codePoint = 0;
    Vector2 position;
    int pixelSize = 0;
    int style = GlyphMetrics::Regular;
    Color color;
};

struct TextLayoutSettings {
    float width = 0.0f; // the rectangle, in pixels
    float height = 0.0f;
    int pixelSize = 14; // the text's font size at its drawn scale
    float sizeScale = 1.0f; // drawn pixels per canvas unit, for absolute size tags
    TextAnchor alignment = TextAnchor::UpperLeft;
    Color color;
    bool wrap = true;
};

// Lays rich text out as a text window shows it: explicit line breaks, wrapping at the
// rectangle's width between characters (at spaces within Latin words, never inside a ruby
// base, and not before closing punctuation), size, colour, bold and italic tags, ruby readings
// at half size centred over their base with room kept above the line that carries them, and
// the anchor's alignment of each line and of the block. Lines overflow the rectangle's bottom
// rather than being dropped.
class TextLayout {
public:
    static std::vector<PlacedGlyph> Lay(
        const RichText& text, const TextLayoutSettings& settings, GlyphMetrics& metrics);

    // A size tag's value against the base size: "40" (canvas units), "120%", "+4", "-4".
    static int ResolveSize(std::string_view value, int basePixelSize, float sizeScale);
    // "#rgb", "#rgba", "#rrggbb", "#rrggbbaa" or a colour name; none for anything else.
    static std::optional<Color> ParseColor(std::string_view value);
};

} // namespace engine
