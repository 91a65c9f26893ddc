/*
 * Makes a GUID from 16 random bytes, of which 122 bits stay random after the version and variant
 * are set.
 */
#include "engine/serial/Guid.h"

#include "engine/serial/SecureRandom.h"

#include <array>

namespace engine::serial::Guid {

std::string NewGuid()
{
    std::array<uint8_t, 16> bytes {};
    SecureRandom::Fill(bytes);
    // Only the upper half of byte 6 and the top two bits of byte 8 are replaced: 0xAB becomes
    // 0x4B, and 0xFF becomes 0xBF.
    bytes[6] = static_cast<uint8_t>((bytes[6] & 0x0F) | 0x40);
    bytes[8] = static_cast<uint8_t>((bytes[8] & 0x3F) | 0x80);
    constexpr char Hex[] = "0123456789abcdef";
    std::string text;
    text.reserve(36);
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) {
            text.push_back('-');
        }
        text.push_back(Hex[bytes[i] >> 4]);
        text.push_back(Hex[bytes[i] & 0x0F]);
    }
    return text;
}

} // namespace engine::serial::Guid
