#pragma once

#include "http/VantorDownloadBufferManager.h"

#include "engine/net/DownloadHandler.h"

#include <memory>

namespace ostrel {

class VantorHttpConnection;

// Receives a body into the pool: the engine writes into one of the pool's receive areas and
// the bytes are gathered in a pooled body buffer, which goes to the connection at the end.
class VantorDownloadHandler final : public engine::net::DownloadHandler {
public:
    static std::unique_ptr<VantorDownloadHandler> Create(
        std::shared_ptr<VantorDownloadBufferManager> manager, VantorHttpConnection& connection);
    // Gives the receive area back also when the download never completed.
    ~VantorDownloadHandler() override;

    void ReceiveContentLength(uint64_t length) override;
    bool ReceiveData(const uint8_t* data, size_t length) override;
    void CompleteContent() override;

private:
    VantorDownloadHandler(std::shared_ptr<VantorDownloadBufferManager> manager,
        VantorDownloadBufferManager::TemporalBuffer& temporal, VantorHttpConnection& connection);

    std::shared_ptr<VantorDownloadBufferManager> _downloadBufferManager;
    VantorDownloadBufferManager::TemporalBuffer* _temporalBuffer;
    std::shared_ptr<VantorBuffer> _bodyBuffer;
    VantorHttpConnection& _callbackObject;
};

} // namespace ostrel
