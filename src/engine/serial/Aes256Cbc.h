#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

// AES-256 in CBC mode with PKCS7 padding. Throws CodecError on a key or IV of the wrong size,
// a cipher text that is empty or not whole blocks, and on bad padding (which is also what a
// wrong key or IV usually gives).
namespace engine::serial::Aes256Cbc {

constexpr size_t KeySize = 32;
constexpr size_t IvSize = 16;
constexpr size_t BlockSize = 16;

std::vector<uint8_t> Encrypt(
    std::span<const uint8_t> key, std::span<const uint8_t> iv, std::span<const uint8_t> plainText);
std::vector<uint8_t> Decrypt(
    std::span<const uint8_t> key, std::span<const uint8_t> iv, std::span<const uint8_t> cipherText);

} // namespace engine::serial::Aes256Cbc
