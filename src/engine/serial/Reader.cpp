/*
 * Decodes MessagePack values one at a time from a borrowed buffer, moving a single position
 * forward past what it reads. A typed read looks at the first byte, picks the encoding from it and
 * checks that enough bytes remain before it decodes. The string, array and map reads here back up
 * the inline versions in Reader.h, which handle complete short forms themselves. A typed read that
 * fails leaves the position at the start of the value. Skip walks whole values with a size table
 * and counters in place of recursion, under the same depth budget as DepthScope.
 */
#include "engine/serial/Reader.h"

#include "engine/serial/SerializationError.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <optional>
#include <vector>

namespace engine::serial {

namespace {

std::string CodeText(uint8_t code)
{
    static const char digits[] = "0123456789abcdef";
    std::string text = "0x";
    text += digits[code >> 4];
    text += digits[code & 0x0f];
    return text;
}

// None for 0xc1, the one code the format never uses.
std::optional<MessagePackType> TypeOf(uint8_t code)
{
    // The tests run in ascending order, so each later one needs only its upper bound: 0x93 is past
    // 0x8f and within 0x9f, hence an array. From 0xc0 to 0xdf the families interleave and need the
    // switch.
    if (code <= 0x7f || code >= 0xe0)
        return MessagePackType::Integer;
    if (code <= 0x8f)
        return MessagePackType::Map;
    if (code <= 0x9f)
        return MessagePackType::Array;
    if (code <= 0xbf)
        return MessagePackType::String;
    switch (code) {
    case 0xc0:
        return MessagePackType::Nil;
    case 0xc2:
    case 0xc3:
        return MessagePackType::Boolean;
    case 0xc4:
    case 0xc5:
    case 0xc6:
        return MessagePackType::Binary;
    case 0xc7:
    case 0xc8:
    case 0xc9:
        return MessagePackType::Extension;
    case 0xca:
    case 0xcb:
        return MessagePackType::Float;
    case 0xcc:
    case 0xcd:
    case 0xce:
    case 0xcf:
    case 0xd0:
    case 0xd1:
    case 0xd2:
    case 0xd3:
        return MessagePackType::Integer;
    case 0xd4:
    case 0xd5:
    case 0xd6:
    case 0xd7:
    case 0xd8:
        return MessagePackType::Extension;
    case 0xd9:
    case 0xda:
    case 0xdb:
        return MessagePackType::String;
    case 0xdc:
    case 0xdd:
        return MessagePackType::Array;
    case 0xde:
    case 0xdf:
        return MessagePackType::Map;
    default:
        break;
    }
    return std::nullopt;
}

float BitsToFloat(uint32_t bits)
{
    float value;
    // Copying the bits is a defined way to reinterpret them; reading through a cast pointer would
    // break the aliasing rules.
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

double BitsToDouble(uint64_t bits)
{
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// Narrowing a finite double past the float range is undefined; IEEE narrowing gives infinity.
float NarrowToFloat(double value)
{
    // Infinities and NaN fail the isfinite test and take the plain cast, which is defined for
    // them.
    if (std::isfinite(value) && std::fabs(value) > static_cast<double>(std::numeric_limits<float>::max()))
        return value > 0 ? std::numeric_limits<float>::infinity() : -std::numeric_limits<float>::infinity();
    return static_cast<float>(value);
}

} // namespace

const char* ToString(MessagePackType type)
{
    switch (type) {
    case MessagePackType::Nil:
        return "nil";
    case MessagePackType::Boolean:
        return "bool";
    case MessagePackType::Integer:
        return "integer";
    case MessagePackType::Float:
        return "float";
    case MessagePackType::String:
        return "str";
    case MessagePackType::Binary:
        return "bin";
    case MessagePackType::Array:
        return "array";
    case MessagePackType::Map:
        return "map";
    case MessagePackType::Extension:
        return "ext";
    }
    return "unknown";
}

// The bytes are borrowed: they must outlive the reader, its copies and slices, and the spans its
// reads return.
Reader::Reader(std::span<const uint8_t> bytes) : _data(bytes.data()), _size(bytes.size())
{
}

Reader::Reader(std::span<const std::byte> bytes)
    : _data(reinterpret_cast<const uint8_t*>(bytes.data())), _size(bytes.size())
{
}

Reader::Reader(const uint8_t* data, size_t size) : _data(data), _size(size)
{
}

Reader::DepthScope::DepthScope(Reader& reader) : _reader(reader)
{
    // The throw comes before the increment because a constructor that throws gets no destructor
    // call, and the count would stay one too high.
    if (_reader._depth >= _reader._maxDepth)
        throw SerializationError("nesting deeper than " + std::to_string(_reader._maxDepth), _reader._position);
    ++_reader._depth;
}

void Reader::ThrowEndOfData() const
{
    throw SerializationError("unexpected end of data", _position);
}

void Reader::ThrowWrongType(const char* expected, size_t offset) const
{
    std::string found;
    if (offset >= _size) {
        found = "end of data";
    } else {
        uint8_t code = _data[offset];
        std::optional<MessagePackType> type = TypeOf(code);
        // Gives, for example, "expected str, found integer (0x05)".
        found = type ? std::string(ToString(*type)) + " (" + CodeText(code) + ")" : "unused code " + CodeText(code);
    }
    throw SerializationError(std::string("expected ") + expected + ", found " + found, offset);
}

void Reader::ThrowOverflow(const char* target, size_t offset) const
{
    throw SerializationError(std::string("integer out of range for ") + target, offset);
}

void Reader::Require(size_t count) const
{
    // _position never exceeds _size, so the subtraction cannot wrap, whereas _position + count
    // could for a huge count.
    if (count > _size - _position)
        ThrowEndOfData();
}

uint8_t Reader::PeekCode() const
{
    if (_position >= _size)
        ThrowEndOfData();
    return _data[_position];
}

// Assembles up to eight bytes, most significant first: 01 2c gives (1 << 8) | 44 = 300. Callers
// check the whole encoding before they step past its code byte, so that a cut-off value fails with
// the position still on the code.
uint64_t Reader::ReadBigEndian(size_t width)
{
    Require(width);
    uint64_t value = 0;
    for (size_t i = 0; i < width; ++i)
        value = (value << 8) | _data[_position + i];
    _position += width;
    return value;
}

MessagePackType Reader::NextType() const
{
    uint8_t code = PeekCode();
    std::optional<MessagePackType> type = TypeOf(code);
    if (!type)
        throw SerializationError("unused code " + CodeText(code), _position);
    return *type;
}

void Reader::ReadNil()
{
    if (PeekCode() != 0xc0)
        ThrowWrongType("nil", _position);
    ++_position;
}

bool Reader::ReadBool()
{
    uint8_t code = PeekCode();
    if (code != 0xc2 && code != 0xc3)
        ThrowWrongType("bool", _position);
    ++_position;
    return code == 0xc3;
}

// A signed encoding that holds zero or more lands in unsignedValue, so callers test the upper
// limit in one place. The result that is not chosen is left untouched.
void Reader::ReadAnyInteger(bool& negative, int64_t& signedValue, uint64_t& unsignedValue)
{
    size_t start = _position;
    uint8_t code = PeekCode();
    negative = false;
    if (code <= 0x7f) {
        ++_position;
        unsignedValue = code;
        return;
    }
    if (code >= 0xe0) {
        ++_position;
        negative = true;
        // The one-byte negatives: 0xff becomes -1 and 0xe0 becomes -32.
        signedValue = static_cast<int8_t>(code);
        return;
    }
    int64_t value = 0;
    switch (code) {
    case 0xcc:
    case 0xcd:
    case 0xce:
    case 0xcf: {
        // The distance from 0xcc is the exponent of the width: 0xce gives 1 << 2 = 4 bytes.
        size_t width = size_t {1} << (code - 0xcc);
        Require(1 + width);
        ++_position;
        unsignedValue = ReadBigEndian(width);
        return;
    }
    case 0xd0:
        Require(2);
        value = static_cast<int8_t>(_data[_position + 1]);
        _position += 2;
        break;
    case 0xd1:
        Require(3);
        // The cast to the encoded width brings in the sign: ff 38 is 65336 unsigned and -200 as
        // int16_t.
        value = static_cast<int16_t>((_data[_position + 1] << 8) | _data[_position + 2]);
        _position += 3;
        break;
    case 0xd2:
        Require(5);
        ++_position;
        value = static_cast<int32_t>(static_cast<uint32_t>(ReadBigEndian(4)));
        break;
    case 0xd3:
        Require(9);
        ++_position;
        value = static_cast<int64_t>(ReadBigEndian(8));
        break;
    default:
        ThrowWrongType("integer", start);
    }
    if (value < 0) {
        negative = true;
        signedValue = value;
    } else {
        unsignedValue = static_cast<uint64_t>(value);
    }
}

template <class Floating> Floating Reader::ReadIntegerAs()
{
    // Tested here first so that a value of another type is reported as a missing float, not as the
    // missing integer ReadAnyInteger would name.
    if (TypeOf(PeekCode()) != MessagePackType::Integer)
        ThrowWrongType("float", _position);
    bool negative = false;
    int64_t signedValue = 0;
    uint64_t unsignedValue = 0;
    ReadAnyInteger(negative, signedValue, unsignedValue);
    // Large values may lose their low digits: a float cannot hold 16777217.
    return negative ? static_cast<Floating>(signedValue) : static_cast<Floating>(unsignedValue);
}

float Reader::ReadSingle()
{
    uint8_t code = PeekCode();
    if (code == 0xca) {
        Require(5);
        ++_position;
        return BitsToFloat(static_cast<uint32_t>(ReadBigEndian(4)));
    }
    if (code == 0xcb) {
        Require(9);
        ++_position;
        return NarrowToFloat(BitsToDouble(ReadBigEndian(8)));
    }
    return ReadIntegerAs<float>();
}

double Reader::ReadDouble()
{
    uint8_t code = PeekCode();
    if (code == 0xcb) {
        Require(9);
        ++_position;
        return BitsToDouble(ReadBigEndian(8));
    }
    if (code == 0xca) {
        Require(5);
        ++_position;
        return BitsToFloat(static_cast<uint32_t>(ReadBigEndian(4)));
    }
    return ReadIntegerAs<double>();
}

// Reads the length or count that opens a str, bin, array or map, and leaves the position just
// after it; the caller compares the result with the remaining data. A zero fixMask turns off the
// short form and a zero code8 the one-byte length, for families that lack them. Without the second
// guard, that zero would match code 0x00, which is an integer.
uint32_t Reader::ReadLength(
    uint8_t code, uint8_t fixBase, uint8_t fixMask, uint8_t code8, uint8_t code16, uint8_t code32, const char* expected)
{
    size_t start = _position;
    // With base 0x90 and mask 0x0f, code 0x93 leaves 0x90 once its low bits are cleared, and those
    // bits are the count, 3.
    if (fixMask != 0 && (code & ~fixMask) == fixBase) {
        ++_position;
        return code & fixMask;
    }
    size_t width = 0;
    if (code8 != 0 && code == code8)
        width = 1;
    else if (code == code16)
        width = 2;
    else if (code == code32)
        width = 4;
    else
        ThrowWrongType(expected, start);
    if (width + 1 > _size - _position)
        ThrowEndOfData();
    ++_position;
    return static_cast<uint32_t>(ReadBigEndian(width));
}

// Takes over when ReadStringBytes finds no complete short string: longer forms, short strings cut
// off by the end of the data, and other types, which end in an error.
std::span<const uint8_t> Reader::ReadLongStringBytes()
{
    size_t start = _position;
    uint8_t code = PeekCode();
    uint32_t length;
    if ((code & 0xe0) == 0xa0) {
        ++_position;
        length = code & 0x1f;
    } else {
        length = ReadLength(code, 0, 0, 0xd9, 0xda, 0xdb, "str");
    }
    if (length > Remaining()) {
        // Back to the code byte, so that a caller who catches the error finds the reader where it
        // was.
        _position = start;
        throw SerializationError("str length " + std::to_string(length) + " exceeds the remaining data", start);
    }
    std::span<const uint8_t> bytes(_data + _position, length);
    _position += length;
    return bytes;
}

std::string Reader::ReadString()
{
    std::span<const uint8_t> bytes = ReadStringBytes();
    // The copy lets the result outlive the input.
    return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

std::span<const uint8_t> Reader::ReadBinary()
{
    size_t start = _position;
    uint32_t length = ReadLength(PeekCode(), 0, 0, 0xc4, 0xc5, 0xc6, "bin");
    if (length > Remaining()) {
        _position = start;
        throw SerializationError("bin length " + std::to_string(length) + " exceeds the remaining data", start);
    }
    std::span<const uint8_t> bytes(_data + _position, length);
    _position += length;
    return bytes;
}

uint32_t Reader::ReadLongArrayHeader()
{
    size_t start = _position;
    // Arrays have no form with a one-byte count, hence the zero for code8.
    uint32_t count = ReadLength(PeekCode(), 0x90, 0x0f, 0, 0xdc, 0xdd, "array");
    // Every element takes at least one byte.
    if (count > Remaining()) {
        _position = start;
        throw SerializationError("array of " + std::to_string(count) + " elements exceeds the remaining data", start);
    }
    return count;
}

uint32_t Reader::ReadLongMapHeader()
{
    size_t start = _position;
    // The count is doubled in 64 bits below: 2^31 entries doubled in 32 bits would wrap to 0 and
    // pass the check.
    uint32_t count = ReadLength(PeekCode(), 0x80, 0x0f, 0, 0xde, 0xdf, "map");
    // Every entry takes at least a key byte and a value byte.
    if (uint64_t {count} * 2 > Remaining()) {
        _position = start;
        throw SerializationError("map of " + std::to_string(count) + " entries exceeds the remaining data", start);
    }
    return count;
}

ExtHeader Reader::ReadExtHeader()
{
    size_t start = _position;
    uint8_t code = PeekCode();
    uint32_t length = 0;
    switch (code) {
    case 0xd4:
    case 0xd5:
    case 0xd6:
    case 0xd7:
    case 0xd8:
        ++_position;
        // These codes fix the payload at 1, 2, 4, 8 or 16 bytes: 0xd6 gives 1 << 2 = 4.
        length = uint32_t {1} << (code - 0xd4);
        break;
    case 0xc7:
    case 0xc8:
    case 0xc9: {
        size_t width = size_t {1} << (code - 0xc7);
        // Covers the code and the length only; the type byte is tested after the switch, for both
        // kinds of header.
        Require(width + 1);
        ++_position;
        length = static_cast<uint32_t>(ReadBigEndian(width));
        break;
    }
    default:
        ThrowWrongType("ext", start);
    }
    if (_position >= _size) {
        _position = start;
        ThrowEndOfData();
    }
    auto type = static_cast<int8_t>(_data[_position]);
    ++_position;
    if (length > Remaining()) {
        _position = start;
        throw SerializationError("ext length " + std::to_string(length) + " exceeds the remaining data", start);
    }
    return {type, length};
}

std::span<const uint8_t> Reader::ReadRaw(size_t count)
{
    Require(count);
    std::span<const uint8_t> bytes(_data + _position, count);
    _position += count;
    return bytes;
}

Reader Reader::ReadSlice(size_t count)
{
    Require(count);
    // The slice keeps the same start and only ends earlier, which makes its offsets count from the
    // start of the whole input. Its Bytes() therefore includes what precedes it.
    Reader slice(_data, _position + count);
    slice._position = _position;
    slice._maxDepth = _maxDepth;
    _position += count;
    return slice;
}

size_t Reader::ReservableCount(size_t count, size_t elementSize) const
{
    // For 100000 elements of 64 bytes with 5000 bytes left, 65536 / 64 = 1024 is the smallest and
    // wins. A zero elementSize counts as 1 to avoid dividing by zero, and an element larger than
    // the limit gives 0.
    return std::min({count, Remaining(), MaxReservationBytes / std::max<size_t>(elementSize, 1)});
}

namespace {

// The whole size of each value that its first byte tells (fixints, nil, booleans, numbers,
// fixstr, fixext); 0 for the rest: containers, longer strings, bin, ext and the unused code.
constexpr std::array<uint8_t, 256> SizeByCode = [] {
    std::array<uint8_t, 256> sizes {};
    for (int code = 0; code < 256; ++code) {
        if (code <= 0x7f || code >= 0xe0 || code == 0xc0 || code == 0xc2 || code == 0xc3)
            sizes[code] = 1;
        else if (code >= 0xa0 && code <= 0xbf)
            sizes[code] = static_cast<uint8_t>(1 + (code & 0x1f));
    }
    sizes[0xca] = 5;
    sizes[0xcb] = 9;
    // Here width is an exponent: a code byte plus 1, 2, 4 or 8 bytes of number.
    for (int width = 0; width < 4; ++width) {
        sizes[0xcc + width] = static_cast<uint8_t>(1 + (1 << width));
        sizes[0xd0 + width] = static_cast<uint8_t>(1 + (1 << width));
    }
    // A code byte, a type byte and the payload: 3, 4, 6, 10 and 18 bytes.
    for (int width = 0; width < 5; ++width)
        sizes[0xd4 + width] = static_cast<uint8_t>(2 + (1 << width));
    return sizes;
}();

} // namespace

void Reader::Skip()
{
    // Iterative, so hostile nesting costs heap for the counters rather than stack; the first
    // levels keep theirs here.
    constexpr size_t localLevels = 32;
    std::array<uint64_t, localLevels> local;
    std::vector<uint64_t> deeper;
    // enclosing counts the open containers, and left the values still to skip in the innermost
    // one, starting with the value itself. For 92 01 92 02 03, the array [1, [2, 3]], left becomes
    // 2 at the first header, 1 after 01, 2 again at the inner header and 0 after 03; both saved
    // counters are then 0 and the walk ends.
    size_t enclosing = 0;
    uint64_t left = 1;
    for (;;) {
        // A loop, because the last value of an inner container may also be the last of several
        // around it.
        while (left == 0) {
            if (enclosing == 0)
                return;
            --enclosing;
            if (enclosing < localLevels) {
                left = local[enclosing];
            } else {
                // Containers close in the reverse order of opening, so the back entry belongs to
                // the level being resumed.
                left = deeper.back();
                deeper.pop_back();
            }
        }
        // Counted off before it is read, so that the number saved for a container is that of the
        // values after it.
        --left;
        // Most values are whole after their first byte; the rest, and any that the input cuts
        // short, take the reads that check them.
        if (_position < _size) {
            uint8_t size = SizeByCode[_data[_position]];
            if (size != 0 && size <= _size - _position) {
                _position += size;
                continue;
            }
        }
        size_t start = _position;
        uint8_t code = PeekCode();
        uint64_t children = 0;
        bool container = false;
        std::optional<MessagePackType> type = TypeOf(code);
        if (!type)
            throw SerializationError("unused code " + CodeText(code), start);
        switch (*type) {
        case MessagePackType::Nil:
        case MessagePackType::Boolean:
            ++_position;
            break;
        case MessagePackType::Integer:
            if (code <= 0x7f || code >= 0xe0)
                ++_position;
            else if (code <= 0xcf)
                ReadRaw(1 + (size_t {1} << (code - 0xcc)));
            else
                ReadRaw(1 + (size_t {1} << (code - 0xd0)));
            break;
        case MessagePackType::Float:
            ReadRaw(code == 0xca ? 5 : 9);
            break;
        case MessagePackType::String:
            ReadStringBytes();
            break;
        case MessagePackType::Binary:
            ReadBinary();
            break;
        case MessagePackType::Extension:
            // The header read has already checked that the payload fits.
            ReadRaw(ReadExtHeader().length);
            break;
        case MessagePackType::Array:
            children = ReadArrayHeader();
            container = true;
            break;
        case MessagePackType::Map:
            // Keys and values are skipped alike, each as a value of its own.
            children = uint64_t {ReadMapHeader()} * 2;
            container = true;
            break;
        }
        if (container) {
            // Containers entered through DepthScope and those opened by this walk share one
            // budget: with 64 allowed and _depth at 0, the 64th nested level passes and the 65th
            // throws.
            if (static_cast<int64_t>(_depth) + static_cast<int64_t>(enclosing) + 1 > _maxDepth)
                throw SerializationError("nesting deeper than " + std::to_string(_maxDepth), start);
            if (enclosing < localLevels)
                local[enclosing] = left;
            else
                deeper.push_back(left);
            ++enclosing;
            left = children;
        }
    }
}

// The span is borrowed from the input and starts at the value's code byte. It is never empty,
// since Skip throws when no data is left.
std::span<const uint8_t> Reader::ReadRawValue()
{
    size_t start = _position;
    Skip();
    return {_data + start, _position - start};
}

} // namespace engine::serial
