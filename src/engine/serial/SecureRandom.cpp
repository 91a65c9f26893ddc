/*
 * Draws random bytes from OpenSSL's RAND_bytes. Bytes and Uniform both go through Fill, so a
 * generator failure leaves either of them as a CodecError.
 */
#include "engine/serial/SecureRandom.h"

#include "engine/serial/CodecError.h"

#include <openssl/rand.h>

#include <algorithm>
#include <climits>

namespace engine::serial::SecureRandom {

void Fill(std::span<uint8_t> out)
{
    // RAND_bytes takes an int length.
    while (!out.empty()) {
        const size_t chunk = std::min<size_t>(out.size(), INT_MAX);
        if (RAND_bytes(out.data(), static_cast<int>(chunk)) != 1) {
            throw CodecError("SecureRandom: the random generator failed");
        }
        out = out.subspan(chunk);
    }
}

std::vector<uint8_t> Bytes(size_t count)
{
    std::vector<uint8_t> bytes(count);
    Fill(bytes);
    return bytes;
}

uint32_t Uniform(uint32_t bound)
{
    if (bound == 0) {
        throw CodecError("SecureRandom: empty range");
    }
    // Values at or above the largest multiple of bound would favour the low results.
    const uint64_t range = uint64_t(UINT32_MAX) + 1;
    // The largest multiple of bound within 2^32. For bound 10 it is 4294967290, so the six values
    // from there up are drawn again. A power of two gives 2^32 itself, which needs the 64-bit
    // type.
    const uint64_t limit = range - range % bound;
    while (true) {
        uint32_t value = 0;
        Fill(std::span(reinterpret_cast<uint8_t*>(&value), sizeof value));
        if (value < limit) {
            return value % bound;
        }
    }
}

} // namespace engine::serial::SecureRandom
