/*
 * Packs values as LZ4 and unpacks two layouts: one extension with the plain length and a block, or
 * an array whose first element is an extension listing the lengths, followed by one binary per
 * block. TryReadPlain looks ahead and picks ReadBlock or ReadBlockArray, or gives nothing and
 * leaves the reader in place. Declared lengths are checked against the compressed size, the
 * caller's budget and the optional claim before output is allocated, and DecompressInto must then
 * fill it exactly. Writing produces the single-block layout.
 */
#include "engine/serial/Lz4.h"

#include "engine/serial/SerializationError.h"

#include <lz4.h>

#include <limits>
#include <string>

namespace engine::serial::Lz4 {

namespace {

// Checks a declared plain length before anything is allocated for it.
size_t CheckedLength(uint64_t length, size_t compressedSize, size_t offset)
{
    // An LZ4 block can't expand more than about 255 times, so 10 compressed bytes may declare at
    // most 2550. The uint64_t factor keeps the product from wrapping where size_t has 32 bits.
    if (length > MaxDecompressedLength || length > uint64_t {255} * compressedSize)
        throw SerializationError("LZ4 length " + std::to_string(length) + " is implausible for "
                + std::to_string(compressedSize) + " compressed bytes",
            offset);
    return static_cast<size_t>(length);
}

void DecompressInto(std::span<const uint8_t> block, uint8_t* out, size_t length, size_t offset)
{
    if (block.size() > static_cast<size_t>(std::numeric_limits<int>::max()))
        throw SerializationError("LZ4 block too large", offset);
    int written = LZ4_decompress_safe(reinterpret_cast<const char*>(block.data()), reinterpret_cast<char*>(out),
        static_cast<int>(block.size()), static_cast<int>(length));
    // Negative means a malformed block or one that holds more than length bytes. A block that
    // holds fewer gets past this test and is caught by the next one.
    if (written < 0)
        throw SerializationError("corrupt LZ4 block", offset);
    if (static_cast<size_t>(written) != length)
        throw SerializationError(
            "LZ4 block holds " + std::to_string(written) + " bytes, declared " + std::to_string(length), offset);
}

void CheckBudget(uint64_t length, size_t maxLength, size_t offset)
{
    if (length > maxLength)
        throw SerializationError(
            "LZ4 length " + std::to_string(length) + " exceeds the budget of " + std::to_string(maxLength) + " bytes",
            offset);
}

PlainBytes ReadBlock(Reader& reader, size_t maxLength, const Claim& claim)
{
    // Taken before the header is read, so errors point at the start of the value.
    size_t offset = reader.Offset();
    ExtHeader header = reader.ReadExtHeader();
    // The slice ends with the extension, so whatever remains in it after the length is the block.
    Reader payload = reader.ReadSlice(header.length);
    int32_t declared = payload.ReadInt32();
    if (declared < 0)
        throw SerializationError("negative LZ4 length " + std::to_string(declared), offset);
    std::span<const uint8_t> block = payload.ReadRaw(payload.Remaining());
    size_t length = CheckedLength(static_cast<uint64_t>(declared), block.size(), offset);
    CheckBudget(length, maxLength, offset);
    // Runs before the allocation, so a claim that throws prevents it.
    if (claim)
        claim(length);
    PlainBytes plain(length);
    DecompressInto(block, plain.Data(), length, offset);
    return plain;
}

PlainBytes ReadBlockArray(Reader& reader, size_t maxLength, const Claim& claim)
{
    size_t offset = reader.Offset();
    uint32_t count = reader.ReadArrayHeader();
    // The first element is the list of lengths, so at least one block needs a count of 2. This
    // also keeps count - 1 from wrapping below.
    if (count < 2)
        throw SerializationError("LZ4 block array without blocks", offset);
    ExtHeader header = reader.ReadExtHeader();
    Reader lengthReader = reader.ReadSlice(header.length);
    std::vector<size_t> declared;
    declared.reserve(lengthReader.ReservableCount(count - 1, sizeof(size_t)));
    // The lengths follow each other without a count of their own, so they are read to the end of
    // the extension and matched against the array: a count of 3 needs exactly two.
    while (!lengthReader.End()) {
        if (declared.size() == count - 1)
            throw SerializationError("LZ4 block array declares more lengths than blocks", offset);
        int32_t length = lengthReader.ReadInt32();
        if (length < 0)
            throw SerializationError("negative LZ4 length " + std::to_string(length), offset);
        declared.push_back(static_cast<size_t>(length));
    }
    if (declared.size() != count - 1)
        throw SerializationError("LZ4 block array declares fewer lengths than blocks", offset);

    std::vector<std::span<const uint8_t>> blocks;
    blocks.reserve(reader.ReservableCount(declared.size(), sizeof(std::span<const uint8_t>)));
    size_t total = 0;
    for (size_t i = 0; i < declared.size(); ++i) {
        size_t blockOffset = reader.Offset();
        // Only spans are collected in this loop; decompression waits until every block has passed
        // its checks.
        blocks.push_back(reader.ReadBinary());
        CheckedLength(declared[i], blocks.back().size(), blockOffset);
        // Testing the sum after each addition, with each length already limited by CheckedLength,
        // keeps it from wrapping however many blocks there are.
        total += declared[i];
        if (total > MaxDecompressedLength)
            throw SerializationError(
                "LZ4 block array exceeds " + std::to_string(MaxDecompressedLength) + " bytes", offset);
    }
    CheckBudget(total, maxLength, offset);
    if (claim)
        claim(total);
    PlainBytes plain(total);
    size_t at = 0;
    for (size_t i = 0; i < blocks.size(); ++i) {
        // Blocks land back to back: plain lengths of 100 and 50 are written at 0 and 100.
        DecompressInto(blocks[i], plain.Data() + at, declared[i], offset);
        at += declared[i];
    }
    return plain;
}

// Takes the reader by value, so reading the header moves only the copy and the caller's position
// stays put.
bool IsExtOfType(Reader reader, int8_t type)
{
    return reader.NextType() == MessagePackType::Extension && reader.ReadExtHeader().type == type;
}

} // namespace

std::vector<uint8_t> Compress(std::span<const uint8_t> plain)
{
    if (plain.size() > static_cast<size_t>(LZ4_MAX_INPUT_SIZE))
        throw SerializationError("value of " + std::to_string(plain.size()) + " bytes is too large for LZ4");
    // The bound is the worst case, which is larger than the input for data that doesn't compress;
    // the block is cut to its real size afterwards.
    int bound = LZ4_compressBound(static_cast<int>(plain.size()));
    std::vector<uint8_t> block(static_cast<size_t>(bound));
    int written = LZ4_compress_default(reinterpret_cast<const char*>(plain.data()),
        reinterpret_cast<char*>(block.data()), static_cast<int>(plain.size()), bound);
    if (written <= 0)
        throw SerializationError("LZ4 compression failed");
    block.resize(static_cast<size_t>(written));
    return block;
}

// The length must be the exact plain size, not an upper limit, since a block that yields fewer
// bytes throws as well. There is no reader here, so errors carry offset 0.
std::vector<uint8_t> DecompressBlock(std::span<const uint8_t> block, size_t length)
{
    CheckedLength(length, block.size(), 0);
    std::vector<uint8_t> plain(length);
    DecompressInto(block, plain.data(), length, 0);
    return plain;
}

void WriteBlock(Writer& writer, std::span<const uint8_t> plain)
{
    if (plain.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max()))
        throw SerializationError("value of " + std::to_string(plain.size()) + " bytes is too large for LZ4");
    std::vector<uint8_t> block = Compress(plain);
    // The extension header states the combined size of length and block, so the length is encoded
    // into its own writer first to learn how many bytes it takes.
    Writer length;
    length.WriteInt(static_cast<int64_t>(plain.size()));
    writer.WriteExtHeader(BlockExtType, static_cast<uint32_t>(length.Size() + block.size()));
    writer.WriteRaw(length.Data());
    writer.WriteRaw(block);
}

