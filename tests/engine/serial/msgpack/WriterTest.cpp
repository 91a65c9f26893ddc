/*
 * Checks the exact MessagePack bytes that Writer produces, mostly at the values where the encoding
 * changes width. Each entry of a table pairs one write call with the expected leading bytes and
 * the full output length, and the first test runs each entry on a Writer of its own. The second
 * test instead keeps one Writer through many writes, a TakeBuffer and a Clear, to show that bytes
 * append in order and that nothing from an earlier round leaks into the next.
 */
#include "Hex.h"

#include "engine/serial/SerializationError.h"
#include "engine/serial/Writer.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

using engine::serial::Writer;

namespace {

// One write call and what it must leave in an empty Writer. The name appears in failure messages,
// since a loop runs the whole table within one test.
struct GoldenCase {
    const char* name;
    std::function<void(Writer&)> write;
    // The first bytes of the output; long payloads are checked by size only.
    const char* prefix;
    // Length of the whole output, header and payload together: 256 characters behind a three-byte
    // str16 header give 259.
    size_t size;
};

// The letter x is 0x78, so a 78 closing a string prefix in the table shows that the payload starts
// right after the header.
std::string Text(size_t length)
{
    return std::string(length, 'x');
}
// The filler 0x5a does for the binary cases what 0x78 does for strings.
std::vector<uint8_t> Bytes(size_t length)
{
    return std::vector<uint8_t>(length, 0x5a);
}

// Numbers and lengths sit on both sides of a width change: 127 is the single byte 7f while 128
// needs cc 80, and -32 is e0 while -33 needs d0 df. Multi-byte values are big-endian, so 70000
// (0x11170) reads 00 01 11 70. WriteExtHeader takes the type first and then the length, but ext8
// to ext32 put the length first in the output: type 99 with length 3 is c7 03 63. The array, map
// and ext cases write headers alone, so their sizes count no elements or payload.
const GoldenCase goldenCases[] = {
    {"nil", [](Writer& w) { w.WriteNil(); }, "c0", 1},
    {"false", [](Writer& w) { w.Write(false); }, "c2", 1},
    {"true", [](Writer& w) { w.Write(true); }, "c3", 1},
    {"0", [](Writer& w) { w.WriteInt(0); }, "00", 1},
    {"127", [](Writer& w) { w.WriteInt(127); }, "7f", 1},
    {"128", [](Writer& w) { w.WriteInt(128); }, "cc 80", 2},
    {"200", [](Writer& w) { w.WriteInt(200); }, "cc c8", 2},
    {"255", [](Writer& w) { w.WriteInt(255); }, "cc ff", 2},
    {"256", [](Writer& w) { w.WriteInt(256); }, "cd 01 00", 3},
    {"65535", [](Writer& w) { w.WriteInt(65535); }, "cd ff ff", 3},
    {"65536", [](Writer& w) { w.WriteInt(65536); }, "ce 00 01 00 00", 5},
    {"70000", [](Writer& w) { w.WriteInt(70000); }, "ce 00 01 11 70", 5},
    {"uint32 max", [](Writer& w) { w.WriteInt(0xffffffffLL); }, "ce ff ff ff ff", 5},
    {"2^32", [](Writer& w) { w.WriteInt(0x100000000LL); }, "cf 00 00 00 01 00 00 00 00", 9},
    {"uint64 max", [](Writer& w) { w.WriteUInt(std::numeric_limits<uint64_t>::max()); }, "cf ff ff ff ff ff ff ff ff",
        9},
    {"uint 5", [](Writer& w) { w.WriteUInt(5); }, "05", 1},
    {"-1", [](Writer& w) { w.WriteInt(-1); }, "ff", 1},
    {"-32", [](Writer& w) { w.WriteInt(-32); }, "e0", 1},
    {"-33", [](Writer& w) { w.WriteInt(-33); }, "d0 df", 2},
    {"-128", [](Writer& w) { w.WriteInt(-128); }, "d0 80", 2},
    {"-129", [](Writer& w) { w.WriteInt(-129); }, "d1 ff 7f", 3},
    {"-32768", [](Writer& w) { w.WriteInt(-32768); }, "d1 80 00", 3},
    {"-32769", [](Writer& w) { w.WriteInt(-32769); }, "d2 ff ff 7f ff", 5},
    {"int32 min", [](Writer& w) { w.WriteInt(std::numeric_limits<int32_t>::min()); }, "d2 80 00 00 00", 5},
    {"int32 min - 1", [](Writer& w) { w.WriteInt(std::numeric_limits<int32_t>::min() - 1LL); },
        "d3 ff ff ff ff 7f ff ff ff", 9},
    {"int64 min", [](Writer& w) { w.WriteInt(std::numeric_limits<int64_t>::min()); }, "d3 80 00 00 00 00 00 00 00", 9},
    {"float 0.5", [](Writer& w) { w.Write(0.5f); }, "ca 3f 00 00 00", 5},
    {"float -2", [](Writer& w) { w.Write(-2.0f); }, "ca c0 00 00 00", 5},
    {"double 0.5", [](Writer& w) { w.Write(0.5); }, "cb 3f e0 00 00 00 00 00 00", 9},
    {"empty str", [](Writer& w) { w.WriteString(""); }, "a0", 1},
    {"str abc", [](Writer& w) { w.WriteString("abc"); }, "a3 61 62 63", 4},
    {"utf-8 str", [](Writer& w) { w.WriteString("\xe3\x81\x82"); }, "a3 e3 81 82", 4},
    {"str 31", [](Writer& w) { w.WriteString(Text(31)); }, "bf 78", 32},
    {"str8", [](Writer& w) { w.WriteString(Text(32)); }, "d9 20 78", 34},
    {"str8 255", [](Writer& w) { w.WriteString(Text(255)); }, "d9 ff 78", 257},
    {"str16", [](Writer& w) { w.WriteString(Text(256)); }, "da 01 00 78", 259},
    {"str32", [](Writer& w) { w.WriteString(Text(65536)); }, "db 00 01 00 00 78", 65541},
    {"empty bin", [](Writer& w) { w.WriteBinary({}); }, "c4 00", 2},
    {"bin8", [](Writer& w) { w.WriteBinary(Bytes(255)); }, "c4 ff 5a", 257},
    {"bin16", [](Writer& w) { w.WriteBinary(Bytes(256)); }, "c5 01 00 5a", 259},
    {"bin32", [](Writer& w) { w.WriteBinary(Bytes(65536)); }, "c6 00 01 00 00 5a", 65541},
    {"fixarray 0", [](Writer& w) { w.WriteArrayHeader(0); }, "90", 1},
    {"fixarray 15", [](Writer& w) { w.WriteArrayHeader(15); }, "9f", 1},
    {"array16", [](Writer& w) { w.WriteArrayHeader(16); }, "dc 00 10", 3},
    {"array32", [](Writer& w) { w.WriteArrayHeader(65536); }, "dd 00 01 00 00", 5},
    {"fixmap 15", [](Writer& w) { w.WriteMapHeader(15); }, "8f", 1},
    {"map16", [](Writer& w) { w.WriteMapHeader(24); }, "de 00 18", 3},
    {"map32", [](Writer& w) { w.WriteMapHeader(65536); }, "df 00 01 00 00", 5},
    {"fixext1", [](Writer& w) { w.WriteExtHeader(1, 1); }, "d4 01", 2},
    {"fixext2", [](Writer& w) { w.WriteExtHeader(2, 2); }, "d5 02", 2},
    {"fixext4", [](Writer& w) { w.WriteExtHeader(3, 4); }, "d6 03", 2},
    {"fixext8", [](Writer& w) { w.WriteExtHeader(4, 8); }, "d7 04", 2},
    {"fixext16", [](Writer& w) { w.WriteExtHeader(-1, 16); }, "d8 ff", 2},
    {"ext8 empty", [](Writer& w) { w.WriteExtHeader(99, 0); }, "c7 00 63", 3},
    {"ext8", [](Writer& w) { w.WriteExtHeader(99, 3); }, "c7 03 63", 3},
    {"ext16", [](Writer& w) { w.WriteExtHeader(98, 256); }, "c8 01 00 62", 4},
    {"ext32", [](Writer& w) { w.WriteExtHeader(5, 65536); }, "c9 00 01 00 00 05", 6},
    {"raw", [](Writer& w) { w.WriteRaw(Hex("01 02 03")); }, "01 02 03", 3},
};

} // namespace

