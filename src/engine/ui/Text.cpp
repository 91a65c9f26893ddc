/*
 * Holds a source string and parses it lazily: changing the text or the rich-text setting only
 * marks the cached result stale, and the next Parsed call rebuilds it.
 */
#include "engine/ui/Text.h"

namespace engine {

void Text::SetText(std::string text)
{
    if (text == _text)
        return;
    _text = std::move(text);
    _parsedValid = false;
}

void Text::SetSupportRichText(bool richText)
{
    _richText = richText;
    _parsedValid = false;
}

// The reference is to the cache, so a later parse overwrites what it shows.
const RichText& Text::Parsed() const
{
    if (!_parsedValid) {
        _parsed = _richText ? RichText::Parse(_text) : RichText::Plain(_text);
        _parsedValid = true;
    }
    return _parsed;
}

std::string Text::VisibleText() const
{
    return _richText ? Parsed().VisibleText() : _text;
}

} // namespace engine
