#pragma once

#include "masterdata/database/DatabaseBuilder.h"
#include "masterdata/database/MemoryDatabase.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <stdexcept>
#include <string_view>

namespace ostrel {

// A fault in a rows document, worded for the person who wrote it.
class MasterJsonError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Master rows as JSON: an object from table name to an array of rows, each row an object
// keyed by the record's wire names.
class MasterJson {
public:
    // Appends every table the document names. Unknown tables and unknown fields are errors,
    // so a misspelt key is not silently dropped.
    static DatabaseBuilder ToBuilder(const nlohmann::json& document);

    // Every table in file order, or only the named one; throws MasterJsonError for a name
    // that is not a table.
    static nlohmann::ordered_json FromDatabase(
        const MemoryDatabase& database, std::optional<std::string_view> tableName = std::nullopt);
};

} // namespace ostrel
