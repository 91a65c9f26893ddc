#pragma once

#include <array>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <span>
#include <string>
#include <type_traits>
#include <utility>

namespace engine::serial {

// The families a MessagePack value can belong to, as NextType() reports them.
enum class MessagePackType : uint8_t {
    Nil,
    Boolean,
    Integer,
    Float,
    String,
    Binary,
    Array,
    Map,
    Extension,
};

const char* ToString(MessagePackType type);

namespace detail {

template <class Word> Word LoadWord(const uint8_t* bytes)
{
    Word word;
    std::memcpy(&word, bytes, sizeof word);
    return word;
}

// Whether N bytes at `bytes` equal `expected`, in a few word compares for the N known at
// compile time (overlapping loads, none past the N bytes): how known keys are matched.
template <size_t N> bool EqualBytes(const uint8_t* bytes, const std::array<uint8_t, N>& expected)
{
    const uint8_t* want = expected.data();
    if constexpr (N == 0) {
        return true;
    } else if constexpr (N < 4) {
        return [&]<size_t... I>(std::index_sequence<I...>)
        {
            return ((bytes[I] == want[I]) && ...);
        }
        (std::make_index_sequence<N> {});
    } else if constexpr (N <= 8) {
        return ((LoadWord<uint32_t>(bytes) ^ LoadWord<uint32_t>(want))
                   | (LoadWord<uint32_t>(bytes + N - 4) ^ LoadWord<uint32_t>(want + N - 4)))
            == 0;
    } else {
        uint64_t difference = LoadWord<uint64_t>(bytes + N - 8) ^ LoadWord<uint64_t>(want + N - 8);
        for (size_t at = 0; at + 8 < N; at += 8)
            difference |= LoadWord<uint64_t>(bytes + at) ^ LoadWord<uint64_t>(want + at);
        return difference == 0;
    }
}

} // namespace detail

struct ExtHeader {
    int8_t type = 0;
    uint32_t length = 0;
};

// Pull reader over a borrowed byte span. Every typed read accepts each encoding whose value fits
// the target and throws SerializationError (with the offset of the value) otherwise. Declared
// lengths and counts are checked against the bytes that remain before anyone allocates for them.
// A copy is a cheap look-ahead: read from the copy, the original stays where it was.
class Reader {
public:
    explicit Reader(std::span<const uint8_t> bytes);
    explicit Reader(std::span<const std::byte> bytes);
    Reader(const uint8_t* data, size_t size);

    size_t Offset() const { return _position; }
    size_t Remaining() const { return _size - _position; }
    bool End() const { return _position == _size; }
    std::span<const uint8_t> Bytes() const { return {_data, _size}; }

    MessagePackType NextType() const;

    bool TryReadNil()
    {
        if (_position < _size && _data[_position] == 0xc0) {
            ++_position;
            return true;
        }
        return false;
    }
    void ReadNil();
    bool ReadBool();

    int8_t ReadInt8() { return ReadInteger<int8_t>(); }
    int16_t ReadInt16() { return ReadInteger<int16_t>(); }
    int32_t ReadInt32() { return ReadInteger<int32_t>(); }
    int64_t ReadInt64() { return ReadInteger<int64_t>(); }
    uint8_t ReadUInt8() { return ReadInteger<uint8_t>(); }
    uint16_t ReadUInt16() { return ReadInteger<uint16_t>(); }
    uint32_t ReadUInt32() { return ReadInteger<uint32_t>(); }
    uint64_t ReadUInt64() { return ReadInteger<uint64_t>(); }
    // Any integer encoding whose value lies in T's range.
    template <std::integral T> T ReadInteger();

    // float32, float64 (narrowed) or any integer (converted).
    float ReadSingle();
    // float64, float32 or any integer (converted).
    double ReadDouble();

    std::string ReadString();
    // The UTF-8 bytes of a str, borrowed from the input: for matching keys without copying.
    std::span<const uint8_t> ReadStringBytes()
    {
        if (_position < _size) {
            uint8_t code = _data[_position];
            size_t length = code & 0x1f;
            if ((code & 0xe0) == 0xa0 && length < _size - _position) {
                std::span<const uint8_t> bytes(_data + _position + 1, length);
                _position += 1 + length;
                return bytes;
            }
        }
        return ReadLongStringBytes();
    }
    std::span<const uint8_t> ReadBinary();
    uint32_t ReadArrayHeader()
    {
        if (_position < _size) {
            uint8_t code = _data[_position];
            uint32_t count = code & 0x0f;
            // Every element takes at least one byte.
            if ((code & 0xf0) == 0x90 && count < _size - _position) {
                ++_position;
                return count;
            }
        }
        return ReadLongArrayHeader();
    }
    uint32_t ReadMapHeader()
    {
        if (_position < _size) {
            uint8_t code = _data[_position];
            uint32_t count = code & 0x0f;
            // Every entry takes at least a key byte and a value byte.
            if ((code & 0xf0) == 0x80 && 2 * count < _size - _position) {
                ++_position;
                return count;
            }
        }
        return ReadLongMapHeader();
    }
    // Consumes the given bytes if the input continues with exactly them; else reads nothing.
    template <size_t N> bool TryReadExactly(const std::array<uint8_t, N>& bytes)
    {
        if (N > _size - _position || !detail::EqualBytes(_data + _position, bytes))
            return false;
        _position += N;
        return true;
    }
    // The payload (length bytes) follows; read it with ReadRaw.
    ExtHeader ReadExtHeader();
    std::span<const uint8_t> ReadRaw(size_t count);
    // Consumes the next `count` bytes and returns a reader confined to them that reports
    // offsets within the whole input.
    Reader ReadSlice(size_t count);

