#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace devserver {

// A request the server refuses as malformed: answered with HTTP 400 and this text.
class BadRequest : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The fields of a query string or a URL-encoded form, decoded strictly: "+" is a blank, "%"
// takes exactly two hexadecimal digits, text is UTF-8, and no key or value exceeds 64 KiB.
class RequestParameters {
public:
    static constexpr size_t MaxValueBytes = 64 * 1024;
    static constexpr size_t MaxFields = 256;

    static RequestParameters Decode(std::string_view text);

    // The last value of a key, as a form may repeat one.
    std::optional<std::string> Find(std::string_view key) const;
    std::string Text(std::string_view key) const;
    int32_t Integer(std::string_view key) const;
    std::optional<int32_t> OptionalInteger(std::string_view key) const;
    bool Has(std::string_view key) const { return Find(key).has_value(); }
    const std::vector<std::pair<std::string, std::string>>& Fields() const { return _fields; }

    // A decimal 32-bit integer and nothing else.
    static int32_t ParseInteger(std::string_view text, std::string_view what);

private:
    std::vector<std::pair<std::string, std::string>> _fields;
};

} // namespace devserver
