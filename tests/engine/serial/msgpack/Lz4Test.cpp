/*
 * Checks how compressed values are written, recognised and rejected. SampleRows is the shared
 * value: Plain gives its uncompressed encoding, and BlockForm, BlockArrayForm and SplitForm wrap
 * such bytes by hand in the two compressed layouts, so that reading is tested apart from the form
 * the serializer itself picks. The tests then decode these bytes through Serializer with the lz4
 * option on, or call the Lz4 functions directly, and expect either the original value or a
 * SerializationError.
 */
#include "Hex.h"

#include "engine/serial/Any.h"
#include "engine/serial/Lz4.h"
#include "engine/serial/Serializer.h"

#include <gtest/gtest.h>

namespace Lz4 = engine::serial::Lz4;
using engine::serial::Any;
using engine::serial::Options;
using engine::serial::SerializationError;
using engine::serial::Serializer;
using engine::serial::Writer;

namespace {

using Rows = std::vector<std::string>;

Options Compressed()
{
    Options options;
    options.lz4 = true;
    return options;
}

// The rows encode to 259 bytes: a 3-byte array header and 256 bytes of short strings. Every third
// row carries a repeated tail, which gives the compressor something to match.
Rows SampleRows()
{
    Rows rows;
    for (int i = 0; i < 20; ++i)
        rows.push_back("row-" + std::to_string(i) + (i % 3 == 0 ? "-repeated-repeated" : ""));
    return rows;
}

std::vector<uint8_t> Plain()
{
    return Serializer::Serialize(SampleRows(), Options {});
}

// Takes the half-open range from..to; equal offsets give an empty vector, which SplitForm relies
// on for its empty block.
std::vector<uint8_t> Slice(const std::vector<uint8_t>& bytes, size_t from, size_t to)
{
    return {bytes.begin() + static_cast<std::ptrdiff_t>(from), bytes.begin() + static_cast<std::ptrdiff_t>(to)};
}

// The one-block form, built by hand; the length integer is given as written bytes.
std::vector<uint8_t> BlockForm(const std::vector<uint8_t>& length, const std::vector<uint8_t>& block)
{
    Writer writer;
    // The ext payload is the length integer followed by the block, so the header must count both.
    // With a 3-byte length and a block of n bytes it says n + 3.
    writer.WriteExtHeader(Lz4::BlockExtType, static_cast<uint32_t>(length.size() + block.size()));
    writer.WriteRaw(length);
    writer.WriteRaw(block);
    return writer.TakeBuffer();
}

std::vector<uint8_t> IntBytes(int64_t value)
{
    Writer writer;
    writer.WriteInt(value);
    return writer.TakeBuffer();
}

// Spends five bytes whatever the value, where WriteInt would pick a shorter form: 259 becomes d2
// 00 00 01 03 here and cd 01 03 there. A reader has to accept either.
std::vector<uint8_t> Int32Form(uint32_t value)
{
    return {0xd2, static_cast<uint8_t>(value >> 24), static_cast<uint8_t>(value >> 16),
        static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value)};
}

// The block-array form with explicit declared lengths and raw blocks.
std::vector<uint8_t> BlockArrayForm(
    const std::vector<int64_t>& lengths, const std::vector<std::vector<uint8_t>>& blocks)
{
    // The lengths are written one after another with no count of their own; only the size of the
    // ext payload says where they end.
    Writer lengthWriter;
    for (int64_t length : lengths)
        lengthWriter.WriteInt(length);
    Writer writer;
    // One element more than there are blocks, for the ext of lengths in front. The count follows
    // the blocks and not the lengths, so a test can pass two lists that disagree.
    writer.WriteArrayHeader(static_cast<uint32_t>(blocks.size() + 1));
    writer.WriteExtHeader(Lz4::BlockArrayExtType, static_cast<uint32_t>(lengthWriter.Size()));
    writer.WriteRaw(lengthWriter.Data());
    for (const auto& block : blocks)
        writer.WriteBinary(block);
    return writer.TakeBuffer();
}

// Splits the plain bytes at the given offsets (anywhere, not at value boundaries).
std::vector<uint8_t> SplitForm(const std::vector<uint8_t>& plain, std::vector<size_t> splits)
{
    // The end of the data closes the last block, so an empty split list still gives one block. For
    // 259 bytes, splits at 1, 7, 50 and 51 give lengths 1, 6, 43, 1 and 208. Offsets must not
    // decrease, and a repeated one yields a block of length 0.
    splits.push_back(plain.size());
    std::vector<int64_t> lengths;
    std::vector<std::vector<uint8_t>> blocks;
    size_t from = 0;
    for (size_t to : splits) {
        lengths.push_back(static_cast<int64_t>(to - from));
        blocks.push_back(Lz4::Compress(Slice(plain, from, to)));
        from = to;
    }
    return BlockArrayForm(lengths, blocks);
}

