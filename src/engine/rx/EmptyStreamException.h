#pragma once

#include <stdexcept>

namespace engine {

// A stream ended before giving the value that was asked of it.
class EmptyStreamException : public std::runtime_error {
public:
    EmptyStreamException() : std::runtime_error("the stream completed without a value") { }
};

} // namespace engine
