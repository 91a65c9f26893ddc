/*
 * Keeps a byte array together with the count of bytes in use, which never exceeds the array's
 * size. Pooled buffers keep their storage for reuse, while wrapping ones give it away in Move.
 */
#include "http/VantorBuffer.h"

#include <cstring>
#include <stdexcept>

namespace ostrel {

VantorBuffer::VantorBuffer(std::vector<uint8_t> buffer, size_t contentLength, bool shared)
    : _buffer(std::move(buffer)), _contentLength(contentLength), _shared(shared)
{
}

VantorBuffer VantorBuffer::Pooled(size_t capacity)
{
    return VantorBuffer(std::vector<uint8_t>(capacity), 0, true);
}

VantorBuffer VantorBuffer::Wrap(std::vector<uint8_t> bytes)
{
    // Read before the move, which empties the vector.
    size_t length = bytes.size();
    return VantorBuffer(std::move(bytes), length, false);
}

void VantorBuffer::SetContentLength(size_t length)
{
    if (length > _buffer.size())
        throw std::length_error("a buffer's content cannot exceed its capacity");
    _contentLength = length;
}

void VantorBuffer::Recycle()
{
    _contentLength = 0;
    _retainCount = 1;
}

void VantorBuffer::AppendData(std::span<const uint8_t> bytes)
{
    // Subtracting avoids the overflow a sum could have. With capacity 10 and 6 in use, 4 bytes fit
    // and 5 throw.
    if (bytes.size() > _buffer.size() - _contentLength)
        throw std::length_error("the data does not fit the buffer");
    if (!bytes.empty())
        std::memcpy(_buffer.data() + _contentLength, bytes.data(), bytes.size());
    _contentLength += bytes.size();
}

std::vector<uint8_t> VantorBuffer::Move()
{
    // Copying leaves the pooled array and its capacity intact for the next holder.
    if (_shared) {
        auto content = AsArraySegment();
        return {content.begin(), content.end()};
    }
    _contentLength = 0;
    return std::move(_buffer);
}

} // namespace ostrel
