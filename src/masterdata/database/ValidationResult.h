#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace ostrel {

struct ValidationFailure {
    std::string_view type; // the record type's full name, "Ostrel.MasterStory"
    std::string message;
    std::shared_ptr<const void> row; // keeps the offending row's table alive
};

// The findings of MemoryDatabase::Validate; empty when the data is consistent.
class ValidationResult {
public:
    void Add(std::string_view type, std::string message, std::shared_ptr<const void> row)
    {
        _failures.push_back({type, std::move(message), std::move(row)});
    }
    bool IsValid() const { return _failures.empty(); }
    const std::vector<ValidationFailure>& Failures() const { return _failures; }

private:
    std::vector<ValidationFailure> _failures;
};

} // namespace ostrel
