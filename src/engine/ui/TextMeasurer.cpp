/*
 * Keeps one process-wide text measurer that callers can fetch or swap, and supplies a default that
 * counts characters instead of reading a font. Installed holds the shared slot, which Current
 * copies and Install replaces.
 */
#include "engine/ui/TextMeasurer.h"

#include "engine/serial/Utf8.h"
#include "engine/ui/RichText.h"
#include "engine/ui/Text.h"

#include <utility>

namespace engine {
namespace {

std::shared_ptr<const TextMeasurer>& Installed()
{
    static std::shared_ptr<const TextMeasurer> measurer
        = std::make_shared<FixedAdvanceTextMeasurer>(FixedAdvanceTextMeasurer::OfFontSize());
    return measurer;
}

} // namespace

std::shared_ptr<const TextMeasurer> TextMeasurer::Current()
{
    return Installed();
}

std::shared_ptr<const TextMeasurer> TextMeasurer::Install(std::shared_ptr<const TextMeasurer> measurer)
{
    // Replacing null here keeps the slot filled, so Current has a measurer to return.
    if (!measurer)
        measurer = std::make_shared<FixedAdvanceTextMeasurer>(FixedAdvanceTextMeasurer::OfFontSize());
    return std::exchange(Installed(), std::move(measurer));
}

float FixedAdvanceTextMeasurer::PreferredWidth(std::string_view text, const Text& settings) const
{
    int characters = settings.SupportRichText() ? RichText::Parse(text).VisibleCharacterCount()
                                                : static_cast<int>(serial::CodePointCount(text));
    // A positive fixed width wins. Otherwise a fraction of 1 at font size 14 gives 14 per
    // character, so five characters measure 70.
    float advance = _advance > 0.0f ? _advance : _fontSizeFraction * static_cast<float>(settings.FontSize());
    return static_cast<float>(characters) * advance;
}

} // namespace engine
