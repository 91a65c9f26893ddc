#pragma once

// The formatters of the language's and the standard library's types. Include
// engine/serial/Formatters.h to use them: it brings the record formatters too.

#include "engine/serial/Formatter.h"
#include "engine/serial/Options.h"
#include "engine/serial/Reader.h"
#include "engine/serial/SerializationError.h"
#include "engine/serial/Writer.h"

#include <algorithm>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

namespace engine::serial {

namespace detail {

inline uint32_t ContainerCount(size_t size, const char* what)
{
    if (size > std::numeric_limits<uint32_t>::max())
        throw SerializationError(
            std::string(what) + " of " + std::to_string(size) + " entries is too large for MessagePack");
    return static_cast<uint32_t>(size);
}

template <class MapType> void SerializeMap(Writer& writer, const MapType& map, const Options& options)
{
    writer.WriteMapHeader(ContainerCount(map.size(), "map"));
    for (const auto& [key, value] : map) {
        Formatter<typename MapType::key_type>::Serialize(writer, key, options);
        Formatter<typename MapType::mapped_type>::Serialize(writer, value, options);
    }
}

// A key that occurs twice keeps its later value.
template <class MapType> MapType DeserializeMap(Reader& reader, const Options& options)
{
    Reader::DepthScope depth(reader);
    uint32_t count = reader.ReadMapHeader();
    MapType map;
    for (uint32_t i = 0; i < count; ++i) {
        auto key = Formatter<typename MapType::key_type>::Deserialize(reader, options);
        auto value = Formatter<typename MapType::mapped_type>::Deserialize(reader, options);
        map.insert_or_assign(std::move(key), std::move(value));
    }
    return map;
}

} // namespace detail

template <class T>
requires(std::integral<T> && !std::same_as<T, bool>) struct Formatter<T> {
    static void Serialize(Writer& writer, T value, const Options&)
    {
        if constexpr (std::is_signed_v<T>)
            writer.WriteInt(value);
        else
            writer.WriteUInt(value);
    }
    static T Deserialize(Reader& reader, const Options&) { return reader.ReadInteger<T>(); }
};

// Enumerations travel as their underlying integer; any value of that type is accepted.
template <class T>
requires std::is_enum_v<T>
struct Formatter<T> {
    using Underlying = std::underlying_type_t<T>;
    static void Serialize(Writer& writer, T value, const Options& options)
    {
        Formatter<Underlying>::Serialize(writer, static_cast<Underlying>(value), options);
    }
    static T Deserialize(Reader& reader, const Options& options)
    {
        return static_cast<T>(Formatter<Underlying>::Deserialize(reader, options));
    }
};

template <> struct Formatter<bool> {
    static void Serialize(Writer& writer, bool value, const Options&) { writer.Write(value); }
    static bool Deserialize(Reader& reader, const Options&) { return reader.ReadBool(); }
};

template <> struct Formatter<float> {
    static void Serialize(Writer& writer, float value, const Options&) { writer.Write(value); }
    static float Deserialize(Reader& reader, const Options&) { return reader.ReadSingle(); }
};

template <> struct Formatter<double> {
    static void Serialize(Writer& writer, double value, const Options&) { writer.Write(value); }
    static double Deserialize(Reader& reader, const Options&) { return reader.ReadDouble(); }
};

// Text on the wire may always be nil; a std::string member reads it as empty. Use
// std::optional<std::string> where absent and empty differ.
template <> struct Formatter<std::string> {
    static void Serialize(Writer& writer, const std::string& value, const Options&) { writer.WriteString(value); }
    static std::string Deserialize(Reader& reader, const Options&)
    {
        if (reader.TryReadNil())
            return {};
        return reader.ReadString();
    }
    // Reads a value over `value`, replacing all of it, in the storage it already has.
    static void DeserializeOver(Reader& reader, std::string& value, const Options&)
    {
        if (reader.TryReadNil()) {
            value.clear();
            return;
        }
        std::span<const uint8_t> bytes = reader.ReadStringBytes();
        // A new string moved in costs less than assign's general path, and takes the whole value.
        value = std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    }
};

template <class T> struct Formatter<std::optional<T>> {
    static void Serialize(Writer& writer, const std::optional<T>& value, const Options& options)
    {
        if (value)
            Formatter<T>::Serialize(writer, *value, options);
        else
            writer.WriteNil();
    }
    static std::optional<T> Deserialize(Reader& reader, const Options& options)
    {
        if (reader.TryReadNil())
            return std::nullopt;
        return Formatter<T>::Deserialize(reader, options);
    }
    static void DeserializeOver(Reader& reader, std::optional<T>& value, const Options& options) requires
        requires(T& inner)
    {
        Formatter<T>::DeserializeOver(reader, inner, options);
    }
    {
        if (reader.TryReadNil()) {
            value.reset();
            return;
        }
        if constexpr (std::is_same_v<T, std::string>) {
            // Made in its place from the bytes, the cheapest way to a new string.
            std::span<const uint8_t> bytes = reader.ReadStringBytes();
            value.emplace(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        } else if (value) {
            Formatter<T>::DeserializeOver(reader, *value, options);
        } else {
            value.emplace(Formatter<T>::Deserialize(reader, options));
        }
    }
};

// Shared records: nil is a null pointer.
template <class T> struct Formatter<std::shared_ptr<T>> {
    using Value = std::remove_const_t<T>;
    static void Serialize(Writer& writer, const std::shared_ptr<T>& value, const Options& options)
    {
        if (value)
            Formatter<Value>::Serialize(writer, *value, options);
        else
            writer.WriteNil();
    }
    static std::shared_ptr<T> Deserialize(Reader& reader, const Options& options)
    {
        if (reader.TryReadNil())
            return nullptr;
        return std::make_shared<Value>(Formatter<Value>::Deserialize(reader, options));
    }
};

// An array; nil is not an array (wrap in std::optional where nil is allowed).
template <class T> struct Formatter<std::vector<T>> {
    static void Serialize(Writer& writer, const std::vector<T>& value, const Options& options)
    {
        writer.WriteArrayHeader(detail::ContainerCount(value.size(), "array"));
        // The first elements tell what the rest will take: room for it made at once spares
        // the writer growing, and copying, all the way up.
        constexpr size_t sample = 64;
        size_t start = writer.Size();
        for (size_t i = 0; i < value.size(); ++i) {
            if (i == sample && value.size() > 2 * sample) {
                size_t each = (writer.Size() - start) / sample + 1;
                size_t rest = value.size() - sample;
                if (each <= SIZE_MAX / 2 / rest)
                    writer.Reserve(each * rest / 8 * 9);
            }
            Formatter<T>::Serialize(writer, value[i], options);
        }
    }
    static std::vector<T> Deserialize(Reader& reader, const Options& options)
    {
        Reader::DepthScope depth(reader);
        uint32_t count = reader.ReadArrayHeader();
        std::vector<T> value;
        value.reserve(reader.ReservableCount(count, sizeof(T)));
        for (uint32_t i = 0; i < count; ++i) {
            // Once that room is full, each step makes eight times what has been read, up to the
            // declared count: the room still follows what the input has given, and a long
            // array is copied, and its memory first touched, far less often than by doubling.
            if (value.size() == value.capacity())
                value.reserve(std::min<size_t>(count, value.size() * 8));
            if constexpr (requires(T & element) { Formatter<T>::DeserializeInto(reader, element, options); })
                Formatter<T>::DeserializeInto(reader, value.emplace_back(), options);
            else
                value.push_back(Formatter<T>::Deserialize(reader, options));
        }
        return value;
    }
};

// Bytes travel as bin.
template <> struct Formatter<std::vector<uint8_t>> {
    static void Serialize(Writer& writer, const std::vector<uint8_t>& value, const Options&)
    {
        writer.WriteBinary(value);
    }
    static std::vector<uint8_t> Deserialize(Reader& reader, const Options&)
    {
        std::span<const uint8_t> bytes = reader.ReadBinary();
        return {bytes.begin(), bytes.end()};
    }
};

template <class K, class V, class Compare, class Allocator> struct Formatter<std::map<K, V, Compare, Allocator>> {
    using MapType = std::map<K, V, Compare, Allocator>;
    static void Serialize(Writer& writer, const MapType& value, const Options& options)
    {
        detail::SerializeMap(writer, value, options);
    }
    static MapType Deserialize(Reader& reader, const Options& options)
    {
        return detail::DeserializeMap<MapType>(reader, options);
    }
};

template <class K, class V, class Hash, class Equal, class Allocator>
struct Formatter<std::unordered_map<K, V, Hash, Equal, Allocator>> {
    using MapType = std::unordered_map<K, V, Hash, Equal, Allocator>;
    static void Serialize(Writer& writer, const MapType& value, const Options& options)
    {
        detail::SerializeMap(writer, value, options);
    }
    static MapType Deserialize(Reader& reader, const Options& options)
    {
        return detail::DeserializeMap<MapType>(reader, options);
    }
};

} // namespace engine::serial
