#pragma once

#include "ContentError.h"

#include "masterdata/database/MemoryDatabase.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace ostrel::content {

// The master rows of the content: one file per table under master/, "story.json" holding
// {"story": [rows]}, each file a document that ostrel-master builds on its own. Loading builds
// the master-data file and reads it back as the database the checks and the scenario import
// look rows up in.
class MasterSources {
public:
    static MasterSources Load(const std::filesystem::path& directory);

    const MemoryDatabase& Database() const { return *_database; }
    const std::vector<uint8_t>& File() const { return _file; }
    // Everything the master-data file is made from, for telling whether it changed.
    const std::string& Recipe() const { return _recipe; }

    // The rows of a table as written, in file order; an empty array for a table without a file.
    const nlohmann::json& Rows(std::string_view table) const;
    const std::filesystem::path& PathOf(std::string_view table) const;
    // A fault of row i (from 0) of the table, in its field.
    ContentError Fault(std::string_view table, size_t row, std::string_view field, const std::string& fault) const;
    ContentError Fault(std::string_view table, const std::string& fault) const;

    // A row's field as written, or the value a missing field reads as.
    static int32_t Int(const nlohmann::json& row, std::string_view field);
    static std::string Text(const nlohmann::json& row, std::string_view field);
    static bool Flag(const nlohmann::json& row, std::string_view field);
    static float Number(const nlohmann::json& row, std::string_view field);

private:
    nlohmann::json _document = nlohmann::json::object();
    std::map<std::string, std::filesystem::path, std::less<>> _paths;
    std::vector<uint8_t> _file;
    std::shared_ptr<const MemoryDatabase> _database;
    std::string _recipe;
};

} // namespace ostrel::content
