/*
 * Lends out reusable buffers for downloads and makes new ones when none is free. A body buffer is
 * free at a retain count of 0 or below, a temporal one when its inUse flag is off.
 */
#include "http/VantorDownloadBufferManager.h"

#include <algorithm>
#include <bit>
#include <limits>
#include <stdexcept>

namespace ostrel {

VantorDownloadBufferManager::TemporalBuffer& VantorDownloadBufferManager::GetTemporalBuffer()
{
    for (auto& temporal : _temporalBuffers) {
        if (!temporal->inUse) {
            temporal->inUse = true;
            return *temporal;
        }
    }
    // Each buffer is a separate allocation, so references handed out earlier survive the list's
    // growth.
    _temporalBuffers.push_back(std::make_unique<TemporalBuffer>());
    _temporalBuffers.back()->inUse = true;
    return *_temporalBuffers.back();
}

std::shared_ptr<VantorBuffer> VantorDownloadBufferManager::GetBodyBuffer(size_t requestedLength)
{
    // Capacities ascend, so the first free match is also the smallest.
    for (auto& body : _bodyBuffers) {
        if (body->RetainCount() <= 0 && body->Capacity() >= requestedLength) {
            body->Recycle();
            return body;
        }
    }
    auto body = std::make_shared<VantorBuffer>(VantorBuffer::Pooled(CalculateNewBufferLength(requestedLength)));
    // Inserted after every buffer of the same or smaller capacity: the list stays sorted.
    auto position = std::upper_bound(_bodyBuffers.begin(), _bodyBuffers.end(), body->Capacity(),
        [](size_t capacity, const auto& existing) { return capacity < existing->Capacity(); });
    _bodyBuffers.insert(position, body);
    return body;
}

std::shared_ptr<VantorBuffer> VantorDownloadBufferManager::GetNewBodyBuffer(
    VantorBuffer& oldBuffer, size_t requestedLength)
{
    // Fetched while the old buffer is still retained, so the pool cannot return that same buffer.
    // requestedLength is the new total, not the increase.
    auto grown = GetBodyBuffer(requestedLength);
    grown->AppendData(oldBuffer.AsArraySegment());
    oldBuffer.Release();
    return grown;
}

size_t VantorDownloadBufferManager::CalculateNewBufferLength(size_t requestedLength)
{
    if (requestedLength <= BufferLength)
        return BufferLength;
    // From here on the shift below would equal the width of size_t, which is undefined.
    if (requestedLength >= (size_t {1} << (std::numeric_limits<size_t>::digits - 1)))
        throw std::length_error("a download buffer of that size cannot be made");
    // Gives the power of two strictly above the request: above BufferLength, 100000 and 65536 both
    // become 131072.
    return size_t {1} << std::bit_width(requestedLength);
}

void VantorDownloadBufferManager::ReleaseUnusedBuffers()
{
    std::erase_if(_temporalBuffers, [](const auto& temporal) { return !temporal->inUse; });
    std::erase_if(_bodyBuffers, [](const auto& body) { return body->RetainCount() <= 0; });
}

} // namespace ostrel
