/*
 * Turns a password into a salted PBKDF2 hash and checks a later attempt by deriving again with the
 * stored salt. Both paths go through the same derivation, so changing the iteration count or
 * output length makes stored hashes stop matching.
 */
#include "PasswordHash.h"

#include "engine/serial/SecureRandom.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <stdexcept>

namespace devserver {
namespace {

std::vector<uint8_t> Derive(std::string_view password, const std::vector<uint8_t>& salt)
{
    std::vector<uint8_t> hash(32);
    if (PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()), salt.data(),
            static_cast<int>(salt.size()), PasswordHash::Iterations, EVP_sha256(), static_cast<int>(hash.size()),
            hash.data())
        != 1)
        throw std::runtime_error("the password could not be hashed");
    return hash;
}

} // namespace

PasswordHash PasswordHash::Make(std::string_view password)
{
    PasswordHash made;
    // A fresh salt gives two users with the same password different hashes.
    made.salt = engine::serial::SecureRandom::Bytes(16);
    made.hash = Derive(password, made.salt);
    return made;
}

bool PasswordHash::Matches(std::string_view password) const
{
    // CRYPTO_memcmp reads hash.size() bytes from both buffers, so the length must equal the 32
    // derived ones.
    if (salt.empty() || hash.size() != 32)
        return false;
    std::vector<uint8_t> candidate = Derive(password, salt);
    return CRYPTO_memcmp(candidate.data(), hash.data(), hash.size()) == 0;
}

} // namespace devserver
