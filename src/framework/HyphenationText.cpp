/*
 * Fills lines greedily, one code point at a time, and adjusts each break to the characters around
 * it. SetText stores the raw text, FormatCurrentText notes the box width and hands the result of
 * FormatText to the base class, and LateUpdate repeats that when the width differs from the one
 * noted.
 */
#include "framework/HyphenationText.h"

#include "engine/core/RectTransform.h"
#include "engine/serial/Utf8.h"
#include "engine/ui/TextMeasurer.h"

#include <vector>

namespace ostrel {
namespace {

constexpr std::string_view LineBreak = "\n";

// Yields at least one piece, even for empty text, and "a\n" gives "a" and "". The pieces are
// views, so the text must outlive them.
std::vector<std::string_view> SplitLines(std::string_view text)
{
    std::vector<std::string_view> lines;
    size_t start = 0;
    while (true) {
        size_t end = text.find(LineBreak, start);
        lines.push_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos)
            return lines;
        start = end + LineBreak.size();
    }
}

} // namespace

bool HyphenationText::IsUnavailableAsFirstChara(char32_t c)
{
    return UnavailableAsFirstCharas.find(c) != std::u32string_view::npos;
}

bool HyphenationText::IsUnavailableAsLastChara(char32_t c)
{
    return UnavailableAsLastCharas.find(c) != std::u32string_view::npos;
}

void HyphenationText::SetText(std::string text)
{
    _rawText = engine::serial::ReplaceAll(text, "\\n", LineBreak);
    FormatCurrentText();
}

void HyphenationText::FormatCurrentText()
{
    _formattedWidth = BoxWidth();
    // The qualified call matters: a plain SetText would store the formatted text as raw and
    // recurse.
    Text::SetText(FormatText(_rawText));
}

float HyphenationText::BoxWidth() const
{
    return GetRectTransform().Size().x;
}

float HyphenationText::CalculatePreferredWidth(std::string_view text) const
{
    return engine::TextMeasurer::Current()->PreferredWidth(text, *this);
}

std::string HyphenationText::FormatText(std::string_view text) const
{
    const float width = BoxWidth();
    std::vector<std::string> output;
    for (std::string_view source : SplitLines(text)) {
        std::string line;
        // Code points of the line so far, and where the last one starts.
        size_t count = 0;
        size_t lastOffset = 0;
        char32_t last = 0;
        auto take = [&](std::string_view piece, char32_t c) {
            lastOffset = line.size();
            line += piece;
            last = c;
            ++count;
        };
        for (size_t offset = 0; offset < source.size();) {
            engine::serial::CodePoint c = engine::serial::DecodeCodePoint(source, offset);
            std::string_view piece = source.substr(c.offset, c.size);
            // Measures the whole candidate line rather than adding up single widths.
            if (CalculatePreferredWidth(line + std::string(piece)) <= width) {
                take(piece, c.value);
                offset += c.size;
                continue;
            }
            // With room for three, "ab（c" becomes "ab" and "（c": the offset stays put, so c is
            // tried again. A lone bracket must not enter here, or it would move down forever.
            if (count >= 2 && IsUnavailableAsLastChara(last)) {
                // The opening bracket moves down with the character after it.
                output.push_back(line.substr(0, lastOffset));
                line.erase(0, lastOffset);
                count = 1;
                lastOffset = 0;
                continue;
            }
            // A character barred from starting a line stays on the current one and overhangs the
            // box, so "abc。" remains whole with room for three.
            if (!IsUnavailableAsFirstChara(c.value)) {
                output.push_back(std::move(line));
                line.clear();
                count = 0;
            }
            take(piece, c.value);
            offset += c.size;
        }
        if (!line.empty())
            output.push_back(std::move(line));
    }
    std::string joined;
    for (size_t i = 0; i < output.size(); ++i) {
        if (i > 0)
            joined += LineBreak;
        joined += output[i];
    }
    return joined;
}

void HyphenationText::LateUpdate()
{
    Text::LateUpdate();
    // The initial width of -1 matches no real box, so the first frame formats even without a
    // SetText.
    if (BoxWidth() != _formattedWidth)
        FormatCurrentText();
}

} // namespace ostrel
