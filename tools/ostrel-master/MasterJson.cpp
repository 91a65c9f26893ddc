/*
 * Converts between a JSON document of named tables and the typed rows of the master database.
 * Parse builds the document, ToBuilder checks tables, rows and fields and makes rows of them, and
 * FromDatabase writes chosen tables back as JSON. In both directions a row passes through
 * MessagePack and the record's own serialization code, so no field is copied by hand here. Parse
 * and the field checks share one convention: a binary value holds the digits of an integer beyond
 * 64 bits. Faults found on the way in are thrown as MasterJsonError, at the first one met.
 */
#include "MasterJson.h"

#include "engine/serial/Reader.h"
#include "engine/serial/SerializationError.h"
#include "engine/serial/Serializer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

namespace ostrel {
namespace {

using nlohmann::json;

// Where a value lies in the document, as the person who wrote it names things.
std::string Describe(size_t depth, const std::string& key)
{
    // Depth counts containers from the outside: 0 is the document, 1 a table's array of rows, 2 a
    // row. A key at depth 0 therefore names a table and at depth 2 a field, while deeper ones are
    // plain keys.
    return (depth == 0 ? "table \"" : depth == 2 ? "field \"" : "key \"") + key + "\"";
}
std::string Describe(size_t depth, size_t index)
{
    return (depth == 1 ? "row " : "element ") + std::to_string(index);
}

// Builds the document while it is read, refusing a key given twice in one object. An
// integer too large for any integer type is kept as its text in a binary value, which JSON
// text cannot otherwise produce, so that an integer field can name what was written.
class DocumentReader : public nlohmann::json_sax<json> {
public:
    explicit DocumentReader(json& root) : _root(root) { }

    bool null() override { return Put(nullptr); }
    bool boolean(bool value) override { return Put(value); }
    bool number_integer(number_integer_t value) override { return Put(value); }
    bool number_unsigned(number_unsigned_t value) override { return Put(value); }
    bool number_float(number_float_t value, const string_t& text) override
    {
        // The parser also reports an integer too large for 64 bits here, along with its source
        // text. Having no point or exponent tells it apart: 99999999999999999999 is kept as
        // digits, while 2.5 and 1e30 stay doubles.
        if (text.find_first_of(".eE") == std::string::npos) {
            return Put(json::binary(std::vector<uint8_t>(text.begin(), text.end())));
        }
        return Put(value);
    }
    bool string(string_t& value) override { return Put(std::move(value)); }
    bool binary(binary_t& value) override { return Put(json::binary(std::move(value))); }
    bool start_object(size_t) override { return Open(json::object()); }
    bool key(string_t& key) override
    {
        // Earlier members are already in the container, so a repeated key is found before its
        // value is read. A second "id" in the third row of "bgm" is reported as: table "bgm" row
        // 2: field "id" appears twice.
        if (_open.back().container->contains(key)) {
            const std::string where = Where();
            throw MasterJsonError(
                where + (where.empty() ? "" : ": ") + Describe(_open.size() - 1, key) + " appears twice");
        }
        _open.back().key = std::move(key);
        return true;
    }
    bool end_object() override
    {
        _open.pop_back();
        return true;
    }
    bool start_array(size_t) override { return Open(json::array()); }
    bool end_array() override
    {
        _open.pop_back();
        return true;
    }
    bool parse_error(size_t, const std::string&, const nlohmann::json::exception& error) override
    {
        // Without the library's own prefix: "[json.exception.parse_error.101] parse error at
        // line 1, column 2: ..." says "line 1, column 2: ...".
        std::string message = error.what();
        // The longer marker is tried first, because "] " occurs in those messages as well and
        // would leave "parse error at" standing. Other kinds of error fall through to the short
        // one.
        for (std::string_view prefix : {"] parse error at ", "] "}) {
            if (const size_t at = message.find(prefix); message.starts_with("[") && at != std::string::npos) {
                message.erase(0, at + prefix.size());
                break;
            }
        }
        throw MasterJsonError(message);
    }

private:
    struct OpenContainer {
        json* container;
        std::string key; // the key being read, in an object
    };

    // Places the value in the innermost open container.
    json& Place(json value)
    {
        if (_open.empty()) {
            _root = std::move(value);
            return _root;
        }
        json& container = *_open.back().container;
        if (container.is_array()) {
            container.push_back(std::move(value));
            return container.back();
        }
        // The key stays in the entry after use, since Where reads it for as long as the value
        // placed here is itself an open container.
        return container[_open.back().key] = std::move(value);
    }
    bool Put(json value)
    {
        Place(std::move(value));
        return true;
    }
    // An open container stays the last element of its own container until it closes, so
    // the pointer to it holds.
    bool Open(json container)
    {
        // Place runs before the new entry is pushed, so the value lands in the container that was
        // innermost until now.
        _open.push_back({&Place(std::move(container)), {}});
        return true;
    }