    // How many of `count` declared elements of `elementSize` bytes a decoder may reserve: no
    // more than the rest of the input could hold at one byte each, nor more than
    // MaxReservationBytes, so that nested headers that each claim the whole input cannot
    // multiply it. Past that a container grows with what is actually read.
    size_t ReservableCount(size_t count, size_t elementSize) const;
    static constexpr size_t MaxReservationBytes = size_t {64} << 10;

    // Skips one whole value, nested maps and arrays included (within the depth budget).
    void Skip();
    // Skips one whole value and returns its encoded bytes.
    std::span<const uint8_t> ReadRawValue();

    int MaxDepth() const { return _maxDepth; }
    void SetMaxDepth(int maxDepth) { _maxDepth = maxDepth; }
    int Depth() const { return _depth; }

    // Held by every formatter while it reads a nested map or array; entering past the budget
    // is a read error.
    class DepthScope {
    public:
        explicit DepthScope(Reader& reader);
        ~DepthScope() { --_reader._depth; }
        DepthScope(const DepthScope&) = delete;
        DepthScope& operator=(const DepthScope&) = delete;

    private:
        Reader& _reader;
    };

private:
    std::span<const uint8_t> ReadLongStringBytes();
    uint32_t ReadLongArrayHeader();
    uint32_t ReadLongMapHeader();
    template <std::integral T> T ReadWideInteger();
    uint8_t PeekCode() const;
    uint64_t ReadBigEndian(size_t width);
    // Reads any integer encoding; `negative` tells which of the two results holds the value.
    void ReadAnyInteger(bool& negative, int64_t& signedValue, uint64_t& unsignedValue);
    // An integer of any width read as a float or double, for float fields given integers.
    template <class Floating> Floating ReadIntegerAs();
    uint32_t ReadLength(uint8_t code, uint8_t fixBase, uint8_t fixMask, uint8_t code8, uint8_t code16, uint8_t code32,
        const char* expected);
    void Require(size_t count) const;

    [[noreturn]] void ThrowEndOfData() const;
    [[noreturn]] void ThrowWrongType(const char* expected, size_t offset) const;
    [[noreturn]] void ThrowOverflow(const char* target, size_t offset) const;

    template <std::integral T> static constexpr const char* IntegerName();

    const uint8_t* _data;
    size_t _size;
    size_t _position = 0;
    int _maxDepth = 64;
    int _depth = 0;
};

template <std::integral T> constexpr const char* Reader::IntegerName()
{
    if constexpr (std::is_signed_v<T>) {
        switch (sizeof(T)) {
        case 1:
            return "int8";
        case 2:
            return "int16";
        case 4:
            return "int32";
        default:
            return "int64";
        }
    } else {
        switch (sizeof(T)) {
        case 1:
            return "uint8";
        case 2:
            return "uint16";
        case 4:
            return "uint32";
        default:
            return "uint64";
        }
    }
}

template <std::integral T> T Reader::ReadInteger()
{
    // Integers of real data come in a few short forms: read those here, and leave the rest,
    // and every value out of range, to the general path.
    if (_position < _size) {
        const uint8_t* at = _data + _position;
        size_t remaining = _size - _position;
        uint8_t code = at[0];
        if (code <= 0x7f) {
            ++_position;
            return static_cast<T>(code);
        }
        if (code >= 0xe0 && std::is_signed_v<T>) {
            ++_position;
            return static_cast<T>(static_cast<int8_t>(code));
        }
        int64_t value = 0;
        size_t width = 0;
        switch (code) {
        case 0xcc:
            width = 1;
            if (remaining > 1)
                value = at[1];
            break;
        case 0xcd:
            width = 2;
            if (remaining > 2)
                value = (at[1] << 8) | at[2];
            break;
        case 0xce:
            width = 4;
            if (remaining > 4)
                value = (uint32_t {at[1]} << 24) | (uint32_t {at[2]} << 16) | (uint32_t {at[3]} << 8) | at[4];
            break;
        case 0xd0:
            width = 1;
            if (remaining > 1)
                value = static_cast<int8_t>(at[1]);
            break;
        case 0xd1:
            width = 2;
            if (remaining > 2)
                value = static_cast<int16_t>((at[1] << 8) | at[2]);
            break;
        case 0xd2:
            width = 4;
            if (remaining > 4)
                value = static_cast<int32_t>(
                    (uint32_t {at[1]} << 24) | (uint32_t {at[2]} << 16) | (uint32_t {at[3]} << 8) | at[4]);
            break;
        default:
            break;
        }
        if (width != 0 && remaining > width && std::in_range<T>(value)) {
            _position += 1 + width;
            return static_cast<T>(value);
        }
    }
    return ReadWideInteger<T>();
}

template <std::integral T> T Reader::ReadWideInteger()
{
    size_t start = _position;
    bool negative = false;
    int64_t signedValue = 0;
    uint64_t unsignedValue = 0;
    ReadAnyInteger(negative, signedValue, unsignedValue);
    if (negative) {
        if constexpr (std::is_unsigned_v<T>) {
            _position = start;
            ThrowOverflow(IntegerName<T>(), start);
        } else {
            if (signedValue < static_cast<int64_t>(std::numeric_limits<T>::min())) {
                _position = start;
                ThrowOverflow(IntegerName<T>(), start);
            }
            return static_cast<T>(signedValue);
        }
    }
    if (unsignedValue > static_cast<uint64_t>(std::numeric_limits<T>::max())) {
        _position = start;
        ThrowOverflow(IntegerName<T>(), start);
    }
    return static_cast<T>(unsignedValue);
}

} // namespace engine::serial
