#pragma once

#include "masterdata/database/DatabaseBuilder.h"
#include "masterdata/database/MemoryDatabase.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <set>
#include <span>
#include <stdexcept>
#include <string>

namespace ostrel {

// A fault in a rows document, worded for the person who wrote it.
class MasterJsonError : public std::runtime_error {
public:
    // The row a fault lies in, counted from 0, and the field when it is one field's value.
    struct Place {
        std::string table;
        size_t row = 0;
        std::optional<std::string> field;
    };

    using std::runtime_error::runtime_error;
    // A fault in one row: the message names the place, the fault is only what is wrong there.
    MasterJsonError(const std::string& message, Place place, std::string fault);

    const std::optional<Place>& Where() const { return _place; }
    const std::string& Fault() const { return _fault; }

private:
    std::optional<Place> _place;
    std::string _fault;
};

// Master rows as JSON: an object from table name to an array of rows, each row an object
// keyed by the record's wire names.
class MasterJson {
public:
    // The document in the text. A syntax error names its line and column; a key given twice
    // in one object is an error, not "the last one wins".
    static nlohmann::json Parse(std::span<const uint8_t> text);

    // Appends every table the document names, an empty array included, and no other. Unknown
    // tables and fields are errors, so a misspelt key is not silently dropped, and a value its
    // field cannot hold names the table, the row, the field and what the field takes.
    static DatabaseBuilder ToBuilder(const nlohmann::json& document);

    // The named tables in file order; the rest are left out, so that building the result
    // gives back a file with the same tables.
    static nlohmann::ordered_json FromDatabase(
        const MemoryDatabase& database, const std::set<std::string, std::less<>>& tables);
};

} // namespace ostrel
