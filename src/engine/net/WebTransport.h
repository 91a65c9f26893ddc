#pragma once

namespace engine::net {

class Transfer;

// Moves requests over some wire: libcurl, or a script in tests. Main thread only. A transport
// reports responses through the Transfer's Receive, Finish and Fail calls, only from inside
// Pump, and never after Remove.
class WebTransport {
public:
    virtual ~WebTransport() = default;

    // Takes up a request; nothing may be reported before the next Pump.
    virtual void Start(Transfer& transfer) = 0;
    // Drops a request, finished or not; a running exchange is cut off.
    virtual void Remove(Transfer& transfer) = 0;
    // Advances every exchange without blocking; run once per frame.
    virtual void Pump() = 0;
};

} // namespace engine::net
