#pragma once

#include <memory>
#include <string_view>

namespace engine {

class Text;

// How wide a text would be drawn on one line with a Text component's settings (its font size
// and rich-text handling). The window's font renderer installs its own measurer; until then,
// and in headless runs, every character advances by the font size. Main thread only.
class TextMeasurer {
public:
    virtual ~TextMeasurer() = default;

    virtual float PreferredWidth(std::string_view text, const Text& settings) const = 0;

    static std::shared_ptr<const TextMeasurer> Current();
    // Installs a measurer (null: the fixed-advance one) and returns the previous one.
    static std::shared_ptr<const TextMeasurer> Install(std::shared_ptr<const TextMeasurer> measurer);
};

// Every visible character (code point; tags do not count with rich text on) advances by the
// same width: a fraction of the font size, or a fixed width when one is given.
class FixedAdvanceTextMeasurer final : public TextMeasurer {
public:
    static FixedAdvanceTextMeasurer OfFontSize(float fraction = 1.0f)
    {
        return FixedAdvanceTextMeasurer(fraction, 0.0f);
    }
    static FixedAdvanceTextMeasurer OfWidth(float advance) { return FixedAdvanceTextMeasurer(0.0f, advance); }

    float PreferredWidth(std::string_view text, const Text& settings) const override;

private:
    FixedAdvanceTextMeasurer(float fontSizeFraction, float advance)
        : _fontSizeFraction(fontSizeFraction), _advance(advance)
    {
    }

    float _fontSizeFraction;
    float _advance;
};

} // namespace engine
