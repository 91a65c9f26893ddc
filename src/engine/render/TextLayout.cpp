/*
 * Turns rich text into glyphs placed on baselines inside a box, with small readings centred over
 * their base characters. Lay flattens the runs into one item per code point with its size, colour
 * and advance already resolved, groups the items into units that may not be split, and fills lines
 * with those units. It then measures each line's height before placing anything, since vertical
 * alignment needs the height of the whole block. The later stages refer to characters by index
 * into the item list, so that list must stay unchanged until the glyphs are placed.
 */
#include "engine/render/TextLayout.h"

#include "engine/serial/Utf8.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <string>

namespace engine {

namespace {

// One character ready for layout. Without a reading, rubyElement is -1 and ruby is null; otherwise
// ruby borrows the string held in the run's style, so the text must outlive the items.
struct Item {
    char32_t codePoint;
    int pixelSize;
    int style;
    Color color;
    int rubyElement;
    const std::string* ruby;
    float advance;
};

// What may be broken before: the start of a unit.
struct Unit {
    // Half-open range of item indices. It is empty for a blank line, and the newline that ends a
    // unit lies outside it.
    size_t begin;
    size_t end;
    float width;
    bool hardBreakAfter = false;
};

// Apostrophe and hyphen count, so "don't" and "well-known" each stay in one piece; the last range
// takes in accented Latin letters.
bool IsLatinWordCharacter(char32_t c)
{
    return (c >= U'0' && c <= U'9') || (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z') || c == U'\'' || c == U'-'
        || (c >= 0xC0 && c <= 0x24F);
}

// Punctuation that a line may not start with: it stays with the character before it.
bool IsClosingPunctuation(char32_t c)
{
    static constexpr std::u32string_view Closing
        = U"、。，．・：；？！ー」』）】〕〉》”’…‥ぁぃぅぇぉっゃゅょゎァィゥェォッャュョヮ,.!?:;)]}";
    return Closing.find(c) != std::u32string_view::npos;
}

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

// Resolves every tag to plain numbers, so later stages never look at styles. A colour that does
// not parse leaves the text's own colour in place.
std::vector<Item> Flatten(const RichText& text, const TextLayoutSettings& settings, GlyphMetrics& metrics)
{
    std::vector<Item> items;
    for (const RichTextRun& run : text.Runs()) {
        const RichTextStyle& style = run.style;
        const int size = style.size ? TextLayout::ResolveSize(*style.size, settings.pixelSize, settings.sizeScale)
                                    : settings.pixelSize;
        Color color = settings.color;
        if (style.color) {
            if (std::optional<Color> parsed = TextLayout::ParseColor(*style.color)) {
                color = *parsed;
                // A tag's alpha multiplies into the text's own, as a faded text fades its tags.
                color.a *= settings.color.a;
            }
        }
        const int fontStyle = (style.bold ? GlyphMetrics::Bold : 0) | (style.italic ? GlyphMetrics::Italic : 0);
        for (const serial::CodePoint& c : serial::CodePoints(run.text)) {
            // A newline takes no width and is never looked up in the font.
            const float advance = c.value == U'\n' ? 0.0f : metrics.Advance(c.value, size, fontStyle);
            items.push_back({c.value, size, fontStyle, color, style.ruby ? run.rubyElement : -1,
                style.ruby ? &*style.ruby : nullptr, advance});
        }
    }
    return items;
}

// Characters outside Latin words and readings become units of their own, so a line can break
// between any two of them unless the second is closing punctuation.
std::vector<Unit> Units(const std::vector<Item>& items)
{
    std::vector<Unit> units;
    size_t i = 0;
    while (i < items.size()) {
        if (items[i].codePoint == U'\n') {
            // A newline normally marks the unit before it. At the start of the text, or right
            // after another newline, there is no unit left to mark, so an empty one stands for the
            // blank line: "a\n\nb" gives a, an empty unit and b.
            if (units.empty() || units.back().hardBreakAfter)
                units.push_back({i, i, 0.0f});
            units.back().hardBreakAfter = true;
            ++i;
            continue;
        }
        size_t end = i + 1;
        // Characters under one reading stay together, because the reading is centred over them as
        // a single stretch on one line.
        if (items[i].rubyElement >= 0) {
            while (end < items.size() && items[end].rubyElement == items[i].rubyElement)
                ++end;
        } else if (IsLatinWordCharacter(items[i].codePoint)) {
            while (end < items.size() && items[end].rubyElement < 0 && IsLatinWordCharacter(items[end].codePoint))
                ++end;
        }
        // Runs after every kind of unit, so a word, a base with a reading or a single character
        // all keep the punctuation that follows, however many marks there are.
        while (end < items.size() && items[end].rubyElement < 0 && IsClosingPunctuation(items[end].codePoint))
            ++end;
        float width = 0.0f;
        for (size_t k = i; k < end; ++k)
            width += items[k].advance;
        units.push_back({i, end, width});
        i = end;
    }
    return units;
}

// Holds indices rather than a range, because spaces dropped at a break leave gaps.
struct Line {
    std::vector<size_t> items;
    float width = 0.0f;
};

// Greedy filling: each unit goes on the current line if it fits. There is always at least one
// line, even for empty text.
std::vector<Line> BreakLines(const std::vector<Item>& items, const std::vector<Unit>& units, float width, bool wrap)
{
    std::vector<Line> lines(1);
    for (const Unit& unit : units) {
        Line* line = &lines.back();
        // With a width of 100, a line at 90 takes a unit of 10 but sends one of 11 to the next
        // line. A unit wider than the box is not split: it starts a line and runs over the edge.
        if (wrap && !line->items.empty() && line->width + unit.width > width) {
            lines.emplace_back();
            line = &lines.back();
        }
        for (size_t k = unit.begin; k < unit.end; ++k) {
            // A wrapped line does not start with the space it was broken at.
            if (line->items.empty() && items[k].codePoint == U' ' && lines.size() > 1 && !unit.hardBreakAfter)
                continue;
            line->items.push_back(k);
            line->width += items[k].advance;
        }
        // A newline at the very end therefore leaves an empty last line, which still counts
        // towards the block's height.
        if (unit.hardBreakAfter)
            lines.emplace_back();
    }
    return lines;
}

} // namespace

std::vector<PlacedGlyph> TextLayout::Lay(
    const RichText& text, const TextLayoutSettings& settings, GlyphMetrics& metrics)
{
    const std::vector<Item> items = Flatten(text, settings, metrics);
    const std::vector<Line> lines = BreakLines(items, Units(items), settings.width, settings.wrap);

    // Vertical measures of a line: rubyReserve is the strip kept above the characters for
    // readings, and is zero on lines without any.
    struct LineBox {
        float rubyReserve = 0.0f;
        float height = 0.0f;
        float ascent = 0.0f;
    };
    std::vector<LineBox> boxes(lines.size());
    float blockHeight = 0.0f;
    for (size_t l = 0; l < lines.size(); ++l) {
        LineBox& box = boxes[l];
        // Starting from the text's base size gives blank lines a height; larger characters can
        // only raise it.
        box.height = metrics.LineHeight(settings.pixelSize);
        box.ascent = metrics.Ascent(settings.pixelSize);
        for (size_t k : lines[l].items) {
            box.height = std::max(box.height, metrics.LineHeight(items[k].pixelSize));
            box.ascent = std::max(box.ascent, metrics.Ascent(items[k].pixelSize));
            if (items[k].ruby)
                box.rubyReserve = std::max(box.rubyReserve, metrics.LineHeight(std::max(1, items[k].pixelSize / 2)));
        }
        blockHeight += box.rubyReserve + box.height;
    }

    std::vector<PlacedGlyph> glyphs;
    // With a height of 100, a block of 60 and a fraction of 0.5, the first line starts at 20. A
    // block taller than the box gives a negative start for any fraction above zero.
    float top = (settings.height - blockHeight) * VerticalFraction(settings.alignment);
    for (size_t l = 0; l < lines.size(); ++l) {
        const Line& line = lines[l];
        const LineBox& box = boxes[l];
        // Characters of different sizes share this baseline, set by the tallest ascent on the
        // line.
        const float baseline = top + box.rubyReserve + box.ascent;
        float x = (settings.width - line.width) * HorizontalFraction(settings.alignment);
        for (size_t n = 0; n < line.items.size(); ++n) {
            const Item& item = items[line.items[n]];
            glyphs.push_back({item.codePoint, {x, baseline}, item.pixelSize, item.style, item.color});
            // The reading goes over the whole base once its last character is placed.
            const bool lastOfElement
                = item.ruby && (n + 1 == line.items.size() || items[line.items[n + 1]].rubyElement != item.rubyElement);
            x += item.advance;
            if (!lastOfElement)
                continue;
            // x is already past the last base character, so walking back over the element's
            // advances finds where the base began. The index is tested before it is decremented,
            // which ends the loop at the start of the line without wrapping round.
            float baseStart = x;
            for (size_t back = n + 1; back-- > 0 && items[line.items[back]].rubyElement == item.rubyElement;)
                baseStart -= items[line.items[back]].advance;
            const int rubySize = std::max(1, item.pixelSize / 2);
            float rubyWidth = 0.0f;
            for (const serial::CodePoint& c : serial::CodePoints(*item.ruby))
                rubyWidth += metrics.Advance(c.value, rubySize, item.style);
            // A base from 100 to 140 has its centre at 120, so a reading 30 wide starts at 105.
            // One 60 wide starts at 90 and hangs over both sides, as the base is not spread to
            // make room.
            float rubyX = (baseStart + x) * 0.5f - rubyWidth * 0.5f;
            // Puts the bottom of the reading's line box on the top of the base's, even when a
            // larger reading on the line made the strip taller.
            const float rubyBaseline = top + box.rubyReserve - metrics.LineHeight(rubySize) + metrics.Ascent(rubySize);
            for (const serial::CodePoint& c : serial::CodePoints(*item.ruby)) {
                glyphs.push_back({c.value, {rubyX, rubyBaseline}, rubySize, item.style, item.color});
                rubyX += metrics.Advance(c.value, rubySize, item.style);
            }
        }
        top += box.rubyReserve + box.height;
    }
    return glyphs;
}

// Accepts a percentage of the base, a signed change or a plain size. With a base of 40 and a scale
// of 2, "50%" gives 20, "+10" gives 60 and "30" gives 60; the percentage skips the scale. Text
// that is not a number keeps the base size.
int TextLayout::ResolveSize(std::string_view value, int basePixelSize, float sizeScale)
{
    auto number = [](std::string_view digits, float& out) {
        auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), out);
        // The whole string must be used up, so "12px" is refused rather than read as 12.
        return error == std::errc() && end == digits.data() + digits.size();
    };
    float amount = 0.0f;
    int size = basePixelSize;
    if (!value.empty() && value.back() == '%') {
        if (number(value.substr(0, value.size() - 1), amount))
            size = static_cast<int>(std::lround(static_cast<float>(basePixelSize) * amount / 100.0f));
    } else if (!value.empty() && (value.front() == '+' || value.front() == '-')) {
        if (number(value.substr(1), amount))
            size = basePixelSize + static_cast<int>(std::lround((value.front() == '-' ? -amount : amount) * sizeScale));
    } else if (number(value, amount)) {
        size = static_cast<int>(std::lround(amount * sizeScale));
    }
    // Keeps large negative changes from reaching zero or below: "-60" on a base of 40 at scale 1
    // ends at 1.
    return std::clamp(size, 1, 4096);
}

