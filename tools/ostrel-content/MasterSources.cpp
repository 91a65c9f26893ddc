/*
 * Turns a directory of JSON tables into one merged document, the master-data file built from it
 * and a database read back from that file. Load takes the files in sorted order and checks each
 * one's name, outer shape, rows and unique keys before adding it to the document; the file and
 * database are built once, at the end. The accessors then serve the stored results, and the static
 * readers give a plain default where a field is absent or of another type.
 */
#include "MasterSources.h"

#include "ostrel-master/MasterJson.h"

#include "engine/io/ReadWholeFile.h"

#include <algorithm>
#include <set>
#include <stdexcept>

namespace ostrel::content {
namespace {

// 64 MiB, the limit handed to ReadWholeFile for each table.
constexpr size_t MaxFileBytes = size_t(64) << 20;

std::string TableNames()
{
    std::string names;
    MasterTableList::ForEach([&]<class Table>() { names += (names.empty() ? "" : ", ") + std::string(Table::Name); });
    return names;
}

// What a missing field reads as, so that duplicates of a default are found too.
nlohmann::json KeyOf(const nlohmann::json& row, std::string_view field)
{
    // A row that is no object takes the same path as a missing field: both compare equal to end()
    // and read as null.
    const auto value = row.is_object() ? row.find(std::string(field)) : row.end();
    return value == row.end() ? nlohmann::json() : *value;
}

} // namespace

MasterSources MasterSources::Load(const std::filesystem::path& directory)
{
    MasterSources sources;
    std::vector<std::filesystem::path> files;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(directory, error)) {
        if (entry.path().extension() == ".json")
            files.push_back(entry.path());
    }
    if (error)
        throw ContentError(directory, "cannot list the master rows: " + error.message());
    // A directory is listed in no fixed order; sorting makes the recipe, and which fault is met
    // first, independent of it.
    std::sort(files.begin(), files.end());
    for (const std::filesystem::path& path : files) {
        // The file name without its extension is the table name, and the same text must be the
        // single key inside: "story.json" needs "story".
        const std::string table = path.stem().string();
        const MetaTable* meta = MemoryDatabase::GetMetaDatabase().GetTableInfo(table);
        if (!meta)
            throw ContentError(path, "\"" + table + "\" names no master table (" + TableNames() + ")");
        const std::vector<uint8_t> text = engine::ReadWholeFile(path, MaxFileBytes);
        nlohmann::json document;
        try {
            document = MasterJson::Parse(text);
        } catch (const MasterJsonError& fault) {
            throw ContentError(path, fault.what());
        }
        if (!document.is_object() || document.size() != 1 || !document.contains(table))
            throw ContentError(path, "the file must hold one object with the single key \"" + table + "\"");
        try {
            // Called for its checks alone, the builder being dropped. Building this file by itself
            // lets a fault be reported at its path and row, which the merged build below can't do.
            MasterJson::ToBuilder(document);
        } catch (const MasterJsonError& fault) {
            if (const auto& where = fault.Where()) {
                if (where->field)
                    throw ContentError(path, where->row + 1, *where->field, fault.Fault());
                throw ContentError(path, where->row + 1, fault.Fault());
            }
            throw ContentError(path, fault.what());
        }
        // Must come before the unique-key check, since Fault finds the path here and PathOf throws
        // for a table without one.
        sources._paths.emplace(table, path);
        // The raw text goes in, so even a change of spacing changes the recipe.
        sources._recipe += table + "\n" + std::string(text.begin(), text.end()) + "\n";
        const nlohmann::json& rows = document[table];
        for (const MetaIndex& index : meta->indexes) {
            if (!index.isUnique)
                continue;
            std::map<std::string, size_t> seen;
            for (size_t i = 0; i < rows.size(); ++i) {
                std::string key;
                // dump() keeps the quotes of strings, so the key of "a" and "b" is "a","b", and
                // neighbouring values cannot run together; the number 1 also stays apart from the
                // text "1".
                for (std::string_view property : index.keyProperties)
                    key += KeyOf(rows[i], property).dump() + ",";
                // emplace keeps the first row that had the key. If rows 0 and 4 share one, the
                // fault is placed at row 5 and says it repeats row 1.
                const auto [at, added] = seen.emplace(key, i);
                if (!added) {
                    throw sources.Fault(table, i, index.keyProperties.front(),
                        "repeats the " + std::string(index.keyProperties.front()) + " of row "
                            + std::to_string(at->second + 1));
                }
            }
        }
        sources._document[table] = rows;
    }
    // A table without a file is reported under the file it would have.
    MasterTableList::ForEach([&]<class Table>() {
        // emplace leaves the path of a table that was loaded as it is.
        sources._paths.emplace(std::string(Table::Name), directory / (std::string(Table::Name) + ".json"));
    });
    try {
        sources._file = MasterJson::ToBuilder(sources._document).Build();
        sources._database = std::make_shared<const MemoryDatabase>(sources._file);
    } catch (const std::exception& fault) {
        // Every file has passed on its own by now, so a failure here is reported against the whole
        // directory.
        throw ContentError(directory, fault.what());
    }
    return sources;
}

const nlohmann::json& MasterSources::Rows(std::string_view table) const
{
    // Static because a reference is returned, which has to outlive the call.
    static const nlohmann::json none = nlohmann::json::array();
    const auto rows = _document.find(std::string(table));
    return rows == _document.end() ? none : *rows;
}

const std::filesystem::path& MasterSources::PathOf(std::string_view table) const
{
    const auto path = _paths.find(table);
    if (path == _paths.end())
        throw std::logic_error("no master table is named " + std::string(table));
    return path->second;
}

ContentError MasterSources::Fault(
    std::string_view table, size_t row, std::string_view field, const std::string& fault) const
{
    return ContentError(PathOf(table), row + 1, std::string(field), fault);
}

ContentError MasterSources::Fault(std::string_view table, const std::string& fault) const
{
    return ContentError(PathOf(table), fault);
}

int32_t MasterSources::Int(const nlohmann::json& row, std::string_view field)
{
    const nlohmann::json value = KeyOf(row, field);
    // A fraction such as 1.5 is not an integer to the JSON library and reads as 0, as text and
    // null do.
    return value.is_number_integer() ? value.get<int32_t>() : 0;
}

std::string MasterSources::Text(const nlohmann::json& row, std::string_view field)
{
    const nlohmann::json value = KeyOf(row, field);
    return value.is_string() ? value.get<std::string>() : std::string();
}

bool MasterSources::Flag(const nlohmann::json& row, std::string_view field)
{
    const nlohmann::json value = KeyOf(row, field);
    return value.is_boolean() && value.get<bool>();
}

float MasterSources::Number(const nlohmann::json& row, std::string_view field)
{
    const nlohmann::json value = KeyOf(row, field);
    // Whole numbers are accepted too: 2 reads as 2.0.
    return value.is_number() ? value.get<float>() : 0.0f;
}

} // namespace ostrel::content
