/*
 * Gathers encoded tables into one body, with a header that records where each lies, and writes the
 * header followed by the body. Append calls RequireNew before encoding and AddSegment after it, so
 * a table that is refused or fails to encode changes nothing. Offsets count from the start of the
 * body, which lets the header be encoded last, whatever its size.
 */
#include "masterdata/database/DatabaseBuilder.h"

#include "engine/serial/Serializer.h"
#include "engine/serial/Writer.h"

#include <limits>
#include <stdexcept>

namespace ostrel {

DatabaseBuilder::DatabaseBuilder() : DatabaseBuilder(DefaultOptions())
{
}

DatabaseBuilder::DatabaseBuilder(const engine::serial::Options& options) : _options(options)
{
}

engine::serial::Options DatabaseBuilder::DefaultOptions()
{
    // Edits a copy, so the serializer's own defaults stay as they are.
    engine::serial::Options options = engine::serial::Serializer::DefaultOptions();
    options.lz4 = true;
    return options;
}

void DatabaseBuilder::RequireNew(std::string_view tableName, std::string_view recordType) const
{
    for (const auto& entry : _header) {
        if (entry.first == tableName) {
            throw std::logic_error("DatabaseBuilder: table \"" + std::string(tableName) + "\" of "
                + std::string(recordType) + " is appended already");
        }
    }
}

void DatabaseBuilder::AddSegment(std::string_view tableName, const std::vector<uint8_t>& segment)
{
    // The first test below keeps the subtraction in the second from wrapping, and no sum is formed
    // that could overflow. With 2147483600 bytes held, 47 more fit and 48 are refused.
    constexpr size_t limit = std::numeric_limits<int32_t>::max();
    // The header stores offsets and lengths as signed 32-bit integers.
    if (_body.size() > limit || segment.size() > limit - _body.size()) {
        throw std::length_error("DatabaseBuilder: table \"" + std::string(tableName)
            + "\" would end beyond the 2 GiB that the header can address");
    }
    // Must come before the insert, as the offset is the body size so far: segments of 100 and 50
    // bytes are recorded as (0, 100) and (100, 50).
    _header.emplace_back(
        std::string(tableName), std::pair(static_cast<int32_t>(_body.size()), static_cast<int32_t>(segment.size())));
    _body.insert(_body.end(), segment.begin(), segment.end());
}

std::vector<uint8_t> DatabaseBuilder::HeaderBytes() const
{
    engine::serial::Writer writer;
    writer.WriteMapHeader(static_cast<uint32_t>(_header.size()));
    for (const auto& [name, bounds] : _header) {
        writer.WriteString(name);
        // Each map entry leads from the table name to an array of offset and length, in that
        // order.
        writer.WriteArrayHeader(2);
        writer.WriteInt(bounds.first);
        writer.WriteInt(bounds.second);
    }
    return writer.TakeBuffer();
}

std::vector<uint8_t> DatabaseBuilder::Build() const
{
    std::vector<uint8_t> file = HeaderBytes();
    file.insert(file.end(), _body.begin(), _body.end());
    return file;
}

void DatabaseBuilder::WriteToStream(std::ostream& stream) const
{
    std::vector<uint8_t> header = HeaderBytes();
    stream.write(reinterpret_cast<const char*>(header.data()), static_cast<std::streamsize>(header.size()));
    stream.write(reinterpret_cast<const char*>(_body.data()), static_cast<std::streamsize>(_body.size()));
    // One check covers both writes, because a stream that failed on the header stays failed.
    if (!stream) {
        throw std::ios_base::failure("DatabaseBuilder: the stream refused the master data");
    }
}

} // namespace ostrel
