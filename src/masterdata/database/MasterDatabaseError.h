#pragma once

#include <stdexcept>
#include <string>

namespace ostrel {

// A master-data file whose header or segment layout is unusable.
class MasterDatabaseError : public std::runtime_error {
public:
    explicit MasterDatabaseError(const std::string& message) : std::runtime_error(message) { }
};

} // namespace ostrel
