/*
 * Checks Reader against MessagePack bytes written out by hand. Most tests are table driven: a row
 * holds hex input and a function that performs one read, and a loop builds a Reader on the decoded
 * bytes, runs the function and checks either the result and the final position or the error. The
 * remaining tests follow one reader through a sequence of calls, where each call starts at the
 * byte the last one stopped at. Depth limits and truncated input are tried both by skipping a
 * value and by building an Any from it, as either route can meet bad data.
 */
#include "Hex.h"

#include "engine/serial/Any.h"
#include "engine/serial/Options.h"
#include "engine/serial/Reader.h"
#include "engine/serial/SerializationError.h"
#include "engine/serial/Writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

using engine::serial::Any;
using engine::serial::Formatter;
using engine::serial::MessagePackType;
using engine::serial::Options;
using engine::serial::Reader;
using engine::serial::SerializationError;
using engine::serial::Writer;

namespace {

// One typed read over a fixture: its result as text, so that one table covers every target.
using Read = std::function<std::string(Reader&)>;

// std::to_string has no overload for the 8-bit types, so they are promoted to int and print as
// numbers: d0 80 read as int8_t gives "-128" and not a character.
template <class T> Read Integer()
{
    return [](Reader& reader) { return std::to_string(reader.ReadInteger<T>()); };
}

// std::to_string prints six decimals, so 0.5 is expected as "0.500000". The fixtures use values
// that are exact in both widths or that end in infinity, which keeps the text comparison free of
// rounding doubts.
const Read readSingle = [](Reader& reader) { return std::to_string(reader.ReadSingle()); };
const Read readDouble = [](Reader& reader) { return std::to_string(reader.ReadDouble()); };

// The input is hex text for exactly one value; the test also requires that the read leaves nothing
// behind it.
struct AcceptCase {
    const char* input;
    Read read;
    std::string expected;
};

// The table copies readSingle and readDouble, so they must be defined above it: objects in one
// file are initialised in the order of their definitions. A row passes when the value fits the
// target, whatever the encoding: d1 00 ff is an int16 holding 255 and is fine for uint8_t. The
// largest uint64 has no exact double and rounds up to 2^64, hence the 18446744073709551616 where
// the uint64_t row ends in 615.
const AcceptCase acceptCases[] = {
    // Every integer encoding of 5 and -5 fits int32.
    {"05", Integer<int32_t>(), "5"},
    {"cc 05", Integer<int32_t>(), "5"},
    {"cd 00 05", Integer<int32_t>(), "5"},
    {"ce 00 00 00 05", Integer<int32_t>(), "5"},
    {"cf 00 00 00 00 00 00 00 05", Integer<int32_t>(), "5"},
    {"d0 05", Integer<int32_t>(), "5"},
    {"d3 00 00 00 00 00 00 00 05", Integer<int32_t>(), "5"},
    {"fb", Integer<int32_t>(), "-5"},
    {"d0 fb", Integer<int32_t>(), "-5"},
    {"d1 ff fb", Integer<int32_t>(), "-5"},
    {"d2 ff ff ff fb", Integer<int32_t>(), "-5"},
    {"d3 ff ff ff ff ff ff ff fb", Integer<int32_t>(), "-5"},
    // Range edges.
    {"ce 7f ff ff ff", Integer<int32_t>(), "2147483647"},
    {"d2 80 00 00 00", Integer<int32_t>(), "-2147483648"},
    {"d3 ff ff ff ff 80 00 00 00", Integer<int32_t>(), "-2147483648"},
    {"d0 80", Integer<int8_t>(), "-128"},
    {"7f", Integer<int8_t>(), "127"},
    {"cc ff", Integer<uint8_t>(), "255"},
    {"d1 00 ff", Integer<uint8_t>(), "255"},
    {"cd ff ff", Integer<uint16_t>(), "65535"},
    {"d1 80 00", Integer<int16_t>(), "-32768"},
    {"ce ff ff ff ff", Integer<uint32_t>(), "4294967295"},
    {"cf ff ff ff ff ff ff ff ff", Integer<uint64_t>(), "18446744073709551615"},
    {"cf 7f ff ff ff ff ff ff ff", Integer<int64_t>(), "9223372036854775807"},
    {"d3 80 00 00 00 00 00 00 00", Integer<int64_t>(), "-9223372036854775808"},
    // Floats take float32, float64 and integers.
    {"ca 3f 00 00 00", readSingle, "0.500000"},
    {"cb 3f e0 00 00 00 00 00 00", readSingle, "0.500000"},
    {"02", readSingle, "2.000000"},
    {"d0 fe", readSingle, "-2.000000"},
    {"cd 01 00", readSingle, "256.000000"},
    {"cb 3f e0 00 00 00 00 00 00", readDouble, "0.500000"},
    {"ca 3f 00 00 00", readDouble, "0.500000"},
    {"cf ff ff ff ff ff ff ff ff", readDouble, "18446744073709551616.000000"},
    {"d3 80 00 00 00 00 00 00 00", readDouble, "-9223372036854775808.000000"},
    // A double past float range narrows to infinity rather than to undefined behaviour.
    {"cb 7f ef ff ff ff ff ff ff", readSingle, "inf"},
    {"cb ff ef ff ff ff ff ff ff", readSingle, "-inf"},
};

TEST(Reader, TypedReadsAcceptEveryEncodingThatFits)
{
    for (const AcceptCase& accept : acceptCases) {
        std::vector<uint8_t> bytes = Hex(accept.input);
        Reader reader(bytes);
        EXPECT_EQ(accept.read(reader), accept.expected) << accept.input;
        // Getting the right number is not enough: a read that took too few bytes of a wide
        // encoding would leave the next value misaligned.
        EXPECT_TRUE(reader.End()) << accept.input;
    }
}

// The calls must follow the fixture byte for byte, since one reader walks it from start to end and
// a wrong step would upset every later check.
TEST(Reader, ReadsEachFamily)
{
    std::vector<uint8_t> bytes
        = Hex("c0 c3 c2 a2 68 69 d9 01 7a c4 02 01 02 93 01 02 03 81 a1 6b c0 d6 07 0a 0b 0c 0d c7 00 f0");
    Reader reader(bytes);
    // NextType only looks ahead; the nil it reports is still there for TryReadNil to take.
    EXPECT_EQ(reader.NextType(), MessagePackType::Nil);
    EXPECT_TRUE(reader.TryReadNil());
    // The next byte is c3, so this returns false and must leave it in place. The ReadBool below
    // would otherwise miss its true.
    EXPECT_FALSE(reader.TryReadNil());
    EXPECT_EQ(reader.NextType(), MessagePackType::Boolean);
    EXPECT_TRUE(reader.ReadBool());
    EXPECT_FALSE(reader.ReadBool());
    EXPECT_EQ(reader.ReadString(), "hi");
    // The same type in its str8 form, d9 01 7a, this time returned as bytes without a string being
    // built.
    std::span<const uint8_t> raw = reader.ReadStringBytes();
    EXPECT_EQ(std::string(raw.begin(), raw.end()), "z");
    EXPECT_EQ(reader.NextType(), MessagePackType::Binary);
    raw = reader.ReadBinary();
    EXPECT_EQ(ToHex({raw.begin(), raw.end()}), "01 02");
    // A header read takes only the count. The three elements stay in the input and are read one by
    // one, here each with a different integer type.
    EXPECT_EQ(reader.ReadArrayHeader(), 3u);
    EXPECT_EQ(reader.ReadUInt8(), 1);
    EXPECT_EQ(reader.ReadInt16(), 2);
    EXPECT_EQ(reader.ReadInt64(), 3);
    EXPECT_EQ(reader.NextType(), MessagePackType::Map);
    EXPECT_EQ(reader.ReadMapHeader(), 1u);
    EXPECT_EQ(reader.ReadString(), "k");
    reader.ReadNil();
    EXPECT_EQ(reader.NextType(), MessagePackType::Extension);
    engine::serial::ExtHeader ext = reader.ReadExtHeader();
    EXPECT_EQ(ext.type, 7);
    EXPECT_EQ(ext.length, 4u);
    // ReadExtHeader stops before the payload, so the caller has to take ext.length bytes itself;
    // otherwise the next read would start at 0a.
    raw = reader.ReadRaw(ext.length);
    EXPECT_EQ(ToHex({raw.begin(), raw.end()}), "0a 0b 0c 0d");
    ext = reader.ReadExtHeader();
    // The type is a signed byte, so f0 is -16. This ext has no payload, and the header alone
    // brings the reader to the end.
    EXPECT_EQ(ext.type, -16);
    EXPECT_EQ(ext.length, 0u);
    EXPECT_TRUE(reader.End());
    EXPECT_EQ(reader.Offset(), bytes.size());
}

TEST(Reader, SkipsWholeValuesAndReturnsTheirBytes)
{
    // A map holding an array, a nested map, a str16, a float and an ext, then a marker.
    std::vector<uint8_t> value
        = Hex("83 a1 61 92 01 cb 00 00 00 00 00 00 00 00 a1 62 81 c0 c4 01 ff a1 63 da 00 02 78 79");
    std::vector<uint8_t> bytes = Concat(Concat(value, Hex("c7 02 01 aa bb")), Hex("2a"));
    Reader reader(bytes);
    // The span must cover the map's own header and everything nested in it, which the comparison
    // with the whole of value checks.
    std::span<const uint8_t> skipped = reader.ReadRawValue();
    EXPECT_EQ(ToHex({skipped.begin(), skipped.end()}), ToHex(value));
    reader.Skip();
    // 2a is 42. It can only be read here if both the raw read and the skip stopped exactly at the
    // end of their values.
    EXPECT_EQ(reader.ReadInt32(), 42);
}

// Each fixture must fail with our exception, whose message names an offset.
struct MalformedCase {
    const char* name;
    const char* input;
    // The result of the read is dropped, since only the exception matters.
    std::function<void(Reader&)> read;
};

// Skip walks a value without building it, while the Any formatter builds it. Rows that concern
// nesting or the unused code c1 are run through both.
const auto skip = [](Reader& reader) { reader.Skip(); };
const auto readAny = [](Reader& reader) { Formatter<Any>::Deserialize(reader, Options {}); };

// The closing 90 is an array too, so the result is depth + 1 levels deep: Nested(2) is "91 91 90",
// three arrays.
std::string Nested(int depth)
{
    std::string text;
    for (int i = 0; i < depth; ++i)
        text += "91 ";
    return text + "90";
}

// The names count levels and the arguments count wrappers, hence 65 from 64. The strings must
// outlive the table below, which keeps only their c_str() pointers, and must be defined before it.
const std::string nested65 = Nested(64);
const std::string nested3 = Nested(2);

// Each row has one fault. For lengths and counts it is a claim the input cannot meet: two map
// pairs need at least four bytes, and df 00 00 00 02 has three after it. For integers it is the
// first value outside the range, such as -2147483649 for int32 or -129 for int8. The last rows ask
// for a type the value does not have, and no conversion may help out: 1 is not a bool, and nil is
// not a number.
const MalformedCase malformedCases[] = {
    {"empty input", "", skip},
    {"str32 longer than the rest", "db ff ff ff ff 61", skip},
    {"str8 longer than the rest", "d9 05 61 62", [](Reader& r) { r.ReadString(); }},
    {"fixstr longer than the rest", "a5 61", [](Reader& r) { r.ReadStringBytes(); }},
    {"bin32 longer than the rest", "c6 7f ff ff ff 00", [](Reader& r) { r.ReadBinary(); }},
    {"array32 count past the rest", "dd ff ff ff ff 00", [](Reader& r) { r.ReadArrayHeader(); }},
    {"map32 count past the rest", "df 00 00 00 02 01 02 03", [](Reader& r) { r.ReadMapHeader(); }},
    {"ext32 longer than the rest", "c9 ff ff ff ff 01 00", skip},
    {"fixext16 truncated", "d8 01 00 00", skip},
    {"ext8 without type", "c7 00", [](Reader& r) { r.ReadExtHeader(); }},
    {"truncated uint32", "ce 00 01", [](Reader& r) { r.ReadInt64(); }},
    {"truncated float64", "cb 00 00", [](Reader& r) { r.ReadDouble(); }},
    {"raw past the end", "01 02", [](Reader& r) { r.ReadRaw(3); }},
    {"unused code", "c1", skip},
    {"unused code type", "c1", [](Reader& r) { r.NextType(); }},
    {"unused code as any", "c1", readAny},
    {"nesting past 64 when skipping", nested65.c_str(), skip},
    {"nesting past 64 as any", nested65.c_str(), readAny},
    {"nesting past a budget of 2", nested3.c_str(),
        [](Reader& r) {
            // The limit has to be set before the read starts. Three levels against a budget of 2
            // fail at the innermost array.
            r.SetMaxDepth(2);
            r.Skip();
        }},
    {"int32 from uint64 2147483648", "cf 00 00 00 00 80 00 00 00", [](Reader& r) { r.ReadInt32(); }},
    {"int32 from uint32 2147483648", "ce 80 00 00 00", [](Reader& r) { r.ReadInt32(); }},
    {"int32 below range", "d3 ff ff ff ff 7f ff ff ff", [](Reader& r) { r.ReadInt32(); }},
    {"int8 from 128", "cc 80", [](Reader& r) { r.ReadInt8(); }},
    {"uint8 from 256", "cd 01 00", [](Reader& r) { r.ReadUInt8(); }},
    {"uint8 from -1", "ff", [](Reader& r) { r.ReadUInt8(); }},
    {"uint64 from int8 -1", "d0 ff", [](Reader& r) { r.ReadUInt64(); }},
    {"int16 from uint16 65535", "cd ff ff", [](Reader& r) { r.ReadInt16(); }},
    {"uint32 from int32 -1", "d2 ff ff ff ff", [](Reader& r) { r.ReadUInt32(); }},
    {"int8 from int16 -129", "d1 ff 7f", [](Reader& r) { r.ReadInt8(); }},
    {"uint16 from uint32 65536", "ce 00 01 00 00", [](Reader& r) { r.ReadUInt16(); }},
    {"int64 from 2^63", "cf 80 00 00 00 00 00 00 00", [](Reader& r) { r.ReadInt64(); }},
    {"int from nil", "c0", [](Reader& r) { r.ReadInt32(); }},
    {"int from float", "ca 3f 00 00 00", [](Reader& r) { r.ReadInt32(); }},
    {"int from str", "a1 31", [](Reader& r) { r.ReadInt32(); }},
    {"bool from nil", "c0", [](Reader& r) { r.ReadBool(); }},
    {"bool from 1", "01", [](Reader& r) { r.ReadBool(); }},
    {"float from nil", "c0", [](Reader& r) { r.ReadSingle(); }},
    {"float from str", "a0", [](Reader& r) { r.ReadDouble(); }},
    {"str from nil", "c0", [](Reader& r) { r.ReadString(); }},
    {"str from bin", "c4 00", [](Reader& r) { r.ReadStringBytes(); }},
    {"bin from str", "a0", [](Reader& r) { r.ReadBinary(); }},
    {"map from array", "90", [](Reader& r) { r.ReadMapHeader(); }},
    {"array from map", "80", [](Reader& r) { r.ReadArrayHeader(); }},
    {"ext from bin", "c4 00", [](Reader& r) { r.ReadExtHeader(); }},
    {"nil from false", "c2", [](Reader& r) { r.ReadNil(); }},
};

TEST(Reader, MalformedInputFailsWithTheOffset)
{
    for (const MalformedCase& malformed : malformedCases) {
        std::vector<uint8_t> bytes = Hex(malformed.input);
        Reader reader(bytes);
        // A try block instead of EXPECT_THROW, because the message is inspected as well.
        // ADD_FAILURE records a missing error and lets the loop go on to the remaining rows.
        try {
            malformed.read(reader);
            ADD_FAILURE() << malformed.name << ": no error";
        } catch (const SerializationError& error) {
            EXPECT_NE(std::string(error.what()).find(" at offset "), std::string::npos)
                << malformed.name << ": " << error.what();
        }
    }
}

// Forms read in one step from their first byte, each ending exactly at the end of the input:
// read whole there, and cut one byte short an error at the value, never a read past the end.
struct EndCase {
    const char* name;
    const char* value;
    // Must consume the complete value, elements included, since the test checks for the end of the
    // input afterwards.
    std::function<void(Reader&)> read;
};

const auto readBytes = [](Reader& r) { r.ReadStringBytes(); };
// Reading the header alone would leave the elements behind, so each one is skipped.
const auto readArray = [](Reader& r) {
    for (uint32_t n = r.ReadArrayHeader(); n > 0; --n)
        r.Skip();
};
// The header counts pairs, so every step skips a key and a value: 82 01 02 03 04 takes two steps
// and four skips.
const auto readMap = [](Reader& r) {
    for (uint32_t n = r.ReadMapHeader(); n > 0; --n) {
        r.Skip();
        r.Skip();
    }
};

// Includes the largest counts that fit in the first byte, 31 for a string (bf) and 15 for an array
// (9f). Every value has at least two bytes, so the cut below always leaves its first byte to be
// read.
const EndCase endCases[] = {
    {"fixstr", "a3 61 62 63", readBytes},
    {"fixstr of 31 bytes",
        "bf 61 61 61 61 61 61 61 61 61 61 61 61 61 61 61 61 61 61 61 61 61 61 61 61 61 61 61 61 61 61 61", readBytes},
    {"fixarray", "93 01 02 03", readArray},
    {"fixarray of 15", "9f 01 02 03 04 05 06 07 08 09 0a 0b 0c 0d 0e 0f", readArray},
    {"fixmap", "82 01 02 03 04", readMap},
    {"uint8", "cc ff", [](Reader& r) { r.ReadUInt8(); }},
    {"uint16", "cd ff ff", [](Reader& r) { r.ReadUInt16(); }},
    {"uint32", "ce ff ff ff ff", [](Reader& r) { r.ReadUInt32(); }},
    {"int8", "d0 80", [](Reader& r) { r.ReadInt8(); }},
    {"int16", "d1 80 00", [](Reader& r) { r.ReadInt16(); }},
    {"int32", "d2 80 00 00 00", [](Reader& r) { r.ReadInt32(); }},
    {"uint32 as int64", "ce ff ff ff ff", [](Reader& r) { r.ReadInt64(); }},
    {"skipped fixstr", "a2 61 62", skip},
    {"skipped uint16", "cd 01 02", skip},
    {"skipped int32", "d2 01 02 03 04", skip},
    {"skipped uint64", "cf 01 02 03 04 05 06 07 08", skip},
    {"skipped float32", "ca 3f 00 00 00", skip},
    {"skipped float64", "cb 3f e0 00 00 00 00 00 00", skip},
    {"skipped fixext1", "d4 01 02", skip},
    {"skipped fixext16", "d8 01 00 01 02 03 04 05 06 07 08 09 0a 0b 0c 0d 0e 0f", skip},
    {"skipped array of short forms", "93 cc 01 a1 61 cb 00 00 00 00 00 00 00 00", skip},
};

TEST(Reader, ShortFormsEndingAtTheEndOfTheInput)
{
    for (const EndCase& end : endCases) {
        // A nil before the value, so that its offset is not the start of the input.
        std::vector<uint8_t> whole = Concat(Hex("c0"), Hex(end.value));
        Reader reader(whole);
        reader.ReadNil();
        EXPECT_NO_THROW(end.read(reader)) << end.name;
        EXPECT_TRUE(reader.End()) << end.name;

        // For uint16 the whole input is c0 cd ff ff and the cut one is c0 cd ff: the type byte is
        // intact, but one of its two data bytes is gone.
        std::vector<uint8_t> cut(whole.begin(), whole.end() - 1);
        // The first reader already stands at the end, so the cut input needs its own, which also
        // has to step over the nil.
        Reader shortReader(cut);
        shortReader.ReadNil();
        try {
            end.read(shortReader);
            ADD_FAILURE() << end.name << ": no error";
        } catch (const SerializationError& error) {
            EXPECT_NE(std::string(error.what()).find(" at offset "), std::string::npos)
                << end.name << ": " << error.what();
        }
    }
}

TEST(Reader, ErrorNamesTheOffsetOfTheBadValue)
{
    // The array header is at offset 0, then 01 and 02, and the uint64 starts at 3. It holds
    // 2147483648, one more than int32 can take.
    std::vector<uint8_t> bytes = Hex("93 01 02 cf 00 00 00 00 80 00 00 00");
    Reader reader(bytes);
    reader.ReadArrayHeader();
    reader.ReadInt32();
    reader.ReadInt32();
    try {
        reader.ReadInt32();
        FAIL() << "no error";
    } catch (const SerializationError& error) {
        // The offset is that of the value's first byte and not of the position after its eight
        // data bytes, which would be 12.
        EXPECT_EQ(std::string(error.what()), "integer out of range for int32 at offset 3");
    }
}

TEST(Reader, SliceIsConfinedButReportsOffsetsInTheWholeInput)
{
    // The slice is meant to cut the uint16 cd 01 00 in two: it gets cd 01, and 00 and 05 stay with
    // the parent.
    std::vector<uint8_t> bytes = Hex("01 cd 01 00 05");
    Reader reader(bytes);
    reader.ReadInt32();
    Reader slice = reader.ReadSlice(2);
    // The parent continues behind the slice, whatever is later read from it. Its next byte, 00, is
    // thus read as a value of its own.
    EXPECT_EQ(reader.ReadInt32(), 0);
    EXPECT_EQ(reader.ReadInt32(), 5);
    // The slice counts from the start of the whole input: its first byte is at 1, not 0.
    EXPECT_EQ(slice.Offset(), 1u);
    EXPECT_EQ(slice.Remaining(), 2u);
    try {
        // cd needs two more bytes and the slice has one. The third is there in the underlying
        // data, so only the slice's own end can stop this read.
        slice.ReadInt32();
        FAIL() << "read past the slice";
    } catch (const SerializationError& error) {
        EXPECT_EQ(std::string(error.what()), "unexpected end of data at offset 1");
    }
    // The parent is at its end by now, so even one byte is too many.
    EXPECT_THROW(reader.ReadSlice(1), SerializationError);
}

// Nested(63) is 64 arrays deep, the deepest value accepted here; the malformed table has the same
// shape one level deeper.
TEST(Reader, DepthBudgetAdmitsExactlyItsLimit)
{
    std::vector<uint8_t> bytes = Hex(Nested(63));
    Reader skipping(bytes);
    skipping.Skip();
    EXPECT_TRUE(skipping.End());
    Reader reading(bytes);
    Formatter<Any>::Deserialize(reading, Options {});
    EXPECT_TRUE(reading.End());
    // Every level entered must be left again, or a second value read by the same reader would
    // start with less depth to spend.
    EXPECT_EQ(reading.Depth(), 0);

    // A scope held by an enclosing formatter counts against a skip below it.
    Reader inner(bytes);
    inner.SetMaxDepth(64);
    // The scope holds one level for as long as it lives, so the 64 levels of the value would make
    // 65. It has to be a named object: a temporary would give the level back before Skip runs.
    Reader::DepthScope outer(inner);
    EXPECT_THROW(inner.Skip(), SerializationError);
}

// Every proper prefix of a value covering each family is an error, never a crash or a read
// past the end (the sanitizers watch the latter).
TEST(Reader, EveryTruncationOfASampleFails)
{
    Writer writer;
    // The count must match the nine key and value pairs written below; a mismatch would make the
    // sample itself malformed or leave bytes after it.
    writer.WriteMapHeader(9);
    writer.WriteString("ints");
    writer.WriteArrayHeader(6);
    // The integers are chosen by size, so that the array holds a single-byte value as well as
    // wider ones up to the full 64 bits.
    writer.WriteInt(-1);
    writer.WriteInt(200);
    writer.WriteInt(-200);
    writer.WriteInt(70000);
    writer.WriteInt(-70000);
    writer.WriteInt(std::numeric_limits<int64_t>::min());
    writer.WriteString("u64");
    writer.WriteUInt(std::numeric_limits<uint64_t>::max());
    writer.WriteString("floats");
    writer.WriteArrayHeader(2);
    writer.Write(1.5f);
    writer.Write(2.5);
    // This 40-byte key and its 300-byte value are too long for a fixstr and bring in the str8 and
    // str16 forms.
    writer.WriteString(std::string(40, 's'));
    writer.WriteString(std::string(300, 't'));
    writer.WriteString("bin");
    writer.WriteBinary(std::vector<uint8_t>(300, 1));
    writer.WriteString("ext");
    writer.WriteExtHeader(5, 3);
    writer.WriteRaw(Hex("01 02 03"));
    writer.WriteString("fixext");
    writer.WriteExtHeader(6, 1);
    writer.WriteRaw(Hex("09"));
    writer.WriteString("flags");
    writer.WriteArrayHeader(3);
    writer.WriteNil();
    writer.Write(true);
    writer.Write(false);
    writer.WriteString("nested");
    writer.WriteMapHeader(1);
    writer.WriteInt(1);
    // Sixteen is one more than a fixarray can count, so this takes the array16 form.
    writer.WriteArrayHeader(16);
    for (int i = 0; i < 16; ++i)
        writer.WriteInt(i);
    std::vector<uint8_t> sample = writer.TakeBuffer();

    Reader whole(sample);
    whole.Skip();
    // An ASSERT, because the loop below means nothing if the complete sample is not one valid
    // value.
    ASSERT_TRUE(whole.End());

    for (size_t length = 0; length < sample.size(); ++length) {
        // Only the length is shortened; the bytes behind it are still the rest of a valid sample.
        // A reader that ignored its length would therefore succeed, and the test would report it.
        Reader skipping(sample.data(), length);
        EXPECT_THROW(skipping.Skip(), SerializationError) << "prefix " << length;
        Reader reading(sample.data(), length);
        EXPECT_THROW(Formatter<Any>::Deserialize(reading, Options {}), SerializationError) << "prefix " << length;
    }
}

} // namespace
