/*
 * Builds form-encoded text one byte at a time, so a multi-byte UTF-8 character turns into several
 * escapes. EncodeFields escapes keys and values before joining them, which keeps a "&" or "=" in
 * the data apart from the separators: "a&b" becomes "a%26b".
 */
#include "engine/serial/FormEscape.h"

#include "engine/serial/PercentEscape.h"

namespace engine::serial::FormEscape {

namespace {

bool StaysAsIs(unsigned char byte)
{
    return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9') || byte == '*'
        || byte == '-' || byte == '.' || byte == '_';
}

} // namespace

std::string Escape(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (char character : text) {
        const auto byte = static_cast<unsigned char>(character);
        if (StaysAsIs(byte)) {
            out.push_back(character);
        } else if (byte == ' ') {
            out.push_back('+');
        } else {
            PercentEscape::AppendEscapedByte(out, byte);
        }
    }
    return out;
}

std::string EncodeFields(std::span<const std::pair<std::string, std::string>> fields)
{
    std::string out;
    for (const auto& [key, value] : fields) {
        // Every pair adds at least its "=", so the text is empty only before the first pair.
        if (!out.empty()) {
            out.push_back('&');
        }
        out += Escape(key);
        out.push_back('=');
        out += Escape(value);
    }
    return out;
}

} // namespace engine::serial::FormEscape
