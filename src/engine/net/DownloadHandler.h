#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace engine::net {

// A streamed download: the body reaches the handler piece by piece instead of being kept by
// the request. The pieces are copied into the handler's own receive area, so a handler that
// reuses one area allocates nothing per response. Callbacks run on the main thread while the
// frame loop pumps requests; a callback may abort or destroy its request, or throw (the
// request then fails as a data-processing error with the exception's text).
class DownloadHandler {
public:
    explicit DownloadHandler(std::span<uint8_t> receiveArea) : _receiveArea(receiveArea) { }
    virtual ~DownloadHandler() = default;
    DownloadHandler(const DownloadHandler&) = delete;
    DownloadHandler& operator=(const DownloadHandler&) = delete;

    std::span<uint8_t> ReceiveArea() const { return _receiveArea; }

    // The length the response announces, once, before its first data; not called when the
    // response announces none.
    virtual void ReceiveContentLength(uint64_t length) { (void)length; }
    // `length` bytes (at most the receive area's size) at `data`, the start of the receive
    // area. Returning false stops the request as a data-processing error.
    virtual bool ReceiveData(const uint8_t* data, size_t length) = 0;
    // The whole body has arrived (a success or an HTTP error status). Not called when the
    // request fails otherwise.
    virtual void CompleteContent() { }

private:
    std::span<uint8_t> _receiveArea;
};

} // namespace engine::net
