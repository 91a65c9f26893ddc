/*
 * Moves a response body from the engine into pooled memory and on to the connection. A receive
 * area is claimed at creation, chunks are appended to a body buffer that is exchanged for a larger
 * one before it would overflow, and completion hands that buffer over. Whatever the handler still
 * holds when it is destroyed goes back to the pool.
 */
#include "http/VantorDownloadHandler.h"

#include "http/VantorHttpConnection.h"

namespace ostrel {

std::unique_ptr<VantorDownloadHandler> VantorDownloadHandler::Create(
    std::shared_ptr<VantorDownloadBufferManager> manager, VantorHttpConnection& connection)
{
    // Claimed first, because the next line moves the manager away.
    auto& temporal = manager->GetTemporalBuffer();
    return std::unique_ptr<VantorDownloadHandler>(new VantorDownloadHandler(std::move(manager), temporal, connection));
}

VantorDownloadHandler::VantorDownloadHandler(std::shared_ptr<VantorDownloadBufferManager> manager,
    VantorDownloadBufferManager::TemporalBuffer& temporal, VantorHttpConnection& connection)
    : engine::net::DownloadHandler(temporal.buffer),
      _downloadBufferManager(std::move(manager)),
      _temporalBuffer(&temporal),
      _callbackObject(connection)
{
}

VantorDownloadHandler::~VantorDownloadHandler()
{
    if (_temporalBuffer)
        _temporalBuffer->inUse = false;
    // A body that never reached the connection goes back to the pool.
    if (_bodyBuffer)
        _bodyBuffer->Release();
}

void VantorDownloadHandler::ReceiveContentLength(uint64_t length)
{
    // The engine has already refused a length over the body limit.
    _bodyBuffer = _downloadBufferManager->GetBodyBuffer(static_cast<size_t>(length));
}

bool VantorDownloadHandler::ReceiveData(const uint8_t* data, size_t length)
{
    if (!_bodyBuffer)
        _bodyBuffer = _downloadBufferManager->GetBodyBuffer(length);
    // With 8000 bytes held and 500 arriving, 8500 exceeds a capacity of 8192, so the content moves
    // to a larger buffer before the append.
    size_t needed = _bodyBuffer->ContentLength() + length;
    if (needed > _bodyBuffer->Capacity())
        _bodyBuffer = _downloadBufferManager->GetNewBodyBuffer(*_bodyBuffer, needed);
    _bodyBuffer->AppendData({data, length});
    return true;
}

void VantorDownloadHandler::CompleteContent()
{
    _temporalBuffer->inUse = false;
    // Null keeps the destructor from freeing the area again, when another download may already be
    // using it.
    _temporalBuffer = nullptr;
    // An empty response still delivers a pooled buffer, so GetResult does not wrap the engine's
    // bytes instead.
    if (!_bodyBuffer)
        _bodyBuffer = _downloadBufferManager->GetBodyBuffer(0);
    _callbackObject.SetBodyBuffer(std::move(_bodyBuffer));
}

} // namespace ostrel
