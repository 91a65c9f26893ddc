#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>
#include <vector>

namespace engine::serial {

// MessagePack writer into a growable buffer it owns. Integers take their shortest form
// (non-negative values in the unsigned forms), float is always float32 and double float64.
class Writer {
public:
    Writer() = default;
    explicit Writer(size_t initialCapacity);

    void WriteNil() { *Extend(1) = 0xc0; }
    void Write(bool value) { *Extend(1) = value ? 0xc3 : 0xc2; }
    void WriteInt(int64_t value)
    {
        if (value >= -32 && value <= 0x7f)
            *Extend(1) = static_cast<uint8_t>(value);
        else
            WriteLongInt(value);
    }
    void WriteUInt(uint64_t value)
    {
        if (value <= 0x7f)
            *Extend(1) = static_cast<uint8_t>(value);
        else
            WriteLongUInt(value);
    }
    void Write(float value);
    void Write(double value);
    void WriteString(std::string_view value);
    void WriteStringHeader(uint32_t length);
    void WriteBinary(std::span<const uint8_t> value);
    void WriteArrayHeader(uint32_t count);
    void WriteMapHeader(uint32_t count);
    // The payload of `length` bytes follows through WriteRaw.
    void WriteExtHeader(int8_t type, uint32_t length);
    void WriteRaw(std::span<const uint8_t> bytes)
    {
        if (!bytes.empty())
            std::memcpy(Extend(bytes.size()), bytes.data(), bytes.size());
    }

    // Room for about `count` more bytes, made now so that writing them moves nothing: for a
    // caller that can tell how much is coming. Only a hint: room it cannot get is not an error.
    void Reserve(size_t count) noexcept;

    std::span<const uint8_t> Data() const { return {_buffer.data(), _size}; }
    size_t Size() const { return _size; }
    // Hands the written bytes over and leaves the writer empty.
    std::vector<uint8_t> TakeBuffer();
    void Clear() { _size = 0; }

private:
    // Room for `count` more bytes; returns where they go. The caller fills all of them.
    uint8_t* Extend(size_t count)
    {
        if (_buffer.size() - _size < count)
            Grow(count);
        uint8_t* out = _buffer.data() + _size;
        _size += count;
        return out;
    }
    // Capacity doubles (copying only what was written); bytes are made usable a step at a
    // time, so that the zero-fill a vector's resize does happens once per byte, just ahead of
    // the writes.
    void Grow(size_t count);
    void WriteLongInt(int64_t value);
    void WriteLongUInt(uint64_t value);
    void WriteCodeAndBigEndian(uint8_t code, uint64_t value, size_t width);

    std::vector<uint8_t> _buffer;
    size_t _size = 0;
};

} // namespace engine::serial
