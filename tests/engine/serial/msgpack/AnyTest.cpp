/*
 * Tests the dynamically typed Any value: its checked conversions, its decoding from MessagePack
 * bytes and back, key lookup, and its use inside typed containers. Expected values come from
 * literal byte strings or from a round trip through Serializer. The last test decodes hostile
 * nesting from a small compressed block and measures peak heap use, so it guards memory behaviour
 * as well as the resulting exception.
 */
#include "Hex.h"
#include "support/HeapPeak.h"

#include "engine/serial/Any.h"
#include "engine/serial/Lz4.h"
#include "engine/serial/SerializationError.h"
#include "engine/serial/Serializer.h"
#include "engine/serial/Writer.h"

#include <gtest/gtest.h>

#include <limits>

using engine::serial::Any;
using engine::serial::Options;
using engine::serial::SerializationError;
using engine::serial::Serializer;
using engine::serial::Writer;

namespace {

// An empty optional means that the getter must refuse the value, not return a default.
struct ConversionCase {
    const char* name;
    Any value;
    std::optional<bool> asBool;
    std::optional<int32_t> asInt32;
    std::optional<int64_t> asInt64;
    std::optional<uint64_t> asUInt64;
    std::optional<double> asDouble;
    std::optional<std::string> asString;
};

// 2147483648, one above the int32 maximum, so the 32-bit getter must refuse it while the 64-bit
// ones accept it.
const int64_t past32 = int64_t {1} << 31;
const uint64_t max64 = std::numeric_limits<uint64_t>::max();

TEST(Any, ConversionsAreChecked)
{
    // Integers convert between widths when the value fits, and to double. Bools do not become
    // numbers, 2.5 does not become an integer, and the string "5" is not parsed. The double
    // conversion may round: max64 is expected as its nearest double, 2^64.
    const ConversionCase cases[] = {
        {"nil", Any(), {}, {}, {}, {}, {}, {}},
        {"bool", Any(true), true, {}, {}, {}, {}, {}},
        {"small int", Any(5), {}, 5, 5, 5, 5.0, {}},
        {"negative", Any(-5), {}, -5, -5, {}, -5.0, {}},
        {"past int32", Any(past32), {}, {}, past32, uint64_t {1} << 31, static_cast<double>(past32), {}},
        {"unsigned held as int", Any(uint64_t {7}), {}, 7, 7, 7, 7.0, {}},
        {"past int64", Any(max64), {}, {}, {}, max64, static_cast<double>(max64), {}},
        {"double", Any(2.5), {}, {}, {}, {}, 2.5, {}},
        {"string", Any("5"), {}, {}, {}, {}, {}, "5"},
        {"binary", Any(Any::Binary {1}), {}, {}, {}, {}, {}, {}},
    };
    for (const ConversionCase& conversion : cases) {
        EXPECT_EQ(conversion.value.TryGetBool(), conversion.asBool) << conversion.name;
        EXPECT_EQ(conversion.value.TryGetInt32(), conversion.asInt32) << conversion.name;
        EXPECT_EQ(conversion.value.TryGetInt64(), conversion.asInt64) << conversion.name;
        EXPECT_EQ(conversion.value.TryGetUInt64(), conversion.asUInt64) << conversion.name;
        EXPECT_EQ(conversion.value.TryGetDouble(), conversion.asDouble) << conversion.name;
        EXPECT_EQ(conversion.value.TryGetString(), conversion.asString) << conversion.name;
    }
    // The stored kind follows the value, not the constructor argument: an unsigned 7 fits int64
    // and is held as Int, while 2^64-1 needs UInt.
    EXPECT_EQ(Any(uint64_t {7}).GetKind(), Any::Kind::Int);
    EXPECT_EQ(Any(max64).GetKind(), Any::Kind::UInt);
}

TEST(Any, ReadsEveryFamilyAndWritesItBack)
{
    // A map with a non-string key, nested containers, float32 (read as a double), bin and ext.
    std::vector<uint8_t> bytes = Hex("86 a4 6e 61 6d 65 a2 78 79 01 92 c0 c3 a1 66 ca 3f 00 00 00 "
                                     "a1 62 c4 01 ff a1 65 d4 07 01 a1 75 cf ff ff ff ff ff ff ff ff");
    Any value = Serializer::Deserialize<Any>(bytes, Options {});
    // The fatal assertions stop the test before the pointers returned by the getters are
    // dereferenced on a wrong kind.
    ASSERT_EQ(value.GetKind(), Any::Kind::Map);
    ASSERT_EQ(value.TryGetMap()->size(), 6u);
    EXPECT_EQ(value.Find("name")->TryGetString(), "xy");
    // Entries keep their wire order, so index 1 is the pair whose key is the integer 1. Find takes
    // text, hence the access by position.
    EXPECT_EQ(value.TryGetMap()->at(1).first.TryGetInt32(), 1);
    const Any::Array* array = value.TryGetMap()->at(1).second.TryGetArray();
    ASSERT_TRUE(array);
    EXPECT_TRUE(array->at(0).IsNil());
    EXPECT_EQ(array->at(1).TryGetBool(), true);
    EXPECT_EQ(value.Find("f")->TryGetDouble(), 0.5);
    EXPECT_EQ(*value.Find("b")->TryGetBinary(), Any::Binary {0xff});
    EXPECT_EQ(value.Find("e")->TryGetExtension()->type, 7);
    EXPECT_EQ(value.Find("u")->TryGetUInt64(), max64);
    EXPECT_EQ(value.Find("missing"), nullptr);
    // Looking up a key in something that is not a map gives null, as a missing key does.
    EXPECT_EQ(Any(1).Find("name"), nullptr);

    // Written back, only the float changes form (to float64).
    Any reread = Serializer::Deserialize<Any>(Serializer::Serialize(value, Options {}), Options {});
    // Equality survives the wider float form because 0.5 is exact in both widths.
    EXPECT_TRUE(reread == value);
}

TEST(Any, FindTakesTheLastOfRepeatedKeys)
{
    // The bytes hold k twice, first with 1 and then with 2.
    Any value = Serializer::Deserialize<Any>(Hex("82 a1 6b 01 a1 6b 02"), Options {});
    EXPECT_EQ(value.Find("k")->TryGetInt32(), 2);
}

TEST(Any, WorksAsAMemberOfTypedContainers)
{
    std::map<std::string, Any> parameters {{"id", Any(3)}, {"name", Any("x")}, {"list", Any(Any::Array {Any(1.5)})}};
    auto back = Serializer::Deserialize<std::map<std::string, Any>>(
        Serializer::Serialize(parameters, Options {}), Options {});
    EXPECT_TRUE(back == parameters);
}

// `levels` containers nested as deep as the depth budget allows, each declaring as many entries as
// the rest of the input could hold, around a filler that is not a value at all: the decode fails
// at the innermost first entry, after every header has been read.
std::vector<uint8_t> NestedHeadersInOneBlock(uint8_t code, size_t bytesPerEntry, int levels, size_t filler)
{
    // One code byte followed by a 32-bit big-endian count.
    constexpr size_t HeaderSize = 5;
    Writer plain;
    for (int level = 0; level < levels; ++level) {
        // The bytes that follow this header: the deeper headers plus the filler. With 64 levels
        // and 1 MiB of filler the outermost array claims 63 * 5 + 1048576 = 1048891 entries, and a
        // map half of that, rounded down. Each count is therefore plausible when checked against
        // the remaining input alone.
        size_t remaining = static_cast<size_t>(levels - level - 1) * HeaderSize + filler;
        auto count = static_cast<uint32_t>(remaining / bytesPerEntry);
        plain.WriteRaw(std::vector<uint8_t> {code, static_cast<uint8_t>(count >> 24), static_cast<uint8_t>(count >> 16),
            static_cast<uint8_t>(count >> 8), static_cast<uint8_t>(count)});
    }
    // 0xc1 is the one code MessagePack never assigns, so reading it as a value has to fail.
    plain.WriteRaw(std::vector<uint8_t>(filler, 0xc1));
    Writer block;
    engine::serial::Lz4::WriteBlock(block, plain.Data());
    return block.TakeBuffer();
}

TEST(Any, NestedHeadersReserveNoMoreThanTheInputHolds)
{
    // A megabyte of filler compresses to a few kilobytes; reserving what each header declares
    // would ask for gigabytes.
    constexpr size_t Filler = size_t {1} << 20;
    struct Case {
        const char* name;
        uint8_t code;
        // The smallest size of an entry: one byte for an array element, two for a map's key and
        // value.
        size_t bytesPerEntry;
    };
    const Case cases[] = {{"array32", 0xdd, 1}, {"map32", 0xdf, 2}};
    Options options;
    options.lz4 = true;
    for (const Case& c : cases) {
        // Nesting exactly to maxDepth keeps the depth limit from rejecting the input before the
        // deepest header is reached.
        std::vector<uint8_t> bytes = NestedHeadersInOneBlock(c.code, c.bytesPerEntry, options.maxDepth, Filler);
        ASSERT_LT(bytes.size(), size_t {8} << 10) << c.name;
        size_t peak = testsupport::HeapPeak::During(
            [&] { EXPECT_THROW(Serializer::Deserialize<Any>(bytes, options), SerializationError) << c.name; });
        // Where heap measurement is unavailable the exception is still checked, but the peak is
        // not.
        if (testsupport::HeapPeak::Available()) {
            EXPECT_LT(peak, size_t {16} << 20) << c.name;
        }
    }
}

} // namespace
