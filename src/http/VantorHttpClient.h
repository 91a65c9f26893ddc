#pragma once

#include "http/VantorConnectionScheduler.h"
#include "http/VantorDownloadBufferManager.h"
#include "http/VantorHttpConnection.h"
#include "http/VantorRequestParams.h"

#include <memory>

namespace ostrel {

// The HTTP client: makes connections that share its download pool and its scheduler.
class VantorHttpClient {
public:
    VantorHttpClient();

    // A connection over a copy of the parameters; nothing is sent yet.
    std::shared_ptr<VantorHttpConnection> CreateConnection(const VantorRequestParams& requestParams) const;
    void ReleaseUnusedBuffers() { _downloadBufferManager->ReleaseUnusedBuffers(); }

    // None until its owner sets it; connections made before then cannot be awaited.
    const std::shared_ptr<VantorConnectionScheduler>& ConnectionScheduler() const { return _connectionScheduler; }
    void SetConnectionScheduler(std::shared_ptr<VantorConnectionScheduler> scheduler)
    {
        _connectionScheduler = std::move(scheduler);
    }
    const std::shared_ptr<VantorDownloadBufferManager>& DownloadBufferManager() const { return _downloadBufferManager; }

private:
    std::shared_ptr<VantorDownloadBufferManager> _downloadBufferManager;
    std::shared_ptr<VantorConnectionScheduler> _connectionScheduler;
};

} // namespace ostrel
