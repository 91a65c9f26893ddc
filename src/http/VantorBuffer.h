#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace ostrel {

// A byte buffer with a retain count. A pooled (shared) buffer goes back to the download pool
// when its count drops to 0 or below; a wrapping buffer owns the array of one response alone.
// Main thread only; a reader on another thread works on bytes that a Retain keeps in place.
class VantorBuffer {
public:
    // A pooled buffer: `capacity` bytes, nothing in use, retained once.
    static VantorBuffer Pooled(size_t capacity);
    // Wraps an array: all of it in use, retained once.
    static VantorBuffer Wrap(std::vector<uint8_t> bytes);

    size_t Capacity() const { return _buffer.size(); }
    size_t ContentLength() const { return _contentLength; }
    void SetContentLength(size_t length);
    int32_t RetainCount() const { return _retainCount; }
    bool Shared() const { return _shared; }
    bool InUse() const { return _retainCount > 0; }

    void Retain() { ++_retainCount; }
    void Release() { --_retainCount; }
    // Hands a pooled buffer out again: empty, retained once by its new holder, however
    // often the previous holder released it.
    void Recycle();
    // Copies `bytes` behind the content; throws std::length_error beyond the capacity.
    void AppendData(std::span<const uint8_t> bytes);
    std::span<const uint8_t> AsArraySegment() const { return {_buffer.data(), _contentLength}; }
    std::span<uint8_t> Storage() { return _buffer; }
    // The content as an array: for a wrapping buffer the wrapped array itself, handed over
    // (the buffer is empty afterwards); for a pooled one a copy of the content.
    std::vector<uint8_t> Move();

private:
    VantorBuffer(std::vector<uint8_t> buffer, size_t contentLength, bool shared);

    std::vector<uint8_t> _buffer;
    size_t _contentLength;
    int32_t _retainCount = 1;
    bool _shared;
};

} // namespace ostrel
