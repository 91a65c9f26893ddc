#pragma once

#include <cstddef>
#include <iterator>
#include <string>
#include <string_view>

namespace engine::serial {

// One code point of a UTF-8 text and the bytes it occupies there.
struct CodePoint {
    char32_t value = 0;
    size_t offset = 0;
    size_t size = 0;
};

// Invalid or truncated sequences decode as U+FFFD covering a single byte, so every helper
// below makes progress on any input and treats each stray byte as one character.
CodePoint DecodeCodePoint(std::string_view text, size_t offset);

// Strict: no overlong forms, no surrogates, nothing above U+10FFFF.
bool IsValidUtf8(std::string_view text);

// A surrogate or a value above U+10FFFF is appended as U+FFFD.
void AppendUtf8(std::string& out, char32_t codePoint);

size_t CodePointCount(std::string_view text);

// Code points [start, start + count) as a view into `text`; count is clamped to the end.
// Throws std::out_of_range when start is past the last code point.
std::string_view CodePointSubstring(std::string_view text, size_t start, size_t count = std::string_view::npos);

// Ordinal, left to right, non-overlapping; an empty `from` leaves the text as it is.
std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to);

// Forward range over the code points of a text: for (CodePoint c : CodePoints(text)).
class CodePointRange {
public:
    class Iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = CodePoint;
        using difference_type = std::ptrdiff_t;
        using pointer = const CodePoint*;
        using reference = const CodePoint&;

        Iterator() = default;
        Iterator(std::string_view text, size_t offset);
        const CodePoint& operator*() const { return _current; }
        const CodePoint* operator->() const { return &_current; }
        Iterator& operator++();
        Iterator operator++(int);
        bool operator==(const Iterator& other) const { return _current.offset == other._current.offset; }

    private:
        std::string_view _text;
        CodePoint _current;
    };

    explicit CodePointRange(std::string_view text) : _text(text) { }
    Iterator begin() const { return Iterator(_text, 0); }
    Iterator end() const { return Iterator(_text, _text.size()); }

private:
    std::string_view _text;
};

inline CodePointRange CodePoints(std::string_view text)
{
    return CodePointRange(text);
}

} // namespace engine::serial
