#pragma once

#include "engine/core/FrameLoop.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace engine::net {

class Transfer;
class WebTransport;

// The frame loop's web requests: one transport (libcurl unless a test installs another),
// pumped once per frame in the EarlyUpdate phase, before the steps that wait for requests.
// It also applies what every request shares: the time-out, measured on engine::Clock, and the
// limit on a response body. Main thread only.
class WebRequestSystem {
public:
    static constexpr uint64_t DefaultMaxBodyBytes = 64ull * 1024 * 1024;
    // EarlyUpdate order of the pump: after work posted from other threads, before the default
    // order 0 at which whoever awaits a request looks at it.
    static constexpr int PumpOrder = -500;

    explicit WebRequestSystem(FrameLoop& loop);
    ~WebRequestSystem();
    WebRequestSystem(const WebRequestSystem&) = delete;
    WebRequestSystem& operator=(const WebRequestSystem&) = delete;

    // The system of the current frame loop.
    static WebRequestSystem& Current();

    // Replaces the transport; only while no request is in flight.
    void SetTransport(std::shared_ptr<WebTransport> transport);
    WebTransport& Transport();

    // A response body longer than this fails its request as a connection error; a body that
    // announces a longer length fails before any of it is kept.
    uint64_t MaxBodyBytes() const { return _maxBodyBytes; }
    void SetMaxBodyBytes(uint64_t bytes) { _maxBodyBytes = bytes; }

    size_t ActiveCount() const { return _active.size(); }

    void Start(std::shared_ptr<Transfer> transfer);
    // Ends a request in flight at once with a connection error and the given text.
    void Abort(Transfer& transfer, const char* error);

private:
    void Pump();
    void Retire(Transfer& transfer);

    FrameLoop& _loop;
    FrameLoop::StepId _pumpStep;
    std::shared_ptr<WebTransport> _transport;
    uint64_t _maxBodyBytes = DefaultMaxBodyBytes;
    std::vector<std::shared_ptr<Transfer>> _active;
};

} // namespace engine::net
