/*
 * Percent-encodes text byte by byte: Escape copies unreserved characters and hands every other
 * byte to AppendEscapedByte, so a two-byte UTF-8 character becomes two escapes.
 */
#include "engine/serial/PercentEscape.h"

namespace engine::serial::PercentEscape {

namespace {

bool IsUnreserved(unsigned char byte)
{
    return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9') || byte == '-'
        || byte == '.' || byte == '_' || byte == '~';
}

} // namespace

void AppendEscapedByte(std::string& out, unsigned char byte)
{
    constexpr char Hex[] = "0123456789ABCDEF";
    out.push_back('%');
    // The high half comes first: 0x2F gives "%2F".
    out.push_back(Hex[byte >> 4]);
    out.push_back(Hex[byte & 0x0F]);
}

std::string Escape(std::string_view text)
{
    std::string out;
    // Only a lower bound, as an escaped byte takes three characters.
    out.reserve(text.size());
    for (char character : text) {
        const auto byte = static_cast<unsigned char>(character);
        if (IsUnreserved(byte)) {
            out.push_back(character);
        } else {
            AppendEscapedByte(out, byte);
        }
    }
    return out;
}

} // namespace engine::serial::PercentEscape
