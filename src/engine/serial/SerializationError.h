#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>

namespace engine::serial {

// Every MessagePack read or write failure: malformed or truncated input, a wrong type, an
// integer that does not fit, nesting past the depth budget, a bad LZ4 form.
class SerializationError : public std::runtime_error {
public:
    explicit SerializationError(const std::string& message);
    // Appends " at offset N" so a failure can be found in the input.
    SerializationError(const std::string& message, size_t offset);
};

} // namespace engine::serial