std::vector<uint8_t> EveryThirteen(const std::vector<uint8_t>& plain)
{
    std::vector<size_t> splits;
    // For 259 bytes the offsets run from 13 to 247, which makes 19 full blocks and a last one of
    // 12 bytes.
    for (size_t at = 13; at < plain.size(); at += 13)
        splits.push_back(at);
    return SplitForm(plain, splits);
}

struct FormCase {
    const char* name;
    std::vector<uint8_t> bytes;
};

TEST(Lz4, ReadsPlainAndBothCompressedForms)
{
    std::vector<uint8_t> plain = Plain();
    std::vector<uint8_t> block = Lz4::Compress(plain);
    // Each entry encodes the same rows, so one expected value serves the whole table. Reading with
    // the lz4 option must also accept data that was never compressed.
    const FormCase cases[] = {
        {"plain", plain},
        {"one block", BlockForm(IntBytes(static_cast<int64_t>(plain.size())), block)},
        {"one block, int32-form length", BlockForm(Int32Form(static_cast<uint32_t>(plain.size())), block)},
        {"block array of one", SplitForm(plain, {})},
        {"block array split at odd offsets", SplitForm(plain, {1, 7, 50, 51})},
        {"block array with an empty block", SplitForm(plain, {20, 20})},
        {"block array every 13 bytes", EveryThirteen(plain)},
    };
    for (const FormCase& form : cases)
        EXPECT_EQ(Serializer::Deserialize<Rows>(form.bytes, Compressed()), SampleRows()) << form.name;
}

TEST(Lz4, BlockBoundariesMayFallAnywhere)
{
    std::vector<uint8_t> plain = Plain();
    // Both ends are included on purpose: split 0 makes the first block empty, and a split at the
    // full size makes the last one empty.
    for (size_t split = 0; split <= plain.size(); ++split)
        EXPECT_EQ(Serializer::Deserialize<Rows>(SplitForm(plain, {split}), Compressed()), SampleRows()) << split;
}

TEST(Lz4, CompressesOnlyValuesOf64BytesOrMore)
{
    std::string shortText(61, 'a'); // 63 bytes encoded
    std::string longText(62, 'a'); // 64 bytes encoded
    EXPECT_EQ(Serializer::Serialize(shortText, Compressed()), Serializer::Serialize(shortText, Options {}));
    std::vector<uint8_t> compressed = Serializer::Serialize(longText, Compressed());
    // Reading the ext header shows that the long text really was compressed; the round trip below
    // would also pass if it had been left plain.
    engine::serial::Reader reader(compressed);
    EXPECT_EQ(reader.ReadExtHeader().type, Lz4::BlockExtType);
    EXPECT_EQ(Serializer::Deserialize<std::string>(compressed, Compressed()), longText);

    std::vector<uint8_t> rows = Serializer::Serialize(SampleRows(), Compressed());
    EXPECT_LT(rows.size(), Plain().size());
    EXPECT_EQ(Serializer::Deserialize<Rows>(rows, Compressed()), SampleRows());
    // Without the option a compressed value is just an ext, which a list does not accept.
    EXPECT_THROW(Serializer::Deserialize<Rows>(rows, Options {}), SerializationError);
}

TEST(Lz4, OtherExtensionsStayPlain)
{
    Any extension = Any::Extension {5, {1, 2, 3}};
    Any array = Any::Array {extension, Any(1)};
    // The ext, the array that starts with an ext and the empty array each resemble the start of a
    // compressed form, but carry no LZ4 ext type. With the option on they must come back
    // unchanged.
    for (const Any& value : {extension, array, Any(Any::Array {})}) {
        std::vector<uint8_t> bytes = Serializer::Serialize(value, Options {});
        EXPECT_TRUE(Serializer::Deserialize<Any>(bytes, Compressed()) == value);
    }
}

