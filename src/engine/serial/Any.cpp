/*
 * Holds the checked reads of an untyped value and its conversion to and from MessagePack. The
 * TryGet methods test which alternative the variant holds and give nothing, or null, on a
 * mismatch; the pointers some return lead into the value itself, so they last only while it lives
 * unchanged. The formatter goes by GetKind when writing and by the reader's next type when
 * reading, and calls itself in both directions for the contents of arrays and maps.
 */
#include "engine/serial/Any.h"

#include "engine/serial/Formatters.h"

#include <limits>

namespace engine::serial {

// Gives every unsigned input one form: 5u is stored as int64_t 5, and only values from 2^63 up
// stay uint64_t. Equality depends on this, since a variant compares which alternative is held
// before it compares values.
void Any::SetUnsigned(uint64_t value)
{
    if (value <= static_cast<uint64_t>(std::numeric_limits<int64_t>::max()))
        _value = static_cast<int64_t>(value);
    else
        _value = value;
}

// Values of different kinds are unequal, so integer 1 and double 1.0 differ. Maps compare as
// lists, so the same entries in another order are unequal too.
bool Any::operator==(const Any& other) const
{
    return _value == other._value;
}

std::optional<bool> Any::TryGetBool() const
{
    if (const bool* value = std::get_if<bool>(&_value))
        return *value;
    return std::nullopt;
}

std::optional<int64_t> Any::TryGetInt64() const
{
    if (const int64_t* value = std::get_if<int64_t>(&_value))
        return *value;
    return std::nullopt;
}

// Builds on TryGetInt64, so a UInt gives nothing, which is right because a UInt is always past
// int64_t and so past int32_t.
std::optional<int32_t> Any::TryGetInt32() const
{
    std::optional<int64_t> value = TryGetInt64();
    if (!value || *value < std::numeric_limits<int32_t>::min() || *value > std::numeric_limits<int32_t>::max())
        return std::nullopt;
    return static_cast<int32_t>(*value);
}

std::optional<uint64_t> Any::TryGetUInt64() const
{
    if (const uint64_t* value = std::get_if<uint64_t>(&_value))
        return *value;
    // A non-negative Int such as 7 must convert here, because small unsigned numbers are stored as
    // Int; -1 gives nothing.
    if (const int64_t* value = std::get_if<int64_t>(&_value); value && *value >= 0)
        return static_cast<uint64_t>(*value);
    return std::nullopt;
}

std::optional<double> Any::TryGetDouble() const
{
    if (const double* value = std::get_if<double>(&_value))
        return *value;
    // Large integers may be rounded, since a double holds 53 significant bits: 2^53 + 1 becomes
    // 2^53.
    if (const int64_t* value = std::get_if<int64_t>(&_value))
        return static_cast<double>(*value);
    if (const uint64_t* value = std::get_if<uint64_t>(&_value))
        return static_cast<double>(*value);
    return std::nullopt;
}

std::optional<std::string> Any::TryGetString() const
{
    if (const std::string* value = std::get_if<std::string>(&_value))
        return *value;
    return std::nullopt;
}

const Any::Binary* Any::TryGetBinary() const
{
    return std::get_if<Binary>(&_value);
}

const Any::Array* Any::TryGetArray() const
{
    return std::get_if<Array>(&_value);
}

const Any::Map* Any::TryGetMap() const
{
    return std::get_if<Map>(&_value);
}

const Any::Extension* Any::TryGetExtension() const
{
    return std::get_if<Extension>(&_value);
}

const Any* Any::Find(std::string_view key) const
{
    const Map* map = TryGetMap();
    if (!map)
        return nullptr;
    // The scan doesn't stop at a match, which is what lets the last duplicate win. Keys of other
    // kinds are skipped, and the result points into this map.
    const Any* found = nullptr;
    for (const auto& [entryKey, entryValue] : *map) {
        if (const std::string* text = std::get_if<std::string>(&entryKey._value); text && *text == key)
            found = &entryValue;
    }
    return found;
}

void Formatter<Any>::Serialize(Writer& writer, const Any& value, const Options& options)
{
    // The dereferences below need no check, since each case reads the very alternative that
    // GetKind reported.
    switch (value.GetKind()) {
    case Any::Kind::Nil:
        writer.WriteNil();
        return;
    case Any::Kind::Bool:
        writer.Write(*value.TryGetBool());
        return;
    case Any::Kind::Int:
        writer.WriteInt(*value.TryGetInt64());
        return;
    case Any::Kind::UInt:
        writer.WriteUInt(*value.TryGetUInt64());
        return;
    case Any::Kind::Double:
        writer.Write(*value.TryGetDouble());
        return;
    case Any::Kind::String:
        writer.WriteString(*value.TryGetString());
        return;
    case Any::Kind::Binary:
        writer.WriteBinary(*value.TryGetBinary());
        return;
    case Any::Kind::Array: {
        const Any::Array& array = *value.TryGetArray();
        // The count goes out before the elements, so exactly that many values must follow it.
        writer.WriteArrayHeader(detail::ContainerCount(array.size(), "array"));
        for (const Any& element : array)
            Serialize(writer, element, options);
        return;
    }
    case Any::Kind::Map: {
        const Any::Map& map = *value.TryGetMap();
        writer.WriteMapHeader(detail::ContainerCount(map.size(), "map"));
        // Entries are written in stored order with duplicates kept, so nothing is merged or sorted
        // on the way through.
        for (const auto& [key, entry] : map) {
            Serialize(writer, key, options);
            Serialize(writer, entry, options);
        }
        return;
    }
    case Any::Kind::Extension: {
        const Any::Extension& extension = *value.TryGetExtension();
        writer.WriteExtHeader(extension.type, detail::ContainerCount(extension.data.size(), "ext"));
        writer.WriteRaw(extension.data);
        return;
    }
    }
}

Any Formatter<Any>::Deserialize(Reader& reader, const Options& options)
{
    switch (reader.NextType()) {
    case MessagePackType::Nil:
        reader.ReadNil();
        return {};
    case MessagePackType::Boolean:
        return reader.ReadBool();
    case MessagePackType::Integer:
        // Only uint64 can hold a value past int64.
        if (reader.Bytes()[reader.Offset()] == 0xcf)
            return reader.ReadUInt64();
        // The other integer forms all fit int64_t. A small number sent as uint64 still ends up as
        // Int, because the constructor passes unsigned values through SetUnsigned.
        return reader.ReadInt64();
    case MessagePackType::Float:
        return reader.ReadDouble();
    case MessagePackType::String:
        return reader.ReadString();
    case MessagePackType::Binary: {
        std::span<const uint8_t> bytes = reader.ReadBinary();
        // Copies the bytes, so the value doesn't depend on the reader's buffer.
        return Any::Binary(bytes.begin(), bytes.end());
    }
    case MessagePackType::Array: {
        // Lives until the array is complete, so it spans the recursive calls in the loop.
        Reader::DepthScope depth(reader);
        uint32_t count = reader.ReadArrayHeader();
        Any::Array array;
        // The count is whatever the input claims, so the reservation goes through ReservableCount;
        // the loop still demands the full count.
        array.reserve(reader.ReservableCount(count, sizeof(Any)));
        for (uint32_t i = 0; i < count; ++i)
            array.push_back(Deserialize(reader, options));
        return array;
    }
    case MessagePackType::Map: {
        Reader::DepthScope depth(reader);
        uint32_t count = reader.ReadMapHeader();
        Any::Map map;
        map.reserve(reader.ReservableCount(count, sizeof(Any::Map::value_type)));
        for (uint32_t i = 0; i < count; ++i) {
            // The key needs its own statement: the order in which function arguments are evaluated
            // is unspecified, so two reads inside one call could swap key and value.
            Any key = Deserialize(reader, options);
            map.emplace_back(std::move(key), Deserialize(reader, options));
        }
        return map;
    }
    case MessagePackType::Extension: {
        ExtHeader header = reader.ReadExtHeader();
        std::span<const uint8_t> data = reader.ReadRaw(header.length);
        return Any::Extension {header.type, {data.begin(), data.end()}};
    }
    }
    return {};
}

} // namespace engine::serial