// Names must match exactly in lower case, while hex digits may be in either case. Anything else
// returns nothing, leaving the fallback to the caller.
std::optional<Color> TextLayout::ParseColor(std::string_view value)
{
    struct Named {
        std::string_view name;
        Color color;
    };
    static constexpr std::array<Named, 10> Names {{
        {"black", {0.0f, 0.0f, 0.0f, 1.0f}},
        {"white", {1.0f, 1.0f, 1.0f, 1.0f}},
        {"red", {1.0f, 0.0f, 0.0f, 1.0f}},
        {"green", {0.0f, 0.5f, 0.0f, 1.0f}},
        {"blue", {0.0f, 0.0f, 1.0f, 1.0f}},
        {"yellow", {1.0f, 0.92f, 0.016f, 1.0f}},
        {"orange", {1.0f, 0.65f, 0.0f, 1.0f}},
        {"purple", {0.63f, 0.13f, 0.94f, 1.0f}},
        {"grey", {0.5f, 0.5f, 0.5f, 1.0f}},
        {"gray", {0.5f, 0.5f, 0.5f, 1.0f}},
    }};
    for (const Named& named : Names)
        if (named.name == value)
            return named.color;
    if (value.empty() || value.front() != '#')
        return std::nullopt;
    const std::string_view hex = value.substr(1);
    // Alpha starts at 255, so the forms with three or six digits are opaque.
    std::array<int, 4> channels {255, 255, 255, 255};
    if (hex.size() == 3 || hex.size() == 4) {
        for (size_t i = 0; i < hex.size(); ++i) {
            const int digit = HexDigit(hex[i]);
            if (digit < 0)
                return std::nullopt;
            // Multiplying by 17 repeats the digit: 8 becomes 136, the same as 88 in hex, and f
            // becomes 255.
            channels[i] = digit * 17;
        }
    } else if (hex.size() == 6 || hex.size() == 8) {
        for (size_t i = 0; i < hex.size(); i += 2) {
            const int high = HexDigit(hex[i]);
            const int low = HexDigit(hex[i + 1]);
            if (high < 0 || low < 0)
                return std::nullopt;
            channels[i / 2] = high * 16 + low;
        }
    } else {
        return std::nullopt;
    }
    return Color {static_cast<float>(channels[0]) / 255.0f, static_cast<float>(channels[1]) / 255.0f,
        static_cast<float>(channels[2]) / 255.0f, static_cast<float>(channels[3]) / 255.0f};
}

} // namespace engine
