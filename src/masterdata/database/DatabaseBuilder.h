#pragma once

#include "masterdata/database/MasterTableList.h"

#include "engine/serial/Formatters.h"
#include "engine/serial/Lz4.h"
#include "engine/serial/Options.h"
#include "engine/serial/Writer.h"

#include <cstdint>
#include <ostream>
#include <ranges>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace ostrel {

// Writes a master-data file: one Append per table (rows sorted by primary key and encoded at
// once), then Build or WriteToStream.
class DatabaseBuilder {
public:
    // The serializer's default options with LZ4 on, taken now.
    DatabaseBuilder();
    explicit DatabaseBuilder(const engine::serial::Options& options);

    static engine::serial::Options DefaultOptions();

    // Throws std::logic_error when the table was appended already, and passes on encoding
    // errors; either way the builder keeps what it held.
    template <std::ranges::input_range Range>
    requires MasterRow<std::ranges::range_value_t<Range>> DatabaseBuilder& Append(const Range& rows)
    {
        using Row = std::ranges::range_value_t<Range>;
        using Table = TableForRow<Row>;
        if constexpr (!std::is_lvalue_reference_v<std::ranges::range_reference_t<const Range>>) {
            // Rows made on the fly are kept while they are sorted and encoded.
            std::vector<Row> made;
            for (auto&& row : rows) {
                made.push_back(std::forward<decltype(row)>(row));
            }
            return Append(made);
        } else {
            RequireNew(Table::Name, Row::TypeName);
            std::vector<const Row*> pointers;
            for (const Row& row : rows) {
                pointers.push_back(&row);
            }
            AddSegment(Table::Name, EncodeRows(OrderByPrimaryKey<Table>(pointers)));
            return *this;
        }
    }

    // An absent source (null) writes nothing, so the table reads as empty and may still be
    // appended later; a table appended already fails as above.
    template <std::ranges::input_range Range>
    requires MasterRow<std::ranges::range_value_t<Range>> DatabaseBuilder& Append(const Range* rows)
    {
        using Row = std::ranges::range_value_t<Range>;
        if (!rows) {
            RequireNew(TableForRow<Row>::Name, Row::TypeName);
            return *this;
        }
        return Append(*rows);
    }

    std::vector<uint8_t> Build() const;
    // Header, then body; the stream is neither rewound nor closed.
    void WriteToStream(std::ostream& stream) const;

private:
    template <class Row> std::vector<uint8_t> EncodeRows(const std::vector<const Row*>& rows) const;

    void RequireNew(std::string_view tableName, std::string_view recordType) const;
    void AddSegment(std::string_view tableName, const std::vector<uint8_t>& segment);
    std::vector<uint8_t> HeaderBytes() const;

    engine::serial::Options _options;
    std::vector<std::pair<std::string, std::pair<int32_t, int32_t>>> _header;
    std::vector<uint8_t> _body;
};

// The rows as one array, compressed as one LZ4 block from the threshold size on. The segment
// is encoded apart from the body, so a row that fails to encode leaves the body untouched.
template <class Row> std::vector<uint8_t> DatabaseBuilder::EncodeRows(const std::vector<const Row*>& rows) const
{
    engine::serial::Options rowOptions = _options;
    rowOptions.lz4 = false;
    engine::serial::Writer plain;
    plain.WriteArrayHeader(static_cast<uint32_t>(rows.size()));
    for (const Row* row : rows) {
        engine::serial::Formatter<Row>::Serialize(plain, *row, rowOptions);
    }
    if (!_options.lz4 || plain.Size() < engine::serial::Lz4::CompressionThreshold) {
        return plain.TakeBuffer();
    }
    engine::serial::Writer compressed;
    engine::serial::Lz4::WriteBlock(compressed, plain.Data());
    return compressed.TakeBuffer();
}

} // namespace ostrel
