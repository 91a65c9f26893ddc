#pragma once

#include "http/VantorBuffer.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace ostrel {

// The pool behind pooled downloads: fixed receive areas that the engine writes into, and body
// buffers handed out first-fit from the smallest capacity up, growing by powers of two, so that
// a warm pool receives a response without allocating.
class VantorDownloadBufferManager {
public:
    static constexpr size_t BufferLength = 8192;

    struct TemporalBuffer {
        std::vector<uint8_t> buffer = std::vector<uint8_t>(BufferLength);
        bool inUse = false;
    };

    // The first receive area not in use, or a new one; marked in use.
    TemporalBuffer& GetTemporalBuffer();
    // The smallest free body buffer of at least `requestedLength` bytes, recycled, or a new one.
    std::shared_ptr<VantorBuffer> GetBodyBuffer(size_t requestedLength);
    // A buffer of at least `requestedLength` bytes holding the old one's content; the old one
    // is released.
    std::shared_ptr<VantorBuffer> GetNewBodyBuffer(VantorBuffer& oldBuffer, size_t requestedLength);
    // 8192 up to 8192, else the smallest power of two above the length (so 16384 gives 32768).
    static size_t CalculateNewBufferLength(size_t requestedLength);
    // Drops the receive areas not in use and the body buffers nobody retains.
    void ReleaseUnusedBuffers();

    size_t TemporalBufferCount() const { return _temporalBuffers.size(); }
    const std::vector<std::shared_ptr<VantorBuffer>>& BodyBuffers() const { return _bodyBuffers; }

private:
    // unique_ptr: the engine holds a receive area's address while a download runs.
    std::vector<std::unique_ptr<TemporalBuffer>> _temporalBuffers;
    // In ascending order of capacity.
    std::vector<std::shared_ptr<VantorBuffer>> _bodyBuffers;
};

} // namespace ostrel
