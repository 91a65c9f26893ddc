#pragma once

#include "masterdata/database/ValidationResult.h"

#include <cstddef>
#include <string_view>

namespace ostrel {

// What every table answers without knowing its record type; MemoryDatabase::GetTable hands
// tables out through it.
class MasterTableBase {
public:
    virtual ~MasterTableBase() = default;
    virtual std::string_view TableName() const = 0;
    virtual size_t Count() const = 0;
    // Adds one failure for the second and every later row carrying a unique key's value.
    virtual void ValidateUnique(ValidationResult& result) const = 0;
};

} // namespace ostrel
