#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <string>
#include <type_traits>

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

    bool TryReadNil();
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
    std::span<const uint8_t> ReadStringBytes();
    std::span<const uint8_t> ReadBinary();
    uint32_t ReadArrayHeader();
    uint32_t ReadMapHeader();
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
    if (_position < _size) {
        uint8_t code = _data[_position];
        // Fixints carry most values of real data: read them without the general path.
        if (code <= 0x7f) {
            ++_position;
            return static_cast<T>(code);
        }
        if (code >= 0xe0 && std::is_signed_v<T>) {
            ++_position;
            return static_cast<T>(static_cast<int8_t>(code));
        }
    }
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
