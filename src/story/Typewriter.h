#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace ostrel {

// The typing rule of story text, as a pure step: each step shows one more character, except
// that an opening tag is shown with everything up to the end of the next closing tag (so a ruby
// word appears whole) and a half-width space appears together with the character after it.
// Characters are code points, so an emoji is one step. Shared by the text window and the
// typing preview of the settings.
class Typewriter {
public:
    explicit Typewriter(std::string text);

    const std::string& Text() const { return _text; }
    // In code points.
    int Length() const { return static_cast<int>(_offsets.size()) - 1; }

    // The index of the last character shown after the step that follows `index` (-1 before the
    // first step). Never past the last character; -1 for an empty text.
    int NextIndex(int index) const;
    // The first `count` characters, clamped to the text.
    std::string Prefix(int count) const;

private:
    char32_t CharAt(int index) const;

    std::string _text;
    // Byte offset of each code point, then the text's size.
    std::vector<size_t> _offsets;
};

} // namespace ostrel
