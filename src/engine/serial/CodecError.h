#pragma once

#include <stdexcept>

namespace engine::serial {

// Failure of a text, crypto or image codec: malformed input, wrong key size, library error.
class CodecError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace engine::serial
