/*
 * Converts bytes to Base64 text and back in two variants that share EncodeWith and DecodeWith.
 * They differ in alphabet and padding: Decode strips "=" before it calls DecodeWith, while
 * DecodeUrlSafe passes its text on unchanged, so "=" is an invalid character there. The decode
 * tables are built at compile time from the same alphabets that encoding uses, so the two
 * directions can't drift apart.
 */
#include "engine/serial/Base64.h"

#include "engine/serial/CodecError.h"

#include <array>

namespace engine::serial::Base64 {

namespace {

constexpr std::string_view StandardAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr std::string_view UrlSafeAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
constexpr int8_t NotInAlphabet = -1;

using DecodeTable = std::array<int8_t, 256>;

// Inverts an alphabet: the entry at a character's byte value is its 6-bit number, so "A" gives 0
// and "b" gives 27, and all other bytes give NotInAlphabet.
constexpr DecodeTable MakeDecodeTable(std::string_view alphabet)
{
    DecodeTable table {};
    table.fill(NotInAlphabet);
    for (size_t i = 0; i < alphabet.size(); ++i) {
        table[static_cast<unsigned char>(alphabet[i])] = static_cast<int8_t>(i);
    }
    return table;
}

constexpr DecodeTable StandardTable = MakeDecodeTable(StandardAlphabet);
constexpr DecodeTable UrlSafeTable = MakeDecodeTable(UrlSafeAlphabet);

std::string EncodeWith(std::span<const uint8_t> bytes, std::string_view alphabet, bool pad)
{
    std::string out;
    // Four characters for each started group of three bytes: 4 bytes reserve 8.
    out.reserve((bytes.size() + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        const uint32_t group = (uint32_t(bytes[i]) << 16) | (uint32_t(bytes[i + 1]) << 8) | bytes[i + 2];
        out.push_back(alphabet[(group >> 18) & 0x3F]);
        out.push_back(alphabet[(group >> 12) & 0x3F]);
        out.push_back(alphabet[(group >> 6) & 0x3F]);
        out.push_back(alphabet[group & 0x3F]);
    }
    const size_t rest = bytes.size() - i;
    if (rest == 0) {
        return out;
    }
    // One or two bytes are left. They fill the group from the top and the missing bits are zero,
    // so the single byte 0x4D gives "TQ", or "TQ==" with padding.
    const uint32_t group = (uint32_t(bytes[i]) << 16) | (rest == 2 ? uint32_t(bytes[i + 1]) << 8 : 0);
    out.push_back(alphabet[(group >> 18) & 0x3F]);
    out.push_back(alphabet[(group >> 12) & 0x3F]);
    if (rest == 2) {
        out.push_back(alphabet[(group >> 6) & 0x3F]);
    }
    if (pad) {
        out.append(3 - rest, '=');
    }
    return out;
}

// `text` holds no padding here.
std::vector<uint8_t> DecodeWith(std::string_view text, const DecodeTable& table)
{
    // A single leftover character carries 6 bits, too few for a byte; two leftover characters
    // yield one byte and three yield two.
    if (text.size() % 4 == 1) {
        throw CodecError("Base64: truncated input");
    }
    std::vector<uint8_t> out;
    out.reserve(text.size() / 4 * 3 + 2);
    uint32_t group = 0;
    int bits = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        // Where char is signed, a byte from 0x80 up would be a negative index without the cast.
        const int8_t value = table[static_cast<unsigned char>(text[i])];
        if (value == NotInAlphabet) {
            throw CodecError("Base64: invalid character at offset " + std::to_string(i));
        }
        group = (group << 6) | uint32_t(value);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<uint8_t>(group >> bits));
            // Drops the bits just written, so that after the loop group holds nothing but the
            // leftover ones.
            group &= (1u << bits) - 1;
        }
    }
    // Without this check "TR" would decode to the same byte 0x4D as "TQ".
    if (group != 0) {
        throw CodecError("Base64: non-zero bits after the last byte");
    }
    return out;
}

} // namespace

std::string Encode(std::span<const uint8_t> bytes)
{
    return EncodeWith(bytes, StandardAlphabet, true);
}

std::vector<uint8_t> Decode(std::string_view text)
{
    if (text.size() % 4 != 0) {
        throw CodecError("Base64: length is not a multiple of 4");
    }
    size_t padding = 0;
    // The length is a multiple of 4 here, so taking off up to two characters leaves a remainder of
    // 0, 3 or 2, never the 1 that DecodeWith refuses.
    while (padding < 2 && padding < text.size() && text[text.size() - 1 - padding] == '=') {
        ++padding;
    }
    // Any "=" left over (a third one, or one inside) fails as a character outside the alphabet.
    return DecodeWith(text.substr(0, text.size() - padding), StandardTable);
}

std::string EncodeUrlSafe(std::span<const uint8_t> bytes)
{
    return EncodeWith(bytes, UrlSafeAlphabet, false);
}

std::vector<uint8_t> DecodeUrlSafe(std::string_view text)
{
    return DecodeWith(text, UrlSafeTable);
}

} // namespace engine::serial::Base64
