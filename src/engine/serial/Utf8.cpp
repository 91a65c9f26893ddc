/*
 * Decodes, checks, counts, slices and encodes UTF-8 text, with DecodeCodePoint at the centre.
 * Validation, counting, slicing and the iterator step through a text by adding the size it returns
 * to the offset. That size is at least 1 even for a bad byte, so these loops end on any input.
 * AppendUtf8 goes the other way, from a number to bytes, while ReplaceAll works on plain bytes and
 * decodes nothing.
 */
#include "engine/serial/Utf8.h"

#include <stdexcept>

namespace engine::serial {

namespace {

constexpr char32_t ReplacementCharacter = 0xFFFD;

bool IsContinuation(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}

} // namespace

// The caller must pass an offset below text.size(), since the lead byte is read before any length
// check. For E2 82 AC the lead leaves 2, the second byte makes it 0x82 and the third 0x20AC,
// returned with size 3.
CodePoint DecodeCodePoint(std::string_view text, size_t offset)
{
    const auto byteAt = [&](size_t i) { return static_cast<unsigned char>(text[offset + i]); };
    const unsigned char lead = byteAt(0);
    if (lead < 0x80) {
        return {lead, offset, 1};
    }
    size_t size = 0;
    char32_t value = 0;
    // Bounds of the second byte exclude overlong forms, surrogates and values past U+10FFFF.
    unsigned char secondMin = 0x80;
    unsigned char secondMax = 0xBF;
    // C0 and C1 are left out because they could only encode values below 0x80, which have a
    // one-byte form.
    if (lead >= 0xC2 && lead <= 0xDF) {
        size = 2;
        value = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        size = 3;
        value = lead & 0x0F;
        if (lead == 0xE0)
            secondMin = 0xA0;
        if (lead == 0xED)
            secondMax = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        size = 4;
        value = lead & 0x07;
        if (lead == 0xF0)
            secondMin = 0x90;
        if (lead == 0xF4)
            secondMax = 0x8F;
    } else {
        return {ReplacementCharacter, offset, 1};
    }
    // Checked before any further byte is read. The subtraction cannot wrap because offset lies
    // inside the text.
    if (text.size() - offset < size) {
        return {ReplacementCharacter, offset, 1};
    }
    const unsigned char second = byteAt(1);
    if (second < secondMin || second > secondMax) {
        return {ReplacementCharacter, offset, 1};
    }
    value = (value << 6) | (second & 0x3F);
    for (size_t i = 2; i < size; ++i) {
        if (!IsContinuation(byteAt(i))) {
            return {ReplacementCharacter, offset, 1};
        }
        value = (value << 6) | (byteAt(i) & 0x3F);
    }
    return {value, offset, size};
}

bool IsValidUtf8(std::string_view text)
{
    size_t offset = 0;
    while (offset < text.size()) {
        // ASCII has to be stepped over here: it also decodes with size 1, which the test below
        // takes as a rejected sequence.
        if (static_cast<unsigned char>(text[offset]) < 0x80) {
            ++offset;
            continue;
        }
        const CodePoint codePoint = DecodeCodePoint(text, offset);
        // A genuine U+FFFD takes three bytes; one byte means the sequence was rejected.
        if (codePoint.size == 1) {
            return false;
        }
        offset += codePoint.size;
    }
    return true;
}

void AppendUtf8(std::string& out, char32_t codePoint)
{
    // Replaced before the width is chosen, so the substitute goes out through the three-byte
    // branch as EF BF BD.
    if ((codePoint >= 0xD800 && codePoint <= 0xDFFF) || codePoint > 0x10FFFF) {
        codePoint = ReplacementCharacter;
    }
    if (codePoint < 0x80) {
        out.push_back(static_cast<char>(codePoint));
    } else if (codePoint < 0x800) {
        // U+00E9, for example, gives 0xC0 | 3 = C3 and then 0x80 | 0x29 = A9.
        out.push_back(static_cast<char>(0xC0 | (codePoint >> 6)));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    } else if (codePoint < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (codePoint >> 12)));
        out.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (codePoint >> 18)));
        out.push_back(static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    }
}

size_t CodePointCount(std::string_view text)
{
    size_t count = 0;
    for (size_t offset = 0; offset < text.size(); offset += DecodeCodePoint(text, offset).size) {
        ++count;
    }
    return count;
}

std::string_view CodePointSubstring(std::string_view text, size_t start, size_t count)
{
    size_t offset = 0;
    for (size_t skipped = 0; skipped < start; ++skipped) {
        // A start equal to the number of code points passes and yields an empty view; one more
        // throws.
        if (offset >= text.size()) {
            throw std::out_of_range("CodePointSubstring: start is past the end of the text");
        }
        offset += DecodeCodePoint(text, offset).size;
    }
    size_t end = offset;
    for (size_t taken = 0; taken < count && end < text.size(); ++taken) {
        end += DecodeCodePoint(text, end).size;
    }
    return text.substr(offset, end - offset);
}

std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to)
{
    // An empty pattern would match at the same position forever.
    if (from.empty()) {
        return std::string(text);
    }
    std::string result;
    result.reserve(text.size());
    size_t position = 0;
    // The search resumes in the source after the match, so inserted text is not searched again:
    // "aaa" with "aa" replaced by "b" becomes "ba".
    for (size_t hit = text.find(from); hit != std::string_view::npos; hit = text.find(from, position)) {
        result.append(text, position, hit - position);
        result.append(to);
        position = hit + from.size();
    }
    result.append(text, position);
    return result;
}

CodePointRange::Iterator::Iterator(std::string_view text, size_t offset) : _text(text)
{
    // The end position has offset text.size() and size 0, so incrementing an end iterator leaves
    // it there. Equality compares offsets alone, so it is meaningful only between iterators of the
    // same text.
    _current = offset < text.size() ? DecodeCodePoint(text, offset) : CodePoint {0, text.size(), 0};
}

CodePointRange::Iterator& CodePointRange::Iterator::operator++()
{
    *this = Iterator(_text, _current.offset + _current.size);
    return *this;
}

CodePointRange::Iterator CodePointRange::Iterator::operator++(int)
{
    Iterator previous = *this;
    ++*this;
    return previous;
}

} // namespace engine::serial
