#pragma once

#include <stdexcept>

namespace ostrel {

// Authoring input that cannot become a scenario: a malformed sheet or cell.
class ScenarioImportError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace ostrel
