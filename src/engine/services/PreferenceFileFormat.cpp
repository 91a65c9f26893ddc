/*
 * Turns a map of preferences into checked text and back. Encode writes the header, a line for each
 * value and a closing line computed over the text so far; Decode walks the same lines and returns
 * the map only from the closing line, once checksum, count and end of text agree. Anything else
 * throws, so a caller never gets part of a file. Escaping keeps spaces and newlines out of keys
 * and strings, which lets Decode split on them.
 */
#include "engine/services/PreferenceFileFormat.h"

#include <charconv>
#include <cstdint>
#include <cstring>
#include <optional>

namespace engine {

namespace {

constexpr std::string_view Header = "ostrel-preferences 1\n";
constexpr char HexDigits[] = "0123456789ABCDEF";

// FNV-1a mixes a byte in by exclusive-or and then multiplies. The multiplication is meant to wrap
// at 64 bits, and bytes are taken as unsigned so that those above 0x7F hash alike whether char is
// signed or not.
uint64_t Checksum(std::string_view bytes)
{
    uint64_t hash = 0xcbf29ce484222325ull;
    for (unsigned char c : bytes) {
        hash ^= c;
        hash *= 0x100000001b3ull;
    }
    return hash;
}

std::string Escape(std::string_view text)
{
    std::string escaped;
    escaped.reserve(text.size());
    for (unsigned char c : text) {
        // '%' is escaped too, or a literal "%20" would come back as a space. "a b%" becomes
        // "a%20b%25"; bytes from 0x80 up pass unchanged, so UTF-8 text stays as it is.
        if (c <= ' ' || c == 0x7F || c == '%') {
            escaped += '%';
            escaped += HexDigits[c >> 4];
            escaped += HexDigits[c & 0xF];
        } else {
            escaped += char(c);
        }
    }
    return escaped;
}

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

std::optional<std::string> Unescape(std::string_view text)
{
    std::string plain;
    plain.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            plain += text[i];
            continue;
        }
        // Two digits must follow the '%': in "a%2" the index is 1 and 1 + 2 reaches the size 3, so
        // the text is refused.
        if (i + 2 >= text.size())
            return std::nullopt;
        int high = HexValue(text[i + 1]);
        int low = HexValue(text[i + 2]);
        if (high < 0 || low < 0)
            return std::nullopt;
        plain += char(high * 16 + low);
        i += 2;
    }
    return plain;
}

// Accepts only a text that is a number from end to end and fits T. "12x", "+5", an empty text and
// 2147483648 as int32_t all give nullopt.
template <class T> std::optional<T> ParseNumber(std::string_view text)
{
    T value {};
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty())
        return std::nullopt;
    return value;
}

// Exactly as Hex writes it: the number of digits, upper-case letters.
std::optional<uint64_t> ParseHex(std::string_view text, size_t digits)
{
    if (text.size() != digits)
        return std::nullopt;
    uint64_t value = 0;
    for (char c : text) {
        int digit = HexValue(c);
        if (digit < 0)
            return std::nullopt;
        value = value << 4 | uint64_t(digit);
    }
    return value;
}

std::string Hex(uint64_t value, int digits)
{
    // Digits are filled from the right, so the leading places keep their '0': 10 with 8 digits
    // gives "0000000A".
    std::string text(size_t(digits), '0');
    for (int i = digits - 1; i >= 0; --i, value >>= 4)
        text[size_t(i)] = HexDigits[value & 0xF];
    return text;
}

} // namespace

std::string PreferenceFileFormat::Encode(const Values& values)
{
    std::string text(Header);
    for (const auto& [key, value] : values) {
        if (auto* string = std::get_if<std::string>(&value)) {
            text += "s " + Escape(key) + " " + Escape(*string) + "\n";
        } else if (auto* integer = std::get_if<int32_t>(&value)) {
            text += "i " + Escape(key) + " " + std::to_string(*integer) + "\n";
        } else {
            uint32_t bits;
            float real = std::get<float>(value);
            // Floats are stored as their bits, so they come back exactly, with no rounding through
            // decimal: 1.0f is written as "3F800000".
            std::memcpy(&bits, &real, sizeof bits);
            text += "f " + Escape(key) + " " + Hex(bits, 8) + "\n";
        }
    }
    // The right side is computed before anything is appended, so the checksum covers the header
    // and value lines but not the closing line itself.
    text += "end " + std::to_string(values.size()) + " " + Hex(Checksum(text), 16) + "\n";
    return text;
}

PreferenceFileFormat::Values PreferenceFileFormat::Decode(std::string_view text)
{
    if (text.substr(0, Header.size()) != Header)
        throw FormatError("it does not start with the preferences header");
    Values values;
    size_t lineStart = Header.size();
    int lineNumber = 1;
    while (true) {
        ++lineNumber;
        size_t lineEnd = text.find('\n', lineStart);
        if (lineEnd == std::string_view::npos)
            throw FormatError("it is truncated: no closing line");
        std::string_view line = text.substr(lineStart, lineEnd - lineStart);
        std::string where = " on line " + std::to_string(lineNumber);

        size_t firstSpace = line.find(' ');
        // Without a first space the search must not go on: npos + 1 wraps to 0 and would start
        // again at the beginning of the line.
        size_t secondSpace = firstSpace == std::string_view::npos ? firstSpace : line.find(' ', firstSpace + 1);
        if (secondSpace == std::string_view::npos)
            throw FormatError("malformed line" + where);
        std::string_view tag = line.substr(0, firstSpace);
        std::string_view first = line.substr(firstSpace + 1, secondSpace - firstSpace - 1);
        std::string_view second = line.substr(secondSpace + 1);

        // Only the tag marks the closing line, so a preference whose key is "end" is read like the
        // others.
        if (tag == "end") {
            auto count = ParseNumber<size_t>(first);
            auto checksum = ParseHex(second, 16);
            if (!count || !checksum)
                throw FormatError("malformed closing line" + where);
            // The range stops at lineStart, the same bytes Encode had when it computed the
            // checksum.
            if (*checksum != Checksum(text.substr(0, lineStart)))
                throw FormatError("its checksum does not match: the file is damaged");
            if (*count != values.size())
                throw FormatError("it holds " + std::to_string(values.size()) + " values, its closing line says "
                    + std::to_string(*count));
            // The closing line's newline must be the last byte; with no values, the closing line
            // directly follows the header and gives an empty map.
            if (lineEnd + 1 != text.size())
                throw FormatError("there are bytes after the closing line");
            return values;
        }

        auto key = Unescape(first);
        if (!key)
            throw FormatError("malformed key" + where);
        // Encode writes from a map and cannot repeat a key, and emplace would silently keep the
        // first value, so a repeat is refused.
        if (values.count(*key))
            throw FormatError("key repeated" + where);
        if (tag == "s") {
            auto value = Unescape(second);
            if (!value)
                throw FormatError("malformed string" + where);
            values.emplace(std::move(*key), std::move(*value));
        } else if (tag == "i") {
            auto value = ParseNumber<int32_t>(second);
            if (!value)
                throw FormatError("malformed integer" + where);
            values.emplace(std::move(*key), *value);
        } else if (tag == "f") {
            auto bits = ParseHex(second, 8);
            if (!bits)
                throw FormatError("malformed float" + where);
            uint32_t bits32 = uint32_t(*bits);
            float value;
            std::memcpy(&value, &bits32, sizeof value);
            values.emplace(std::move(*key), value);
        } else {
            throw FormatError("unknown value type" + where);
        }
        lineStart = lineEnd + 1;
    }
}

} // namespace engine
