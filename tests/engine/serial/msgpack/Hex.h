/*
 * Converts between spaced lowercase hex and bytes and joins byte vectors, so that tests can state
 * wire data as text; what ToHex prints, Hex reads back to the same bytes.
 */
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// Test fixtures as readable hex: "cc 80" -> {0xcc, 0x80}.
inline std::vector<uint8_t> Hex(std::string_view text)
{
    std::vector<uint8_t> bytes;
    int high = -1;
    for (char c : text) {
        int nibble;
        if (c >= '0' && c <= '9')
            nibble = c - '0';
        else if (c >= 'a' && c <= 'f')
            nibble = c - 'a' + 10;
        else if (c == ' ')
            continue;
        else
            throw std::invalid_argument("bad hex fixture");
        // A negative high means no digit is waiting. For "cc 80" the first c is held as 12 and the
        // second pushes 12 << 4 | 12, which is 0xcc; a digit still held at the end is an error.
        if (high < 0) {
            high = nibble;
        } else {
            bytes.push_back(static_cast<uint8_t>(high << 4 | nibble));
            high = -1;
        }
    }
    if (high >= 0)
        throw std::invalid_argument("odd hex fixture");
    return bytes;
}

inline std::string ToHex(const std::vector<uint8_t>& bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (uint8_t byte : bytes) {
        if (!text.empty())
            text += ' ';
        text += digits[byte >> 4];
        text += digits[byte & 0x0f];
    }
    return text;
}

inline std::vector<uint8_t> Concat(std::vector<uint8_t> head, const std::vector<uint8_t>& tail)
{
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}
