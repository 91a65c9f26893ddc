#pragma once

#include <string>
#include <string_view>

namespace engine::serial::Sha256 {

// The SHA-256 digest of the bytes as 64 lower-case hexadecimal digits.
std::string HexDigest(std::string_view bytes);

} // namespace engine::serial::Sha256
