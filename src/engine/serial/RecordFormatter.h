#pragma once

#include "engine/serial/Field.h"
#include "engine/serial/Formatter.h"
#include "engine/serial/Options.h"
#include "engine/serial/Reader.h"
#include "engine/serial/Writer.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>
#include <tuple>
#include <utility>

namespace engine::serial {

// A record type lists its members once, in wire order, through a constexpr SerialFields().
template <class T>
concept SerialRecord = requires
{
    std::tuple_size<decltype(T::SerialFields())>::value;
};

namespace detail {

constexpr size_t StringHeaderSize(size_t length)
{
    return length <= 31 ? 1 : length <= 0xff ? 2 : length <= 0xffff ? 3 : 5;
}

// Keys, their complete str encodings and the per-member readers of one record type, built at
// compile time so that writing a key is a copy and reading one is a byte comparison.
template <SerialRecord T> class RecordLayout {
public:
    using Fields = decltype(T::SerialFields());
    static constexpr size_t Count = std::tuple_size_v<Fields>;

    static constexpr std::array<std::string_view, Count> Names = []<size_t... I>(std::index_sequence<I...>)
    {
        constexpr Fields fields = T::SerialFields();
        return std::array<std::string_view, Count> {std::get<I>(fields).name...};
    }
    (std::make_index_sequence<Count> {});

    static constexpr size_t EncodedSize = [] {
        size_t total = 0;
        for (std::string_view name : Names)
            total += StringHeaderSize(name.size()) + name.size();
        return total;
    }();

    // Offsets of each encoded key in EncodedKeys, plus the end.
    static constexpr std::array<size_t, Count + 1> KeyOffsets = [] {
        std::array<size_t, Count + 1> offsets {};
        size_t at = 0;
        for (size_t i = 0; i < Count; ++i) {
            offsets[i] = at;
            at += StringHeaderSize(Names[i].size()) + Names[i].size();
        }
        offsets[Count] = at;
        return offsets;
    }();

    static constexpr std::array<uint8_t, EncodedSize> EncodedKeys = [] {
        std::array<uint8_t, EncodedSize> out {};
        size_t at = 0;
        for (std::string_view name : Names) {
            size_t length = name.size();
            if (length <= 31) {
                out[at++] = static_cast<uint8_t>(0xa0 | length);
            } else if (length <= 0xff) {
                out[at++] = 0xd9;
                out[at++] = static_cast<uint8_t>(length);
            } else if (length <= 0xffff) {
                out[at++] = 0xda;
                out[at++] = static_cast<uint8_t>(length >> 8);
                out[at++] = static_cast<uint8_t>(length);
            } else {
                out[at++] = 0xdb;
                for (int shift = 24; shift >= 0; shift -= 8)
                    out[at++] = static_cast<uint8_t>(length >> shift);
            }
            for (char c : name)
                out[at++] = static_cast<uint8_t>(c);
        }
        return out;
    }();

    // The complete encoding of key I (header and bytes), as an array of its exact size.
    template <size_t I>
    static constexpr auto EncodedKey = [] {
        std::array<uint8_t, KeyOffsets[I + 1] - KeyOffsets[I]> key {};
        for (size_t at = 0; at < key.size(); ++at)
            key[at] = EncodedKeys[KeyOffsets[I] + at];
        return key;
    }();

    template <size_t I>
    static constexpr auto NameBytes = [] {
        std::array<uint8_t, Names[I].size()> name {};
        for (size_t at = 0; at < name.size(); ++at)
            name[at] = static_cast<uint8_t>(Names[I][at]);
        return name;
    }();

    using ReadMember = void (*)(Reader&, T&, const Options&);

    template <size_t I> static void ReadField(Reader& reader, T& record, const Options& options)
    {
        constexpr auto field = std::get<I>(T::SerialFields());
        using Member = typename decltype(field)::MemberType;
        Member& member = record.*(field.member);
        if constexpr (requires { Formatter<Member>::DeserializeOver(reader, member, options); })
            Formatter<Member>::DeserializeOver(reader, member, options);
        else
            member = Formatter<Member>::Deserialize(reader, options);
    }

    static constexpr std::array<ReadMember, Count> Readers = []<size_t... I>(std::index_sequence<I...>)
    {
        return std::array<ReadMember, Count> {&ReadField<I>...};
    }
    (std::make_index_sequence<Count> {});

    static constexpr size_t NotFound = Count;

    // Keys usually arrive in declaration order: this reads entries as long as each key is the
    // next one declared, matching its whole encoding in place, and returns how many it read.
    static uint32_t ReadInOrder(Reader& reader, T& record, const Options& options, uint32_t count)
    {
        uint32_t read = 0;
        [&]<size_t... I>(std::index_sequence<I...>)
        {
            (void)((read < count && reader.TryReadExactly(EncodedKey<I>)
                       && (ReadField<I>(reader, record, options), ++read, true))
                && ...);
        }
        (std::make_index_sequence<Count> {});
        return read;
    }

    // The field a key names: only the fields of that length compare its bytes.
    static size_t Find(std::span<const uint8_t> key)
    {
        size_t found = NotFound;
        [&]<size_t... I>(std::index_sequence<I...>)
        {
            (void)(((Names[I].size() == key.size() && detail::EqualBytes(key.data(), NameBytes<I>))
                       && (found = I, true))
                || ...);
        }
        (std::make_index_sequence<Count> {});
        return found;
    }

    static void Write(Writer& writer, const T& record, const Options& options)
    {
        writer.WriteMapHeader(static_cast<uint32_t>(Count));
        [&]<size_t... I>(std::index_sequence<I...>)
        {
            constexpr Fields fields = T::SerialFields();
            (WriteField(writer, I, record.*(std::get<I>(fields).member), options), ...);
        }
        (std::make_index_sequence<Count> {});
    }

private:
    template <class Member>
    static void WriteField(Writer& writer, size_t index, const Member& value, const Options& options)
    {
        writer.WriteRaw(std::span<const uint8_t>(
            EncodedKeys.data() + KeyOffsets[index], KeyOffsets[index + 1] - KeyOffsets[index]));
        Formatter<Member>::Serialize(writer, value, options);
    }
};

} // namespace detail

// A record is a map: keys in declaration order on writing; on reading any order, unknown keys
// skipped whole, the last of duplicate keys kept, missing keys left at the member's default.
// A record may define OnAfterDeserialize() to derive members from what was read.
template <SerialRecord T> struct Formatter<T> {
    using Layout = detail::RecordLayout<T>;

    static void Serialize(Writer& writer, const T& value, const Options& options)
    {
        Layout::Write(writer, value, options);
    }

    static T Deserialize(Reader& reader, const Options& options)
    {
        T record {};
        DeserializeInto(reader, record, options);
        return record;
    }

    // Reads into a record that holds its default values, as one just constructed: containers
    // of records decode each in its place.
    static void DeserializeInto(Reader& reader, T& record, const Options& options)
    {
        Reader::DepthScope depth(reader);
        uint32_t count = reader.ReadMapHeader();
        for (uint32_t i = Layout::ReadInOrder(reader, record, options, count); i < count; ++i) {
            // A nil key counts as the empty key.
            std::span<const uint8_t> key;
            if (!reader.TryReadNil())
                key = reader.ReadStringBytes();
            size_t index = Layout::Find(key);
            if (index == Layout::NotFound) {
                reader.Skip();
                continue;
            }
            Layout::Readers[index](reader, record, options);
        }
        if constexpr (requires { record.OnAfterDeserialize(); })
            record.OnAfterDeserialize();
    }
};

} // namespace engine::serial