// The bytes start uninitialised, which saves clearing memory that is about to be overwritten. They
// must not be read until DecompressInto has confirmed that it filled them all.
PlainBytes::PlainBytes(size_t size) : _bytes(std::make_unique_for_overwrite<uint8_t[]>(size)), _size(size)
{
}

std::optional<std::vector<uint8_t>> TryReadCompressed(Reader& reader, size_t maxLength)
{
    std::optional<PlainBytes> plain = TryReadPlain(reader, maxLength);
    if (!plain)
        return std::nullopt;
    // Copies the whole result into a vector; TryReadPlain hands over the buffer without this copy.
    return std::vector<uint8_t>(plain->Span().begin(), plain->Span().end());
}

std::optional<PlainBytes> TryReadPlain(Reader& reader, size_t maxLength, const Claim& claim)
{
    if (reader.End())
        return std::nullopt;
    MessagePackType type = reader.NextType();
    if (type == MessagePackType::Extension) {
        if (!IsExtOfType(reader, BlockExtType))
            return std::nullopt;
        return ReadBlock(reader, maxLength, claim);
    }
    if (type == MessagePackType::Array) {
        // An ordinary array must stay unread for the caller, so the header is read on a copy. An
        // empty array, or one whose first element is something else, counts as not compressed and
        // isn't an error.
        Reader ahead = reader;
        if (ahead.ReadArrayHeader() == 0 || ahead.End() || !IsExtOfType(ahead, BlockArrayExtType))
            return std::nullopt;
        return ReadBlockArray(reader, maxLength, claim);
    }
    return std::nullopt;
}

} // namespace engine::serial::Lz4