TEST(Lz4, MalformedFormsFail)
{
    std::vector<uint8_t> plain = Plain();
    auto size = static_cast<int64_t>(plain.size());
    std::vector<uint8_t> block = Lz4::Compress(plain);
    // The cut at byte 40 leaves blocks that are valid on their own, so the array cases below fail
    // for their lengths or counts and not for bad block data.
    std::vector<uint8_t> firstHalf = Lz4::Compress(Slice(plain, 0, 40));
    std::vector<uint8_t> secondHalf = Lz4::Compress(Slice(plain, 40, plain.size()));
    std::vector<uint8_t> corrupt = block;
    corrupt[0] = 0xff; // a literal run far longer than the block
    std::vector<uint8_t> lengthsNotIntegers = Hex("92 c7 01 62 a0 c4 01 00");

    // In each case one thing is wrong. An LZ4 block cannot expand more than about 255 times, so a
    // larger claim can be refused from the sizes alone. Lengths 41 and 218 still add up to 259, as
    // do -40 and 299, so a check of the sum would miss them and each block must be held to its own
    // length.
    const FormCase cases[] = {
        {"corrupt block", BlockForm(IntBytes(size), corrupt)},
        {"truncated block", BlockForm(IntBytes(size), Slice(block, 0, block.size() - 3))},
        {"declared one byte more", BlockForm(IntBytes(size + 1), block)},
        {"declared one byte less", BlockForm(IntBytes(size - 1), block)},
        {"negative length", BlockForm(IntBytes(-1), block)},
        {"length past 255 times the block", BlockForm(IntBytes(255 * static_cast<int64_t>(block.size()) + 1), block)},
        {"length past int32", BlockForm(IntBytes(int64_t {1} << 31), block)},
        {"no length", BlockForm({}, {})},
        {"string length", BlockForm(Hex("a1 31"), block)},
        {"array: more lengths than blocks", BlockArrayForm({40, size - 40}, {block})},
        {"array: fewer lengths than blocks", BlockArrayForm({40}, {firstHalf, secondHalf})},
        {"array: wrong declared length", BlockArrayForm({41, size - 41}, {firstHalf, secondHalf})},
        {"array: negative length", BlockArrayForm({-40, size + 40}, {firstHalf, secondHalf})},
        {"array: no blocks", BlockArrayForm({}, {})},
        {"array: lengths not integers", lengthsNotIntegers},
        {"array: block not bin", Hex("92 d4 62 05 a5 00 00 00 00 00")},
        {"array: corrupt block", BlockArrayForm({size}, {corrupt})},
    };
    for (const FormCase& form : cases)
        EXPECT_THROW(Serializer::Deserialize<Rows>(form.bytes, Compressed()), SerializationError) << form.name;
}

TEST(Lz4, ABudgetBelowTheDeclaredLengthFailsBothForms)
{
    std::vector<uint8_t> plain = Plain();
    // The array form splits into 20 and 239 bytes. Neither exceeds the failing budget of 258, so
    // the limit has to apply to their sum.
    const FormCase cases[] = {
        {"one block", BlockForm(IntBytes(static_cast<int64_t>(plain.size())), Lz4::Compress(plain))},
        {"block array", SplitForm(plain, {20})},
    };
    for (const FormCase& form : cases) {
        engine::serial::Reader within(form.bytes);
        EXPECT_EQ(Lz4::TryReadCompressed(within, plain.size()), plain) << form.name;
        // A fresh reader is needed, because the successful call has already consumed the first
        // one.
        engine::serial::Reader past(form.bytes);
        EXPECT_THROW(Lz4::TryReadCompressed(past, plain.size() - 1), SerializationError) << form.name;
    }
}

TEST(Lz4, DecompressBlockChecksTheLength)
{
    std::vector<uint8_t> plain = Plain();
    std::vector<uint8_t> block = Lz4::Compress(plain);
    EXPECT_EQ(Lz4::DecompressBlock(block, plain.size()), plain);
    EXPECT_THROW(Lz4::DecompressBlock(block, plain.size() + 1), SerializationError);
    // One byte past the limit, with the true length declared, so the limit is the only thing left
    // to reject. The last check covers the other edge: an empty input has a valid block that
    // decompresses to nothing.
    std::vector<uint8_t> zeros(Lz4::MaxDecompressedLength + 1);
    std::vector<uint8_t> big = Lz4::Compress(zeros);
    EXPECT_THROW(Lz4::DecompressBlock(big, zeros.size()), SerializationError);
    EXPECT_EQ(Lz4::DecompressBlock(Lz4::Compress({}), 0), std::vector<uint8_t> {});
}

} // namespace
