#pragma once

#include "engine/ui/Text.h"

#include <string>
#include <string_view>

namespace ostrel {

// A text that breaks its lines itself, by the Japanese rules: some characters (closing
// brackets, punctuation, small kana, ...) may not begin a line and opening brackets may not
// end one. It keeps the text as it was set and formats from that each time the box's width
// changes, so a wider box joins lines again; GetText() gives the formatted text.
class HyphenationText final : public engine::Text {
public:
    static constexpr std::u32string_view UnavailableAsFirstCharas
        = U",)]｝、。）〕〉》」』】〙〗〟’”｠»ァィゥェォッャュョヮヵヶぁぃぅぇぉゃゅょゎ‐゠–〜～ー?!！？‼⁇⁈⁉・:;。.";
    static constexpr std::u32string_view UnavailableAsLastCharas = U"(（[｛〔〈《「『【〘〖〝‘“｟«";

    // Turns each backslash-n pair (as master data writes line breaks) into a line break,
    // keeps the result and shows it formatted. Hides Text::SetText, which would show the
    // text unformatted.
    void SetText(std::string text);
    const std::string& RawText() const { return _rawText; }

    void FormatCurrentText();
    // The text broken into lines that fit the box's width where the rules allow.
    std::string FormatText(std::string_view text) const;
    float CalculatePreferredWidth(std::string_view text) const;

    static bool IsUnavailableAsFirstChara(char32_t c);
    static bool IsUnavailableAsLastChara(char32_t c);

protected:
    // The engine has no resize callback: the box's width is looked at once a frame.
    void LateUpdate() override;

private:
    float BoxWidth() const;

    std::string _rawText;
    float _formattedWidth = -1.0f;
};

} // namespace ostrel
