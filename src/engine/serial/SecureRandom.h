#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

// Cryptographically secure random values from the system generator; throws CodecError when
// the generator cannot deliver.
namespace engine::serial::SecureRandom {

std::vector<uint8_t> Bytes(size_t count);
void Fill(std::span<uint8_t> out);

// Uniform in [0, bound) without modulo bias; bound must be above 0.
uint32_t Uniform(uint32_t bound);

} // namespace engine::serial::SecureRandom
