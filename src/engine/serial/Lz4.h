#pragma once

#include "engine/serial/Reader.h"
#include "engine/serial/Writer.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

// LZ4 block compression of MessagePack values, in two forms:
//  - one block: ext 99 whose payload is an integer (the plain length) followed by one raw block;
//  - block array: an array whose element 0 is ext 98 holding the plain length of each block as
//    integers, followed by one bin per block.
namespace engine::serial::Lz4 {

inline constexpr int8_t BlockExtType = 99;
inline constexpr int8_t BlockArrayExtType = 98;
// With compression on, smaller values are written plain: LZ4 would not pay for itself.
inline constexpr size_t CompressionThreshold = 64;
// A declared plain length may not exceed this, nor 255 times its compressed size (LZ4's ratio bound).
inline constexpr size_t MaxDecompressedLength = size_t {256} << 20;

// One raw block, no frame.
std::vector<uint8_t> Compress(std::span<const uint8_t> plain);
// Decompresses one raw block that must yield exactly `length` bytes.
std::vector<uint8_t> DecompressBlock(std::span<const uint8_t> block, size_t length);

// Writes `plain` (the encoding of one value) in the one-block form.
void WriteBlock(Writer& writer, std::span<const uint8_t> plain);

// Decompressed bytes in memory that nothing cleared first: LZ4 writes every byte of it.
class PlainBytes {
public:
    explicit PlainBytes(size_t size);

    uint8_t* Data() { return _bytes.get(); }
    std::span<const uint8_t> Span() const { return {_bytes.get(), _size}; }
    size_t Size() const { return _size; }

private:
    std::unique_ptr<uint8_t[]> _bytes;
    size_t _size;
};

// If the reader stands at a value in either form, consumes it and returns the plain bytes;
// otherwise leaves the reader where it was and returns nothing. A caller with a tighter budget
// than MaxDecompressedLength passes it: a form declaring more plain bytes fails unallocated.
// `claim`, if given, hears the plain length before anything is allocated for it, and may throw
// to refuse it: how a budget shared by several readers is charged first.
using Claim = std::function<void(size_t length)>;
std::optional<PlainBytes> TryReadPlain(
    Reader& reader, size_t maxLength = MaxDecompressedLength, const Claim& claim = nullptr);
// The same, the plain bytes in a vector.
std::optional<std::vector<uint8_t>> TryReadCompressed(Reader& reader, size_t maxLength = MaxDecompressedLength);

} // namespace engine::serial::Lz4
