#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// UTF-16 views of UTF-8 text: the client counts characters and orders text keys in UTF-16
// code units. Invalid UTF-8 bytes count as one U+FFFD each (see Utf8.h).
namespace engine::serial {

size_t Utf16Length(std::string_view utf8);

// Negative, zero or positive as `a` orders before, equal to or after `b` when both are
// compared code unit by code unit as unsigned 16-bit numbers; a proper prefix comes first.
// Zero exactly when the bytes are equal.
int CompareOrdinal(std::string_view a, std::string_view b);

// For ordered containers and sorts; transparent, so std::map<std::string, T, OrdinalLess>
// can be searched with a string_view.
struct OrdinalLess {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const { return CompareOrdinal(a, b) < 0; }
};

// Iterate a text by UTF-16 unit through ToUtf16.
std::u16string ToUtf16(std::string_view utf8);

// An unpaired surrogate becomes U+FFFD.
std::string FromUtf16(std::u16string_view utf16);

// Units [start, start + count), count clamped to the end. A surrogate pair cut by either
// bound leaves its half as U+FFFD, since a lone surrogate has no UTF-8 form.
// Throws std::out_of_range when start is past the length.
std::string Utf16Substring(std::string_view utf8, size_t start, size_t count = std::string_view::npos);

// Little-endian bytes without byte-order mark or terminator.
std::vector<uint8_t> EncodeUtf16Le(std::string_view utf8);

// A trailing odd byte becomes U+FFFD.
std::string DecodeUtf16Le(std::span<const uint8_t> bytes);

} // namespace engine::serial
