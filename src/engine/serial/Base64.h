#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// RFC 4648 Base64. Decoding is strict and throws CodecError: characters outside the alphabet,
// wrong padding, a length no encoder produces, or non-zero bits after the last byte.
namespace engine::serial::Base64 {

// Standard alphabet with "=" padding.
std::string Encode(std::span<const uint8_t> bytes);
std::vector<uint8_t> Decode(std::string_view text);

// URL-safe alphabet ("-" and "_"), no padding.
std::string EncodeUrlSafe(std::span<const uint8_t> bytes);
std::vector<uint8_t> DecodeUrlSafe(std::string_view text);

} // namespace engine::serial::Base64
