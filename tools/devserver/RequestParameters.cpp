/*
 * Splits URL-encoded text into decoded key and value pairs and reads them back as text or 32-bit
 * integers. Malformed input throws BadRequest instead of being repaired.
 */
#include "RequestParameters.h"

#include "engine/serial/Utf8.h"

#include <charconv>

namespace devserver {
namespace {

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

std::string Unescape(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '+') {
            out.push_back(' ');
        } else if (c == '%') {
            // Both digits must exist: "%21" gives 2 * 16 + 1 = 33, "!", while "%2" at the end is
            // refused.
            bool complete = i + 2 < text.size();
            int high = complete ? HexValue(text[i + 1]) : -1;
            int low = complete ? HexValue(text[i + 2]) : -1;
            if (high < 0 || low < 0)
                throw BadRequest("a parameter holds a broken escape");
            out.push_back(static_cast<char>(high * 16 + low));
            i += 2;
        } else {
            out.push_back(c);
        }
    }
    // Size and UTF-8 are checked after decoding, since one character may span several escapes:
    // "%E3%81%82" is nine bytes of input but a single three-byte "あ".
    if (out.size() > RequestParameters::MaxValueBytes)
        throw BadRequest("a parameter is longer than 64 KiB");
    if (!engine::serial::IsValidUtf8(out))
        throw BadRequest("a parameter is not UTF-8 text");
    return out;
}

} // namespace

RequestParameters RequestParameters::Decode(std::string_view text)
{
    RequestParameters parameters;
    if (text.empty())
        return parameters;
    size_t start = 0;
    // The end position is included so that a trailing "&", as in "a=1&", yields an empty field and
    // is refused. After the last field start is size + 1, which ends the loop.
    while (start <= text.size()) {
        size_t end = text.find('&', start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view field = text.substr(start, end - start);
        if (field.empty())
            throw BadRequest("a form holds an empty field");
        if (parameters._fields.size() == MaxFields)
            throw BadRequest("a request holds too many parameters");
        // Splits at the first "=" before unescaping, so "a=b=c" has the value "b=c" and an escaped
        // "%3D" can be part of a key. An empty value is allowed, an empty key is not.
        size_t equals = field.find('=');
        if (equals == 0 || equals == std::string_view::npos)
            throw BadRequest("a form field has no name or no \"=\"");
        parameters._fields.emplace_back(Unescape(field.substr(0, equals)), Unescape(field.substr(equals + 1)));
        start = end + 1;
    }
    return parameters;
}

std::optional<std::string> RequestParameters::Find(std::string_view key) const
{
    // Searches from the back: "a=1&a=2" finds "2".
    for (auto it = _fields.rbegin(); it != _fields.rend(); ++it)
        if (it->first == key)
            return it->second;
    return std::nullopt;
}

std::string RequestParameters::Text(std::string_view key) const
{
    auto value = Find(key);
    if (!value)
        throw BadRequest("the parameter " + std::string(key) + " is missing");
    return *value;
}

int32_t RequestParameters::ParseInteger(std::string_view text, std::string_view what)
{
    int32_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Parsing must consume the whole text: "-7" passes, while "12x", "+7", " 7" and 2147483648,
    // one above the range, are refused.
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        throw BadRequest(std::string(what) + " is not a whole number");
    return value;
}

int32_t RequestParameters::Integer(std::string_view key) const
{
    return ParseInteger(Text(key), key);
}

// Absence gives no value, but a key that is present with a malformed number still throws.
std::optional<int32_t> RequestParameters::OptionalInteger(std::string_view key) const
{
    auto value = Find(key);
    if (!value)
        return std::nullopt;
    return ParseInteger(*value, key);
}

} // namespace devserver
