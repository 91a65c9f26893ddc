// Our writer and reader against msgpack-cxx as an independent encoder and decoder.
#include "Hex.h"

#include "engine/serial/Any.h"
#include "engine/serial/Serializer.h"

#include <gtest/gtest.h>
#include <msgpack.hpp>

#include <limits>

using engine::serial::Any;
using engine::serial::Formatter;
using engine::serial::Options;
using engine::serial::Reader;
using engine::serial::Serializer;
using engine::serial::Writer;

namespace {

// Rebuilds a msgpack-cxx object tree as an Any by recursion. Text and bytes are copied out, so the
// result does not depend on the memory behind the object.
Any FromObject(const msgpack::object& object)
{
    switch (object.type) {
    case msgpack::type::NIL:
        return {};
    case msgpack::type::BOOLEAN:
        return object.via.boolean;
    case msgpack::type::POSITIVE_INTEGER:
        // msgpack-cxx files non-negative integers here whatever their wire width. Small ones still
        // compare equal to an Any built from a signed value, since Any holds unsigned values that
        // fit int64 as Int.
        return object.via.u64;
    case msgpack::type::NEGATIVE_INTEGER:
        return object.via.i64;
    // The library widens both float forms into the same double member.
    case msgpack::type::FLOAT32:
    case msgpack::type::FLOAT64:
        return object.via.f64;
    case msgpack::type::STR:
        // The size is passed explicitly because the decoded text is not null-terminated.
        return std::string(object.via.str.ptr, object.via.str.size);
    case msgpack::type::BIN:
        return Any::Binary(object.via.bin.ptr, object.via.bin.ptr + object.via.bin.size);
    case msgpack::type::ARRAY: {
        Any::Array array;
        for (uint32_t i = 0; i < object.via.array.size; ++i)
            array.push_back(FromObject(object.via.array.ptr[i]));
        return array;
    }
    case msgpack::type::MAP: {
        Any::Map map;
        // Pairs are appended in wire order, and the comparison with the expected map relies on
        // that order.
        for (uint32_t i = 0; i < object.via.map.size; ++i)
            map.emplace_back(FromObject(object.via.map.ptr[i].key), FromObject(object.via.map.ptr[i].val));
        return map;
    }
    case msgpack::type::EXT: {
        const char* data = object.via.ext.data();
        // The size counts the payload alone; the type byte is stored in front of it and data()
        // skips it.
        return Any::Extension {object.via.ext.type(), {data, data + object.via.ext.size}};
    }
    }
    return {};
}

// Encodes an Any with msgpack-cxx, the mirror of FromObject. Containers write a header with their
// count and then recurse, so the number of values packed afterwards must match that count exactly.
void Pack(msgpack::packer<msgpack::sbuffer>& packer, const Any& value)
{
    switch (value.GetKind()) {
    case Any::Kind::Nil:
        packer.pack_nil();
        return;
    case Any::Kind::Bool:
        *value.TryGetBool() ? packer.pack_true() : packer.pack_false();
        return;
    case Any::Kind::Int:
        // Despite its name this call picks the shortest form for the value: 127 takes one byte and
        // 200 takes the uint8 form.
        packer.pack_int64(*value.TryGetInt64());
        return;
    case Any::Kind::UInt:
        packer.pack_uint64(*value.TryGetUInt64());
        return;
    case Any::Kind::Double:
        packer.pack_double(*value.TryGetDouble());
        return;
    case Any::Kind::String: {
        std::string text = *value.TryGetString();
        // This writes the length header alone; the body call must follow with the same number of
        // bytes. Binary and extension values work in the same two steps.
        packer.pack_str(static_cast<uint32_t>(text.size()));
        packer.pack_str_body(text.data(), static_cast<uint32_t>(text.size()));
        return;
    }
    case Any::Kind::Binary: {
        const Any::Binary& bytes = *value.TryGetBinary();
        packer.pack_bin(static_cast<uint32_t>(bytes.size()));
        packer.pack_bin_body(reinterpret_cast<const char*>(bytes.data()), static_cast<uint32_t>(bytes.size()));
        return;
    }
    case Any::Kind::Array:
        packer.pack_array(static_cast<uint32_t>(value.TryGetArray()->size()));
        for (const Any& element : *value.TryGetArray())
            Pack(packer, element);
        return;
    case Any::Kind::Map:
        packer.pack_map(static_cast<uint32_t>(value.TryGetMap()->size()));
        // Each key is packed directly before its value, as the format interleaves them.
        for (const auto& [key, entry] : *value.TryGetMap()) {
            Pack(packer, key);
            Pack(packer, entry);
        }
        return;
    case Any::Kind::Extension: {
        const Any::Extension& extension = *value.TryGetExtension();
        packer.pack_ext(extension.data.size(), extension.type);
        packer.pack_ext_body(
            reinterpret_cast<const char*>(extension.data.data()), static_cast<uint32_t>(extension.data.size()));
        return;
    }
    }
}

std::vector<uint8_t> TheirBytes(const Any& value)
{
    msgpack::sbuffer buffer;
    msgpack::packer<msgpack::sbuffer> packer(buffer);
    Pack(packer, value);
    // Copies the bytes out, since the buffer is released on return.
    return {reinterpret_cast<const uint8_t*>(buffer.data()),
        reinterpret_cast<const uint8_t*>(buffer.data()) + buffer.size()};
}

Any TheirRead(const std::vector<uint8_t>& bytes)
{
    // The handle owns the decoded objects and must stay alive until FromObject has copied them.
    msgpack::object_handle handle = msgpack::unpack(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return FromObject(handle.get());
}

Any Repeat(size_t count, const Any& element)
{
    return Any::Array(count, element);
}

// Keys run from 0 to count - 1, so none repeats, and the values alternate starting with true.
Any MapOf(size_t count)
{
    Any::Map map;
    for (size_t i = 0; i < count; ++i)
        map.emplace_back(Any(static_cast<int64_t>(i)), Any(i % 2 == 0));
    return map;
}

// The payload length selects the header: 1, 2, 4, 8 and 16 bytes have fixext forms, while 3 bytes
// needs ext8.
Any Ext(int8_t type, size_t length)
{
    return Any::Extension {type, std::vector<uint8_t>(length, 0x33)};
}

struct CrossCase {
    const char* name;
    Any value;
};

// Names give the wire form each value should take, and many values sit at a form's edge. -32 is
// the last negative fixint and -33 needs int8; -129 no longer fits int8, nor -32769 int16.
// Containers of 16 entries exceed the 15 of the fix forms, and 65536 exceeds a 16-bit count.
const CrossCase crossCases[] = {
    {"nil", Any()},
    {"true", Any(true)},
    {"false", Any(false)},
    {"positive fixint", Any(127)},
    {"uint8", Any(200)},
    {"uint16", Any(65535)},
    {"uint32", Any(70000)},
    {"uint32 max", Any(uint32_t {0xffffffff})},
    {"uint64", Any(int64_t {1} << 40)},
    {"uint64 max", Any(std::numeric_limits<uint64_t>::max())},
    {"negative fixint", Any(-32)},
    {"int8", Any(-33)},
    {"int16", Any(-129)},
    {"int32", Any(-32769)},
    {"int64", Any(std::numeric_limits<int64_t>::min())},
    {"float64", Any(-1.25e300)},
    {"fixstr", Any("Ostrel \xe3\x81\x82")},
    {"empty str", Any("")},
    {"str8", Any(std::string(200, 'a'))},
    {"str16", Any(std::string(60000, 'b'))},
    {"str32", Any(std::string(70000, 'c'))},
    {"bin8", Any(Any::Binary(3, 0xfe))},
    {"bin16", Any(Any::Binary(300, 0x01))},
    {"bin32", Any(Any::Binary(70000, 0x02))},
    {"fixarray", Any(Any::Array {Any(1), Any("two"), Any(), Any(Any::Array {})})},
    {"array16", Repeat(16, Any(1))},
    {"array32", Repeat(65536, Any(-1))},
    {"fixmap", Any(Any::Map {{Any("k"), Any(1)}, {Any(2), Any(Any::Map {})}, {Any(), Any(false)}})},
    {"map16", MapOf(16)},
    {"map32", MapOf(65536)},
    {"fixext1", Ext(1, 1)},
    {"fixext2", Ext(-2, 2)},
    {"fixext4", Ext(3, 4)},
    {"fixext8", Ext(4, 8)},
    {"fixext16", Ext(127, 16)},
    {"ext8", Ext(-128, 3)},
    {"ext16", Ext(9, 300)},
    {"ext32", Ext(10, 70000)},
};

// Each value is checked in three ways: their reader on our bytes, our reader on theirs, and the
// bytes against each other. The last check catches a longer but still readable encoding that the
// first two would accept.
TEST(CrossCheck, EachFamilyReadsBackBothWays)
{
    for (const CrossCase& cross : crossCases) {
        std::vector<uint8_t> ours = Serializer::Serialize(cross.value, Options {});
        std::vector<uint8_t> theirs = TheirBytes(cross.value);
        EXPECT_TRUE(TheirRead(ours) == cross.value) << cross.name << ": msgpack-cxx reading ours";
        EXPECT_TRUE(Serializer::Deserialize<Any>(theirs, Options {}) == cross.value)
            << cross.name << ": we reading theirs";
        // Both pick the shortest forms, so the bytes agree too.
        EXPECT_TRUE(ours == theirs) << cross.name;
    }
}

// Any keeps floats as doubles and writes them as float64, so the table above cannot reach float32.
// This test uses Writer and Reader directly.
TEST(CrossCheck, Float32BothWays)
{
    Writer writer;
    writer.Write(3.5f);
    writer.Write(-0.1f);
    std::vector<uint8_t> ours = writer.TakeBuffer();
    // unpack advances the offset past the object it has read, so the second call continues with
    // the second float in the same bytes.
    std::size_t offset = 0;
    msgpack::object_handle first = msgpack::unpack(reinterpret_cast<const char*>(ours.data()), ours.size(), offset);
    msgpack::object_handle second = msgpack::unpack(reinterpret_cast<const char*>(ours.data()), ours.size(), offset);
    EXPECT_EQ(first.get().type, msgpack::type::FLOAT32);
    EXPECT_EQ(first.get().as<float>(), 3.5f);
    // -0.1f has no exact binary form, so this fails if the value is rounded differently on the
    // way; 3.5f alone would not show that.
    EXPECT_EQ(second.get().as<float>(), -0.1f);

    msgpack::sbuffer buffer;
    msgpack::packer<msgpack::sbuffer> packer(buffer);
    packer.pack_float(-0.1f);
    Reader reader(reinterpret_cast<const uint8_t*>(buffer.data()), buffer.size());
    EXPECT_EQ(reader.ReadSingle(), -0.1f);
}

// A record struct through our record formatter against msgpack-cxx's string-keyed map form.
struct Row {
    int32_t Id = 0;
    std::string Name;
    float Rate = 0;
    bool Flag = false;
    std::vector<int32_t> Ids;
    // Writes a map keyed by the member names in this order. SerialFields must list the same names
    // in the same order, because the test compares bytes and not just decoded contents.
    MSGPACK_DEFINE_MAP(Id, Name, Rate, Flag, Ids)

    static constexpr auto SerialFields()
    {
        using engine::serial::Field;
        return std::tuple {Field("Id", &Row::Id), Field("Name", &Row::Name), Field("Rate", &Row::Rate),
            Field("Flag", &Row::Flag), Field("Ids", &Row::Ids)};
    }
    bool operator==(const Row&) const = default;
};

TEST(CrossCheck, RecordsMatchTheReferenceMapForm)
{
    // The values spread over several forms: -70000 needs int32, 300 needs uint16, and 1 and -5 fit
    // in one byte. 0.25 is exact, so the defaulted equality is reliable.
    Row row {-70000, "name", 0.25f, true, {1, 300, -5}};
    msgpack::sbuffer buffer;
    msgpack::pack(buffer, row);
    std::vector<uint8_t> theirs(reinterpret_cast<const uint8_t*>(buffer.data()),
        reinterpret_cast<const uint8_t*>(buffer.data()) + buffer.size());
    std::vector<uint8_t> ours = Serializer::Serialize(row, Options {});
    // Compared as hex text so that a mismatch prints readable bytes.
    EXPECT_EQ(ToHex(ours), ToHex(theirs));
    EXPECT_EQ(Serializer::Deserialize<Row>(theirs, Options {}), row);
    // The temporary handle lives until the end of this expression, and by then as<Row>() has
    // produced an independent Row.
    EXPECT_EQ(msgpack::unpack(reinterpret_cast<const char*>(ours.data()), ours.size()).get().as<Row>(), row);
}

} // namespace
