#pragma once

#include <stdexcept>
#include <string>

namespace ostrel {

// The exact look-up of a unique key found no row.
class KeyNotFoundError : public std::runtime_error {
public:
    explicit KeyNotFoundError(const std::string& message) : std::runtime_error(message) { }
};

} // namespace ostrel
