#include "story/Typewriter.h"

#include "engine/serial/Utf8.h"

#include <algorithm>

namespace ostrel {

Typewriter::Typewriter(std::string text) : _text(std::move(text))
{
    for (const engine::serial::CodePoint& point : engine::serial::CodePoints(_text))
        _offsets.push_back(point.offset);
    _offsets.push_back(_text.size());
}

char32_t Typewriter::CharAt(int index) const
{
    return engine::serial::DecodeCodePoint(_text, _offsets[static_cast<size_t>(index)]).value;
}

int Typewriter::NextIndex(int index) const
{
    const int length = Length();
    if (length == 0)
        return -1;
    int next = std::clamp(index + 1, 0, length - 1);
    // An opening tag counts twice and each ">" once, so the depth stays above 0 from an opening
    // tag to the ">" that closes the next closing tag. The scan ends with the text: a trailing
    // space or an unclosed "<" shows the rest and nothing beyond it.
    int depth = 0;
    for (int i = next; i <= next && i < length; ++i) {
        const char32_t c = CharAt(i);
        if (c == U'<') {
            if (!(i + 2 < length && CharAt(i + 1) == U'/'))
                depth += 2;
        } else if (c == U'>') {
            depth -= 1;
        }
        if (depth > 0 || c == U' ')
            ++next;
    }
    return std::min(next, length - 1);
}

std::string Typewriter::Prefix(int count) const
{
    const int clamped = std::clamp(count, 0, Length());
    return _text.substr(0, _offsets[static_cast<size_t>(clamped)]);
}

} // namespace ostrel
