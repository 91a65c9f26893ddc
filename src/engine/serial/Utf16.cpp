/*
 * Measures, orders, cuts and converts UTF-8 text by UTF-16 code units. Decoded code points are the
 * common step: UnitsOf gives their width for counting and cutting, and AppendUnits writes them out
 * as units. CompareOrdinal decodes nothing and ranks raw bytes through a table built at compile
 * time. The little-endian functions pass through a u16string and reuse ToUtf16 and FromUtf16.
 */
#include "engine/serial/Utf16.h"

#include "engine/serial/Utf8.h"

#include <algorithm>
#include <array>
#include <stdexcept>

namespace engine::serial {

namespace {

constexpr char16_t ReplacementUnit = 0xFFFD;

// UTF-8 orders by code point; UTF-16 puts surrogate pairs (everything from U+10000) below
// U+E000-U+FFFF. Lead bytes F0-F4 start the former and EE-EF the latter, so ranking F0-F4
// just below EE gives UTF-16 order while staying a permutation of the bytes: the comparison
// remains a total order that is zero only for equal bytes, even on invalid text.
constexpr std::array<uint8_t, 256> MakeOrdinalRank()
{
    std::array<uint8_t, 256> rank {};
    for (int byte = 0; byte < 256; ++byte) {
        rank[byte] = static_cast<uint8_t>(byte);
    }
    for (int byte = 0xF0; byte <= 0xF4; ++byte) {
        rank[byte] = static_cast<uint8_t>(byte - 0xF0 + 0xEE);
    }
    // F0-F4 now hold ranks EE-F2, so these two take the ranks left free. U+E000 (EE 80 80) thus
    // ranks F3 and sorts after U+10000 (F0 90 80 80), which ranks EE.
    rank[0xEE] = 0xF3;
    rank[0xEF] = 0xF4;
    return rank;
}

constexpr std::array<uint8_t, 256> OrdinalRank = MakeOrdinalRank();

size_t UnitsOf(char32_t codePoint)
{
    return codePoint >= 0x10000 ? 2 : 1;
}

void AppendUnits(std::u16string& out, char32_t codePoint)
{
    if (codePoint >= 0x10000) {
        // The 20 bits left are split ten and ten: U+1F600 gives offset 0xF600, hence D83D and
        // DE00.
        const char32_t offset = codePoint - 0x10000;
        out.push_back(static_cast<char16_t>(0xD800 + (offset >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 + (offset & 0x3FF)));
    } else {
        out.push_back(static_cast<char16_t>(codePoint));
    }
}

bool IsHighSurrogate(char16_t unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}
bool IsLowSurrogate(char16_t unit)
{
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

} // namespace

size_t Utf16Length(std::string_view utf8)
{
    size_t length = 0;
    size_t offset = 0;
    while (offset < utf8.size()) {
        // An ASCII byte is one code point and one unit, so it is counted without decoding.
        if (static_cast<unsigned char>(utf8[offset]) < 0x80) {
            ++length;
            ++offset;
            continue;
        }
        const CodePoint codePoint = DecodeCodePoint(utf8, offset);
        length += UnitsOf(codePoint.value);
        offset += codePoint.size;
    }
    return length;
}

int CompareOrdinal(std::string_view a, std::string_view b)
{
    const size_t common = std::min(a.size(), b.size());
    const auto [atA, atB] = std::mismatch(a.begin(), a.begin() + common, b.begin());
    if (atA == a.begin() + common) {
        // With no difference in the common part, the shorter text is a prefix and sorts first.
        return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
    }
    const uint8_t rankA = OrdinalRank[static_cast<unsigned char>(*atA)];
    const uint8_t rankB = OrdinalRank[static_cast<unsigned char>(*atB)];
    // The bytes differ and no two bytes share a rank, so equality cannot occur here.
    return rankA < rankB ? -1 : 1;
}

std::u16string ToUtf16(std::string_view utf8)
{
    std::u16string out;
    // Enough for well-formed text, where a code point never has more units than bytes.
    out.reserve(utf8.size());
    for (const CodePoint& codePoint : CodePoints(utf8)) {
        AppendUnits(out, codePoint.value);
    }
    return out;
}

std::string FromUtf16(std::u16string_view utf16)
{
    std::string out;
    out.reserve(utf16.size());
    for (size_t i = 0; i < utf16.size(); ++i) {
        const char16_t unit = utf16[i];
        if (IsHighSurrogate(unit) && i + 1 < utf16.size() && IsLowSurrogate(utf16[i + 1])) {
            const char32_t codePoint = 0x10000 + ((char32_t(unit) - 0xD800) << 10) + (char32_t(utf16[i + 1]) - 0xDC00);
            AppendUtf8(out, codePoint);
            // The low half was consumed with the high one; without this step it would be read
            // again as a lone surrogate.
            ++i;
        } else {
            // AppendUtf8 turns a lone surrogate into U+FFFD.
            AppendUtf8(out, unit);
        }
    }
    return out;
}

std::string Utf16Substring(std::string_view utf8, size_t start, size_t count)
{
    std::string out;
    size_t unitIndex = 0;
    // A count that would overflow the sum, such as npos, means up to the end of the text.
    const size_t end = count > std::string_view::npos - start ? std::string_view::npos : start + count;
    for (const CodePoint& codePoint : CodePoints(utf8)) {
        if (unitIndex >= end) {
            break;
        }
        const size_t units = UnitsOf(codePoint.value);
        const size_t next = unitIndex + units;
        // Only a code point lying wholly inside the range is copied. For a pair at units 0 and 1,
        // start 1 and count 1 take the branch below instead.
        if (unitIndex >= start && next <= end) {
            out.append(utf8, codePoint.offset, codePoint.size);
        } else if (std::max(unitIndex, start) < std::min(next, end)) {
            // The range keeps one half of this pair.
            AppendUtf8(out, ReplacementUnit);
        }
        unitIndex = next;
    }
    // Checked after the loop, when unitIndex holds the text's length if start was not reached. A
    // start equal to that length gives an empty string.
    if (start > unitIndex) {
        throw std::out_of_range("Utf16Substring: start is past the end of the text");
    }
    return out;
}

std::vector<uint8_t> EncodeUtf16Le(std::string_view utf8)
{
    const std::u16string units = ToUtf16(utf8);
    std::vector<uint8_t> bytes;
    bytes.reserve(units.size() * 2);
    for (char16_t unit : units) {
        bytes.push_back(static_cast<uint8_t>(unit & 0xFF));
        bytes.push_back(static_cast<uint8_t>(unit >> 8));
    }
    return bytes;
}

std::string DecodeUtf16Le(std::span<const uint8_t> bytes)
{
    std::u16string units;
    units.reserve(bytes.size() / 2 + 1);
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        units.push_back(static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8)));
    }
    if (bytes.size() % 2 != 0) {
        // An odd last byte is half a unit and becomes U+FFFD: 41 00 42 decodes to "A" and U+FFFD.
        units.push_back(ReplacementUnit);
    }
    return FromUtf16(units);
}

} // namespace engine::serial
