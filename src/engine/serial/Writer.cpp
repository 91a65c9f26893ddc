/*
 * Encodes values as MessagePack at the end of an owned byte vector. Each write claims its bytes
 * through Extend, which calls Grow when the vector's usable part is too short. _size marks the end
 * of the written bytes, _buffer.size() the end of the usable ones, and the capacity may lie
 * further still. Headers only announce what follows, so the caller must write the matching
 * elements or payload next.
 */
#include "engine/serial/Writer.h"

#include "engine/serial/SerializationError.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <limits>
#include <string>

namespace engine::serial {

namespace {

// Both callers check before writing their header, so a length that throws leaves the buffer
// unchanged.
uint32_t CheckedLength(size_t length, const char* what)
{
    if (length > std::numeric_limits<uint32_t>::max())
        throw SerializationError(
            std::string(what) + " of " + std::to_string(length) + " bytes is too long for MessagePack");
    return static_cast<uint32_t>(length);
}

} // namespace

// The capacity is made as usable zero bytes, while _size stays 0 and Data() is still empty.
Writer::Writer(size_t initialCapacity) : _buffer(initialCapacity)
{
}

void Writer::Grow(size_t count)
{
    constexpr size_t step = size_t {16} << 10;
    size_t needed = _size + count;
    // A first one-byte write into an empty writer reserves 256 bytes; when 257 are needed, a
    // capacity of 256 doubles to 512.
    if (needed > _buffer.capacity())
        _buffer.reserve(std::max({needed, _buffer.capacity() * 2, size_t {256}}));
    // Capped at the capacity so that the resize never reallocates; the capacity already covers
    // needed, so the result does too.
    _buffer.resize(std::min(_buffer.capacity(), std::max(needed, _buffer.size() + step)));
}

void Writer::Reserve(size_t count) noexcept
{
    // A guess beyond this is left to doubling, which asks only for what is written.
    constexpr size_t most = size_t {1} << 30;
    if (count <= _buffer.capacity() - _size || count > most)
        return;
    try {
        // Raises the capacity only; Extend still goes through Grow to make the bytes usable. A
        // failed reserve leaves the contents intact, and its exception must not leave a noexcept
        // function, which would end the process.
        _buffer.reserve(_size + count);
    } catch (const std::exception&) {
    }
}

std::vector<uint8_t> Writer::TakeBuffer()
{
    // Cuts off the usable but unwritten tail, which would otherwise be handed over as extra zero
    // bytes.
    _buffer.resize(_size);
    std::vector<uint8_t> bytes = std::move(_buffer);
    // A moved-from vector has no specified contents, so it is emptied to agree with _size = 0.
    _buffer.clear();
    _size = 0;
    return bytes;
}

// Writes the low `width` bytes of value, highest first: code 0xcd with 0x1234 and width 2 gives CD
// 12 34.
void Writer::WriteCodeAndBigEndian(uint8_t code, uint64_t value, size_t width)
{
    uint8_t* out = Extend(1 + width);
    out[0] = code;
    for (size_t i = 0; i < width; ++i)
        out[1 + i] = static_cast<uint8_t>(value >> (8 * (width - 1 - i)));
}

void Writer::WriteLongUInt(uint64_t value)
{
    if (value <= 0xff)
        WriteCodeAndBigEndian(0xcc, value, 1);
    else if (value <= 0xffff)
        WriteCodeAndBigEndian(0xcd, value, 2);
    else if (value <= 0xffffffff)
        WriteCodeAndBigEndian(0xce, value, 4);
    else
        WriteCodeAndBigEndian(0xcf, value, 8);
}

// Past the fixint range.
void Writer::WriteLongInt(int64_t value)
{
    // Negative values are cast to their two's complement, of which the low bytes are kept: -200
    // does not fit in int8, so it becomes D1 FF 38.
    if (value >= 0)
        WriteLongUInt(static_cast<uint64_t>(value));
    else if (value >= std::numeric_limits<int8_t>::min())
        WriteCodeAndBigEndian(0xd0, static_cast<uint64_t>(value), 1);
    else if (value >= std::numeric_limits<int16_t>::min())
        WriteCodeAndBigEndian(0xd1, static_cast<uint64_t>(value), 2);
    else if (value >= std::numeric_limits<int32_t>::min())
        WriteCodeAndBigEndian(0xd2, static_cast<uint64_t>(value), 4);
    else
        WriteCodeAndBigEndian(0xd3, static_cast<uint64_t>(value), 8);
}

void Writer::Write(float value)
{
    uint32_t bits;
    // Copies the bit pattern without converting the number, so 1.0f is written as CA 3F 80 00 00.
    std::memcpy(&bits, &value, sizeof bits);
    WriteCodeAndBigEndian(0xca, bits, 4);
}

void Writer::Write(double value)
{
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    WriteCodeAndBigEndian(0xcb, bits, 8);
}

// The length counts bytes, not characters. Up to 31 it fits in the code byte itself; 32 becomes D9
// 20.
void Writer::WriteStringHeader(uint32_t length)
{
    if (length <= 31)
        *Extend(1) = static_cast<uint8_t>(0xa0 | length);
    else if (length <= 0xff)
        WriteCodeAndBigEndian(0xd9, length, 1);
    else if (length <= 0xffff)
        WriteCodeAndBigEndian(0xda, length, 2);
    else
        WriteCodeAndBigEndian(0xdb, length, 4);
}

void Writer::WriteString(std::string_view value)
{
    WriteStringHeader(CheckedLength(value.size(), "str"));
    WriteRaw({reinterpret_cast<const uint8_t*>(value.data()), value.size()});
}

void Writer::WriteBinary(std::span<const uint8_t> value)
{
    uint32_t length = CheckedLength(value.size(), "bin");
    // Binary has no form with the length inside the code byte, so even an empty value takes two
    // bytes, C4 00.
    if (length <= 0xff)
        WriteCodeAndBigEndian(0xc4, length, 1);
    else if (length <= 0xffff)
        WriteCodeAndBigEndian(0xc5, length, 2);
    else
        WriteCodeAndBigEndian(0xc6, length, 4);
    WriteRaw(value);
}

void Writer::WriteArrayHeader(uint32_t count)
{
    if (count <= 15)
        *Extend(1) = static_cast<uint8_t>(0x90 | count);
    else if (count <= 0xffff)
        WriteCodeAndBigEndian(0xdc, count, 2);
    else
        WriteCodeAndBigEndian(0xdd, count, 4);
}

// The count is of key-value pairs, so twice as many values must follow.
void Writer::WriteMapHeader(uint32_t count)
{
    if (count <= 15)
        *Extend(1) = static_cast<uint8_t>(0x80 | count);
    else if (count <= 0xffff)
        WriteCodeAndBigEndian(0xde, count, 2);
    else
        WriteCodeAndBigEndian(0xdf, count, 4);
}

void Writer::WriteExtHeader(int8_t type, uint32_t length)
{
    // These five lengths have codes that imply them, so no length is written. Others, 0 included,
    // carry it before the type: length 3 gives C7 03 and then the type byte.
    switch (length) {
    case 1:
        *Extend(1) = 0xd4;
        break;
    case 2:
        *Extend(1) = 0xd5;
        break;
    case 4:
        *Extend(1) = 0xd6;
        break;
    case 8:
        *Extend(1) = 0xd7;
        break;
    case 16:
        *Extend(1) = 0xd8;
        break;
    default:
        if (length <= 0xff)
            WriteCodeAndBigEndian(0xc7, length, 1);
        else if (length <= 0xffff)
            WriteCodeAndBigEndian(0xc8, length, 2);
        else
            WriteCodeAndBigEndian(0xc9, length, 4);
    }
    *Extend(1) = static_cast<uint8_t>(type);
}

} // namespace engine::serial
