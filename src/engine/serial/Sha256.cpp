/*
 * Hashes a byte string in one OpenSSL call and spells the digest as hexadecimal text.
 */
#include "engine/serial/Sha256.h"

#include <openssl/sha.h>

#include <array>

namespace engine::serial::Sha256 {

std::string HexDigest(std::string_view bytes)
{
    std::array<unsigned char, SHA256_DIGEST_LENGTH> digest {};
    ::SHA256(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), digest.data());
    constexpr char Hex[] = "0123456789abcdef";
    std::string text;
    text.reserve(digest.size() * 2);
    for (unsigned char byte : digest) {
        // The high half goes first, so byte 0xA5 becomes "a5".
        text.push_back(Hex[byte >> 4]);
        text.push_back(Hex[byte & 0x0F]);
    }
    return text;
}

} // namespace engine::serial::Sha256
