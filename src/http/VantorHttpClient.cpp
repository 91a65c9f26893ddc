/*
 * Builds connections that share one download pool, created with the client, and whichever
 * scheduler is set at that moment.
 */
#include "http/VantorHttpClient.h"

namespace ostrel {

VantorHttpClient::VantorHttpClient() : _downloadBufferManager(std::make_shared<VantorDownloadBufferManager>())
{
}

std::shared_ptr<VantorHttpConnection> VantorHttpClient::CreateConnection(const VantorRequestParams& requestParams) const
{
    return std::make_shared<VantorHttpConnection>(requestParams, _downloadBufferManager, _connectionScheduler);
}

} // namespace ostrel
