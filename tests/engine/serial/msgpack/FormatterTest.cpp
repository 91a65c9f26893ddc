/*
 * Pins the exact bytes that Serializer produces for built-in types and what it accepts when
 * reading them back. Most checks pass explicit options, which keeps them independent of the
 * process-wide defaults that the last test installs. Others cover nil, duplicate keys, the depth
 * limit, and arrays whose declared count is far larger than the elements that follow. WideRow
 * makes reservation mistakes costly, since each element is large in memory but tiny on the wire.
 */
#include "Hex.h"

#include "engine/serial/Serializer.h"

#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <tuple>

using engine::serial::Options;
using engine::serial::SerializationError;
using engine::serial::Serializer;

namespace {

enum class Status : int32_t { Ok = 0, Maintenance = 1100, Negative = -2 };

// Checks both directions: the value must encode to exactly these bytes, and those bytes must
// decode to an equal value. The hex text has to match the lower-case, space-separated output of
// ToHex.
template <class T> void ExpectForm(const T& value, const char* hex)
{
    std::vector<uint8_t> bytes = Serializer::Serialize(value, Options {});
    EXPECT_EQ(ToHex(bytes), hex);
    EXPECT_TRUE(Serializer::Deserialize<T>(bytes, Options {}) == value) << hex;
}

TEST(Formatter, BuiltInTypesWriteTheirFormsAndReadBack)
{
    ExpectForm<int8_t>(-1, "ff");
    ExpectForm<uint16_t>(300, "cd 01 2c");
    // Integer width follows the value, not the C++ type: -33 is just below the one-byte range and
    // takes int8, where 0xdf is 256 - 33.
    ExpectForm<int32_t>(-33, "d0 df");
    // Positive values use the unsigned forms even when the type is signed.
    ExpectForm<int64_t>(std::numeric_limits<int64_t>::max(), "cf 7f ff ff ff ff ff ff ff");
    ExpectForm<uint64_t>(std::numeric_limits<uint64_t>::max(), "cf ff ff ff ff ff ff ff ff");
    // Enums travel as their underlying integer; 1100 is 0x044c.
    ExpectForm(Status::Maintenance, "cd 04 4c");
    ExpectForm(Status::Negative, "fe");
    ExpectForm(true, "c3");
    // Floats, unlike integers, keep the width of their type: the same 0.5 takes 4 bytes as float
    // and 8 as double.
    ExpectForm(0.5f, "ca 3f 00 00 00");
    ExpectForm(0.5, "cb 3f e0 00 00 00 00 00 00");
    ExpectForm(std::string(), "a0");
    ExpectForm(std::string("hi"), "a2 68 69");
    ExpectForm(std::optional<int32_t>(), "c0");
    // An engaged but empty string stays distinct from an empty optional, a0 against c0.
    ExpectForm(std::optional<std::string>(""), "a0");
    ExpectForm(std::vector<int32_t> {1, 200}, "92 01 cc c8");
    ExpectForm(std::vector<std::vector<bool>> {{true}, {}}, "92 91 c3 90");
    // A vector of bytes is written as binary with a length, not as an array of integers.
    ExpectForm(std::vector<uint8_t> {1, 2}, "c4 02 01 02");
    ExpectForm(std::map<std::string, int32_t> {{"a", 1}, {"b", -1}}, "82 a1 61 01 a1 62 ff");
    // A single entry keeps the expected bytes independent of hash order.
    ExpectForm(std::unordered_map<int32_t, std::string> {{7, "x"}}, "81 07 a1 78");
    ExpectForm(std::optional<std::vector<int32_t>>(), "c0");
}

TEST(Formatter, NilRulesOfTheBuiltIns)
{
    // Text may be nil on the wire; a plain string reads it as empty.
    EXPECT_EQ(Serializer::Deserialize<std::string>(Hex("c0"), Options {}), "");
    EXPECT_EQ(Serializer::Deserialize<std::optional<std::string>>(Hex("c0"), Options {}), std::nullopt);
    EXPECT_EQ(Serializer::Deserialize<std::shared_ptr<const std::string>>(Hex("c0"), Options {}), nullptr);
    // Containers, numbers and bools are not nil.
    EXPECT_THROW(Serializer::Deserialize<std::vector<int32_t>>(Hex("c0"), Options {}), SerializationError);
    EXPECT_THROW((Serializer::Deserialize<std::map<std::string, int32_t>>(Hex("c0"), Options {})), SerializationError);
    EXPECT_THROW(Serializer::Deserialize<std::vector<uint8_t>>(Hex("c0"), Options {}), SerializationError);
    EXPECT_THROW(Serializer::Deserialize<int32_t>(Hex("c0"), Options {}), SerializationError);
    // The value is 2^31, which does not fit the enum's int32 underlying type.
    EXPECT_THROW(Serializer::Deserialize<Status>(Hex("ce 80 00 00 00"), Options {}), SerializationError);
    // Empty input is an error, not a default value.
    EXPECT_THROW(Serializer::Deserialize<int32_t>({}, Options {}), SerializationError);
}

TEST(Formatter, MapsKeepTheLastOfDuplicateKeys)
{
    // Three entries are declared, with a first as 1 and later as 3. Both map types must end with
    // two entries and a equal to 3.
    std::vector<uint8_t> bytes = Hex("83 a1 61 01 a1 62 02 a1 61 03");
    auto ordered = Serializer::Deserialize<std::map<std::string, int32_t>>(bytes, Options {});
    EXPECT_EQ(ordered, (std::map<std::string, int32_t> {{"a", 3}, {"b", 2}}));
    auto hashed = Serializer::Deserialize<std::unordered_map<std::string, int32_t>>(bytes, Options {});
    EXPECT_EQ(hashed, (std::unordered_map<std::string, int32_t> {{"a", 3}, {"b", 2}}));
}

TEST(Formatter, ContainersHonourTheDepthBudget)
{
    std::vector<uint8_t> bytes = Hex("91 91 91 01");
    Options options;
    // Three nested arrays use up a budget of 3 exactly; the integer inside costs nothing. With 2
    // the innermost array is refused.
    options.maxDepth = 3;
    EXPECT_EQ(Serializer::Deserialize<std::vector<std::vector<std::vector<int32_t>>>>(bytes, options)[0][0][0], 1);
    options.maxDepth = 2;
    EXPECT_THROW(
        Serializer::Deserialize<std::vector<std::vector<std::vector<int32_t>>>>(bytes, options), SerializationError);
}

// Large in memory, one byte on the wire when empty.
struct WideRow {
    int32_t Id = 0;
    // Left out of SerialFields, so it never reaches the wire and serves to make each element at
    // least 64 KiB in memory.
    std::array<uint8_t, 65536> Padding {};
    static constexpr auto SerialFields() { return std::tuple {engine::serial::Field("Id", &WideRow::Id)}; }
};

TEST(Formatter, AForgedArrayCountCannotReserveFarBeyondTheInput)
{
    // 2^25 elements fit the 32 MiB that follow the header, but 2^25 rows of 64 KiB would be
    // 2 TiB: the decode must fail on the bad first element, not on the reservation.
    constexpr uint32_t count = uint32_t {1} << 25;
    // An array32 header whose big-endian count is 0x02000000, that is 2^25.
    std::vector<uint8_t> bytes {0xdd, 0x02, 0x00, 0x00, 0x00};
    // One filler byte per declared element makes the count look possible. 0xc1 is not a valid
    // MessagePack code, so the first element already fails.
    bytes.resize(bytes.size() + count, 0xc1);
    EXPECT_THROW(Serializer::Deserialize<std::vector<WideRow>>(bytes, Options {}), SerializationError);
}

TEST(Formatter, ArraysPastTheFirstReservationGrowUpToTheirCountAndNoFurther)
{
    // Counts past what is reserved at the header, so the growth steps run, and stop at the count.
    for (uint32_t count : {16383u, 16384u, 16385u, 131073u, 1000000u}) {
        std::vector<int32_t> values(count);
        // The unsigned product wraps modulo 2^32 and scatters the values, so elements differ in
        // sign and encoded length and a misplaced one shows up.
        for (uint32_t i = 0; i < count; ++i)
            values[i] = static_cast<int32_t>(i * 2654435761u);
        std::vector<uint8_t> bytes = Serializer::Serialize(values, Options {});
        std::vector<int32_t> read = Serializer::Deserialize<std::vector<int32_t>>(bytes, Options {});
        EXPECT_EQ(read, values) << count;
        // Growth has to be capped at the declared count; plain doubling could leave spare capacity
        // beyond it.
        EXPECT_LE(read.capacity(), count) << count;
    }
    // 300 rows take about 19 MiB in memory but a few bytes each on the wire, so growth is also
    // exercised with large elements.
    std::vector<WideRow> rows(300);
    for (size_t i = 0; i < rows.size(); ++i)
        rows[i].Id = static_cast<int32_t>(i);
    std::vector<WideRow> read
        = Serializer::Deserialize<std::vector<WideRow>>(Serializer::Serialize(rows, Options {}), Options {});
    ASSERT_EQ(read.size(), rows.size());
    EXPECT_LE(read.capacity(), rows.size());
    EXPECT_EQ(read.back().Id, 299);

    // A count the input has room for in bytes, with elements too long for it to hold them all.
    std::vector<uint8_t> lying {0xdd, 0x00, 0x01, 0x86, 0xa0};
    // The header claims 100000 elements and 20000 five-byte integers follow, exactly 100000 bytes.
    // The count passes a check of one byte per element, but the input runs out after 20000.
    for (int i = 0; i < 20000; ++i)
        lying.insert(lying.end(), {0xce, 0x00, 0x01, 0x00, 0x00});
    EXPECT_THROW(Serializer::Deserialize<std::vector<int32_t>>(lying, Options {}), SerializationError);
}

// The installed defaults belong to the whole process and are not undone here. This test therefore
// needs to run before any other install, and later calls without options in the same process see a
// depth limit of 2.
TEST(Serializer, FirstInstalledDefaultsWinAndLaterOnesAreIgnored)
{
    // Before any install the defaults are plain with the standard depth.
    Options before = Serializer::DefaultOptions();
    EXPECT_FALSE(before.lz4);
    EXPECT_EQ(before.maxDepth, 64);

    Options installed;
    installed.maxDepth = 2;
    EXPECT_TRUE(Serializer::InstallDefaultOptions(installed));
    Options second;
    second.lz4 = true;
    // The refused install must leave no trace: the depth stays 2 and lz4 stays off.
    EXPECT_FALSE(Serializer::InstallDefaultOptions(second));
    EXPECT_EQ(Serializer::DefaultOptions().maxDepth, 2);
    EXPECT_FALSE(Serializer::DefaultOptions().lz4);

    // Calls without options use them.
    std::vector<uint8_t> deep = Hex("91 91 91 01");
    EXPECT_THROW(Serializer::Deserialize<std::vector<std::vector<std::vector<int32_t>>>>(deep), SerializationError);
    std::vector<uint8_t> longPlain = Serializer::Serialize(std::vector<int32_t>(100, 1));
    // 100 elements exceed the 15 of a fixarray, so plain output starts with the array16 code 0xdc.
    // Seeing it first shows that the ignored lz4 option did not wrap the data.
    EXPECT_EQ(longPlain[0], 0xdc);
}

} // namespace