    // The path to the innermost open container, such as `table "bgm" row 2`.
    std::string Where() const
    {
        std::string where;
        // Stops before the innermost container, which is where the path ends. In an array the
        // element being read is the last one, so its index is the size less one.
        for (size_t depth = 0; depth + 1 < _open.size(); ++depth) {
            const json& container = *_open[depth].container;
            where += (where.empty() ? "" : " ")
                + (container.is_array() ? Describe(depth, container.size() - 1) : Describe(depth, _open[depth].key));
        }
        return where;
    }

    json& _root;
    std::vector<OpenContainer> _open;
};

// The value as the document wrote it, short enough for one line.
std::string Written(const json& value)
{
    // The bytes are the digits as they stood in the document, so they are returned without quotes
    // or cutting.
    if (value.is_binary()) {
        return std::string(value.get_binary().begin(), value.get_binary().end());
    }
    if (value.is_object()) {
        return "an object";
    }
    if (value.is_array()) {
        return "an array";
    }
    std::string text = value.dump();
    constexpr size_t Longest = 40;
    if (text.size() > Longest) {
        size_t cut = Longest;
        // Bytes of the form 10xxxxxx continue a UTF-8 character, so the cut moves back to the
        // start of one. If a three-byte character begins at byte 39, byte 40 is a continuation and
        // the cut becomes 39, dropping the whole character.
        while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) {
            --cut;
        }
        text = text.substr(0, cut) + "...";
    }
    return text;
}

// The number a numeric value holds; for an integer written beyond 64 bits, the nearest double.
std::optional<double> Number(const json& value)
{
    // Digits beyond the range of a double give infinity here, which the float check then refuses.
    if (value.is_binary()) {
        return std::strtod(Written(value).c_str(), nullptr);
    }
    if (value.is_number()) {
        return value.get<double>();
    }
    return std::nullopt;
}

// The value a field of type T holds, checked; throws the fault, worded for the field.
template <class T> json FieldValue(const json& value)
{
    auto wrong = [&](const std::string& expected) {
        return MasterJsonError("expected " + expected + ", found " + Written(value));
    };
    if constexpr (std::is_same_v<T, int32_t>) {
        // Binary values pass this test so that an oversized integer is reported as not fitting,
        // rather than as no integer. A number such as 5.0 is stored as a float and is refused.
        if (!value.is_number_integer() && !value.is_binary()) {
            throw wrong("an integer");
        }
        constexpr auto low = std::numeric_limits<int32_t>::min();
        constexpr auto high = std::numeric_limits<int32_t>::max();
        // Unsigned values are tested first because is_number_integer is true for them too. Read as
        // int64_t, 18446744073709551615 would become -1 and seem to fit.
        const bool fits = value.is_number_unsigned() ? value.get<uint64_t>() <= uint64_t(high)
            : value.is_number_integer()              ? value.get<int64_t>() >= low && value.get<int64_t>() <= high
                                                     : false;
        if (!fits) {
            throw MasterJsonError(Written(value) + " does not fit a 32-bit integer (" + std::to_string(low) + " to "
                + std::to_string(high) + ")");
        }
        return value;
    } else if constexpr (std::is_same_v<T, float>) {
        const std::optional<double> number = Number(value);
        if (!number) {
            throw wrong("a number");
        }
        // The reader narrows a larger number to infinity, which no dump can write back.
        if (!std::isfinite(*number) || std::abs(*number) > std::numeric_limits<float>::max()) {
            throw MasterJsonError(Written(value) + " does not fit a 32-bit float");
        }
        // Returns the number as a double, which also replaces a binary value by a real number
        // before the row is encoded.
        return *number;
    } else if constexpr (std::is_same_v<T, bool>) {
        if (!value.is_boolean()) {
            throw wrong("true or false");
        }
        return value;
    } else if constexpr (std::is_same_v<T, std::optional<std::string>>) {
        if (!value.is_string() && !value.is_null()) {
            throw wrong("a string or null");
        }
        return value;
    } else {
        // The condition depends on T, so it fails only when a row with some other field type is
        // compiled.
        static_assert(std::is_same_v<T, void>, "a field type the JSON form does not know");
    }
}

// Copies the fields it knows into a new object, checking each, then refuses leftover keys, and
// only then decodes the row. The index counts from 0, in messages as well as in the thrown place.
template <class Row> Row RowFromJson(std::string_view table, size_t index, const json& value)
{
    const std::string where = "table \"" + std::string(table) + "\" row " + std::to_string(index);
    const auto rowFault = [&](const std::string& what) {
        return MasterJsonError(where + ": " + what, {std::string(table), index, std::nullopt}, what);
    };
    if (!value.is_object()) {
        throw rowFault("a row must be an object, found " + Written(value));
    }
    json checked = json::object();
    size_t known = 0;
    std::apply(
        [&](const auto&... field) {
            auto check = [&](const auto& field) {
                using Member = typename std::remove_cvref_t<decltype(field)>::MemberType;
                const auto entry = value.find(field.name);
                if (entry == value.end()) {
                    // A missing field is no fault at this point: it is simply absent from the
                    // checked object, and the record's own reader deals with that.
                    return;
                }
                ++known;
                try {
                    checked[std::string(field.name)] = FieldValue<Member>(*entry);
                } catch (const MasterJsonError& error) {
                    // The inner error knows only the value, so the location is added here. The
                    // bare wording is passed on separately as the fault.
                    throw MasterJsonError(where + ": field \"" + std::string(field.name) + "\": " + error.what(),
                        {std::string(table), index, std::string(field.name)}, error.what());
                }
            };
            (check(field), ...);
        },
        Row::SerialFields());
    // Keys are unique, so equal counts mean that every key was a known field. With fields "id" and
    // "name", a row holding "id" and "nmae" has 1 known of 2, and the search below finds the key
    // that was not copied.
    if (known != value.size()) {
        for (const auto& [key, field] : value.items()) {
            if (!checked.contains(key)) {
                throw MasterJsonError(where + ": unknown field \"" + key + "\"", {std::string(table), index, key},
                    "is no field of the table");
            }
        }
    }
    // Every value fits its field now; the record's own reader makes the row.
    std::vector<uint8_t> bytes = json::to_msgpack(checked);
    // The decoder can still refuse the row as a whole; its error is turned into one that names the
    // table and row but no field.
    try {
        engine::serial::Reader reader(bytes);
        return engine::serial::Formatter<Row>::Deserialize(reader, engine::serial::Options {});
    } catch (const engine::serial::SerializationError& error) {
        throw rowFault(error.what());
    }
}

// Serializes each row and decodes the bytes as JSON; the ordered type keeps the fields in the
// order in which the serializer wrote them.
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

// The message is the full sentence, location included, while place and fault carry the same
// information in separate pieces.
MasterJsonError::MasterJsonError(const std::string& message, Place place, std::string fault)
    : std::runtime_error(message), _place(std::move(place)), _fault(std::move(fault))
{
}

json MasterJson::Parse(std::span<const uint8_t> text)
{
    json document;
    DocumentReader reader(document);
    // The result needs no check, because the reader's parse_error throws instead of returning
    // false.
    json::sax_parse(text.begin(), text.end(), &reader);
    return document;
}

DatabaseBuilder MasterJson::ToBuilder(const json& document)
{
    if (!document.is_object()) {
        throw MasterJsonError("the document must be an object from table name to rows, found " + Written(document));
    }
    // Goes through all tables before any row is converted, so an unknown table name is reported
    // ahead of a fault in a row. It also ensures that the loop below finds arrays.
    for (const auto& [name, rows] : document.items()) {
        if (MemoryDatabase::GetMetaDatabase().GetTableInfo(name) == nullptr) {
            throw MasterJsonError("unknown table \"" + name + "\"");
        }
        if (!rows.is_array()) {
            throw MasterJsonError("table \"" + name + "\" must be an array of rows, found " + Written(rows));
        }
    }
    DatabaseBuilder builder;
    // Visits the tables in the order of the list, not of the document. A table the document leaves
    // out is skipped, whereas one given as an empty array still reaches Append, with no rows.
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
    const MemoryDatabase& database, const std::set<std::string, std::less<>>& tables)
{
    nlohmann::ordered_json document = nlohmann::ordered_json::object();
    // The list decides the order of the output, not the set. A name in the set that matches no
    // table has no effect, and a chosen table without rows appears as an empty array.
    MasterTableList::ForEach([&]<class Table>() {
        if (tables.contains(Table::Name)) {
            document[std::string(Table::Name)] = TableToJson(database.Get<Table>());
        }
    });
    return document;
}

} // namespace ostrel
