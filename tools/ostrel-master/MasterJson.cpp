#include "MasterJson.h"

#include "engine/serial/Reader.h"
#include "engine/serial/SerializationError.h"
#include "engine/serial/Serializer.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <type_traits>
#include <vector>

namespace ostrel {
namespace {

template <class Row> std::vector<std::string_view> FieldNames()
{
    std::vector<std::string_view> names;
    std::apply([&](const auto&... field) { (names.push_back(field.name), ...); }, Row::SerialFields());
    return names;
}

template <class Row> Row RowFromJson(std::string_view table, size_t index, const nlohmann::json& value)
{
    std::string where = "table \"" + std::string(table) + "\" row " + std::to_string(index);
    if (!value.is_object()) {
        throw MasterJsonError(where + ": a row must be an object");
    }
    std::vector<std::string_view> names = FieldNames<Row>();
    for (const auto& [key, field] : value.items()) {
        if (std::find(names.begin(), names.end(), key) == names.end()) {
            throw MasterJsonError(where + ": unknown field \"" + key + "\"");
        }
    }
    // The record's own reader decides what each field accepts.
    std::vector<uint8_t> bytes = nlohmann::json::to_msgpack(value);
    Row row;
    try {
        engine::serial::Reader reader(bytes);
        row = engine::serial::Formatter<Row>::Deserialize(reader, engine::serial::Options {});
    } catch (const engine::serial::SerializationError& error) {
        throw MasterJsonError(where + ": " + error.what());
    }
    // A float field narrows to 32 bits, where a number past the range becomes infinity: a value
    // no dump can write back.
    std::apply(
        [&](const auto&... field) {
            (
                [&] {
                    if constexpr (std::is_same_v<std::remove_cvref_t<decltype(row.*(field.member))>, float>) {
                        if (std::isinf(row.*(field.member))) {
                            throw MasterJsonError(where + ": field \"" + std::string(field.name) + "\": "
                                + value[std::string(field.name)].dump() + " is beyond the range of a 32-bit float");
                        }
                    }
                }(),
                ...);
        },
        Row::SerialFields());
    return row;
}

template <class Table> nlohmann::ordered_json TableToJson(const Table& table)
{
    nlohmann::ordered_json rows = nlohmann::ordered_json::array();
    for (const auto& row : table.All()) {
        rows.push_back(nlohmann::ordered_json::from_msgpack(
            engine::serial::Serializer::Serialize(row, engine::serial::Options {})));
    }
    return rows;
}

} // namespace

DatabaseBuilder MasterJson::ToBuilder(const nlohmann::json& document)
{
    if (!document.is_object()) {
        throw MasterJsonError("the document must be an object from table name to rows");
    }
    for (const auto& [name, rows] : document.items()) {
        if (MemoryDatabase::GetMetaDatabase().GetTableInfo(name) == nullptr) {
            throw MasterJsonError("unknown table \"" + name + "\"");
        }
        if (!rows.is_array()) {
            throw MasterJsonError("table \"" + name + "\" must be an array of rows");
        }
    }
    DatabaseBuilder builder;
    MasterTableList::ForEach([&]<class Table>() {
        auto entry = document.find(Table::Name);
        if (entry == document.end()) {
            return;
        }
        std::vector<typename Table::Row> rows;
        for (size_t i = 0; i < entry->size(); ++i) {
            rows.push_back(RowFromJson<typename Table::Row>(Table::Name, i, (*entry)[i]));
        }
        builder.Append(rows);
    });
    return builder;
}

nlohmann::ordered_json MasterJson::FromDatabase(
    const MemoryDatabase& database, std::optional<std::string_view> tableName)
{
    if (tableName && MemoryDatabase::GetTable(database, *tableName) == nullptr) {
        throw MasterJsonError("no table is named \"" + std::string(*tableName) + "\"");
    }
    nlohmann::ordered_json document = nlohmann::ordered_json::object();
    MasterTableList::ForEach([&]<class Table>() {
        if (!tableName || *tableName == Table::Name) {
            document[std::string(Table::Name)] = TableToJson(database.Get<Table>());
        }
    });
    return document;
}

} // namespace ostrel