TEST(Writer, WritesTheShortestForms)
{
    for (const GoldenCase& golden : goldenCases) {
        Writer writer;
        golden.write(writer);
        std::vector<uint8_t> bytes = writer.TakeBuffer();
        std::vector<uint8_t> prefix = Hex(golden.prefix);
        // The size must stop the test on a mismatch, because the slice below would run past the
        // end of an output shorter than its prefix.
        ASSERT_EQ(bytes.size(), golden.size) << golden.name;
        // The comparison is between texts, so prefixes in the table have to be spelled as ToHex
        // prints them, in lower case with one space between bytes.
        EXPECT_EQ(ToHex({bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(prefix.size())}), golden.prefix)
            << golden.name;
    }
}

TEST(Writer, AppendsAcrossGrowthAndStartsOverAfterTakeOrClear)
{
    // The argument is tiny beside the 2616 bytes written below, so the buffer has to grow many
    // times.
    Writer writer(2);
    for (int i = 0; i < 1000; ++i)
        writer.WriteInt(i);
    std::vector<uint8_t> first = writer.TakeBuffer();
    // 0 to 127 take one byte each, 128 to 255 two, and the 744 numbers from 256 to 999 three.
    EXPECT_EQ(first.size(), 128u + 128u * 2 + 744u * 3);
    EXPECT_EQ(first[0], 0x00);
    // The last number, 999, is 0x03e7.
    EXPECT_EQ(ToHex({first.end() - 3, first.end()}), "cd 03 e7");

    EXPECT_EQ(writer.Size(), 0u);
    writer.WriteNil();
    // Clear must drop the nil just written, otherwise the result below would be c0 c3.
    writer.Clear();
    writer.Write(true);
    EXPECT_EQ(ToHex(writer.TakeBuffer()), "c3");
}
