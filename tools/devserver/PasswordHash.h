#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace devserver {

// Passwords are kept as PBKDF2-HMAC-SHA256 of the password under a random salt, never in clear.
struct PasswordHash {
    static constexpr int Iterations = 100000;

    std::vector<uint8_t> salt;
    std::vector<uint8_t> hash;

    static PasswordHash Make(std::string_view password);
    // Compares in constant time.
    bool Matches(std::string_view password) const;
};

} // namespace devserver
