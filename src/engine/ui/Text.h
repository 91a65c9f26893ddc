#pragma once

#include "engine/ui/Graphic.h"
#include "engine/ui/RichText.h"
#include "engine/ui/TextAnchor.h"

#include <string>
#include <string_view>

namespace engine {

// A graphic showing a string. With rich text on (the default) the source's tags are
// interpreted (see RichText); with it off the source is shown as written.
class Text : public Graphic {
public:
    const std::string& GetText() const { return _text; }
    void SetText(std::string text);

    int FontSize() const { return _fontSize; }
    // Sizes below 1 become 1.
    void SetFontSize(int size) { _fontSize = size < 1 ? 1 : size; }

    TextAnchor Alignment() const { return _alignment; }
    void SetAlignment(TextAnchor alignment) { _alignment = alignment; }

    bool SupportRichText() const { return _richText; }
    void SetSupportRichText(bool richText);

    // The source broken into styled runs, parsed once per change.
    const RichText& Parsed() const;
    // What a reader sees, tags removed.
    std::string VisibleText() const;

private:
    std::string _text;
    int _fontSize = 14;
    TextAnchor _alignment = TextAnchor::UpperLeft;
    bool _richText = true;
    mutable RichText _parsed;
    mutable bool _parsedValid = false;
};

} // namespace engine
