#pragma once

#include <string>

namespace engine::serial::Guid {

// A random (version 4, RFC 4122 variant) GUID as 36 characters: lower-case hexadecimal in
// groups of 8, 4, 4, 4 and 12 joined by "-".
std::string NewGuid();

} // namespace engine::serial::Guid
