/*
 * Checks an address as plain text, without touching the file system, and renders one printable for
 * messages. Problem returns the first reason it finds, or nullopt when none applies.
 */
#include "engine/assets/AssetAddress.h"

#include <cstdio>

namespace engine {

namespace {

// Counts address bytes, not output characters: an escaped byte takes four.
constexpr size_t QuoteLimit = 200;

} // namespace

std::optional<std::string> AssetAddress::Problem(std::string_view address)
{
    if (address.empty())
        return "the address is empty";
    if (address.find('\0') != std::string_view::npos)
        return "the address holds a NUL byte";
    if (address.front() == '/')
        return "the address is an absolute path";
    size_t start = 0;
    // Compares whole segments, so "a/../b" is refused while "a..b" passes. `<=` admits the empty
    // segment after a trailing slash, and end + 1 then passes the size and ends the loop.
    while (start <= address.size()) {
        size_t end = address.find('/', start);
        if (end == std::string_view::npos)
            end = address.size();
        if (address.substr(start, end - start) == "..")
            return "the address leaves the catalog through \"..\"";
        start = end + 1;
    }
    return std::nullopt;
}

std::string AssetAddress::Quote(std::string_view address)
{
    std::string quoted = "\"";
    for (size_t i = 0; i < address.size() && i < QuoteLimit; ++i) {
        unsigned char c = static_cast<unsigned char>(address[i]);
        // The quote and backslash are escaped too, so the closing quote stays unmistakable; bytes
        // from 0x80 up pass unchanged.
        if (c < 0x20 || c == 0x7F || c == '"' || c == '\\') {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
            quoted += escaped;
        } else {
            quoted += char(c);
        }
    }
    if (address.size() > QuoteLimit)
        quoted += "...";
    return quoted + "\"";
}

} // namespace engine
