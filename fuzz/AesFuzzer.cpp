// AES-256-CBC: the first 32 bytes are the key, the next 16 the IV, the rest the cipher text.
// What decrypts encrypts back to the same cipher text, and the rest as plain text round-trips.

#include "FuzzInput.h"

#include "engine/serial/Aes256Cbc.h"
#include "engine/serial/CodecError.h"

namespace Aes = engine::serial::Aes256Cbc;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < Aes::KeySize + Aes::IvSize)
        return 0;
    std::span<const uint8_t> key = fuzz::Bytes(data, Aes::KeySize);
    std::span<const uint8_t> iv = fuzz::Bytes(data + Aes::KeySize, Aes::IvSize);
    std::span<const uint8_t> rest = fuzz::Bytes(data + Aes::KeySize + Aes::IvSize, size - Aes::KeySize - Aes::IvSize);
    std::vector<uint8_t> restCopy(rest.begin(), rest.end());
    try {
        std::vector<uint8_t> plain = Aes::Decrypt(key, iv, rest);
        fuzz::Require(Aes::Encrypt(key, iv, plain) == restCopy, "decryption inverts encryption");
    } catch (const engine::serial::CodecError&) {
    }
    fuzz::Require(Aes::Decrypt(key, iv, Aes::Encrypt(key, iv, rest)) == restCopy, "plain text round-trips");
    return 0;
}
