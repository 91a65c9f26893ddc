#pragma once

#include "engine/net/WebTransport.h"

#include <memory>
#include <unordered_map>

namespace engine::net {

// Requests over libcurl's multi interface: each Pump runs one non-blocking perform and
// reports what it finished, so no thread of ours ever waits on the network (names are
// resolved asynchronously where the library supports it).
class CurlTransport final : public WebTransport {
public:
    CurlTransport();
    ~CurlTransport() override;
    CurlTransport(const CurlTransport&) = delete;
    CurlTransport& operator=(const CurlTransport&) = delete;

    void Start(Transfer& transfer) override;
    void Remove(Transfer& transfer) override;
    void Pump() override;

private:
    struct Exchange;

    void* _multi;
    std::unordered_map<Transfer*, std::unique_ptr<Exchange>> _exchanges;
};

} // namespace engine::net
