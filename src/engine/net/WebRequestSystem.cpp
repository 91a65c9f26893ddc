/*
 * Takes each transfer from its start to its retirement. Start lists a transfer and hands it to the
 * transport. Once a frame Pump lets the transport advance, fails what has passed its deadline,
 * delivers what has arrived and retires what is done. The active list shares ownership of its
 * transfers, so one stays alive while the transport still refers to it.
 */
#include "engine/net/WebRequestSystem.h"

#include "engine/core/Clock.h"
#include "engine/net/CurlTransport.h"
#include "engine/net/Transfer.h"

#include <algorithm>
#include <exception>
#include <stdexcept>

namespace engine::net {

WebRequestSystem::WebRequestSystem(FrameLoop& loop) : _loop(loop)
{
    _pumpStep = _loop.AddStep(LoopPhase::EarlyUpdate, PumpOrder, [this] { Pump(); });
}

WebRequestSystem::~WebRequestSystem()
{
    // The member list is empty before any Deliver runs, so a Retire reached from a handler finds
    // nothing and this walk is undisturbed.
    auto active = std::move(_active);
    _active.clear();
    for (auto& transfer : active) {
        if (_transport)
            _transport->Remove(*transfer);
        transfer->DetachFromSystem();
        transfer->Fail(WebRequestResult::ConnectionError, RequestAbortedError);
        transfer->Deliver();
    }
    _loop.RemoveStep(_pumpStep);
}

WebRequestSystem& WebRequestSystem::Current()
{
    return FrameLoop::Current().Service<WebRequestSystem>();
}

void WebRequestSystem::SetTransport(std::shared_ptr<WebTransport> transport)
{
    // Retire sends Remove to the current transport, which must be the one that started the
    // transfer. A null transport is accepted: the next use creates the libcurl one.
    if (!_active.empty())
        throw std::logic_error("the web transport cannot change while requests are in flight");
    _transport = std::move(transport);
}

WebTransport& WebRequestSystem::Transport()
{
    if (!_transport)
        _transport = std::make_shared<CurlTransport>();
    return *_transport;
}

void WebRequestSystem::Start(std::shared_ptr<Transfer> transfer)
{
    transfer->Begin(this, _maxBodyBytes, Clock::Current()->MonotonicSeconds());
    // Listed before the transport sees it, so a throw from Start still leaves the transfer where
    // Pump will find it.
    _active.push_back(transfer);
    try {
        Transport().Start(*transfer);
    } catch (const std::exception& error) {
        // Reported at the next pump, like every other outcome.
        transfer->Fail(WebRequestResult::ConnectionError, error.what());
    }
}

void WebRequestSystem::Abort(Transfer& transfer, const char* error)
{
    transfer.Fail(WebRequestResult::ConnectionError, error);
    // Off the list before Deliver, so handlers no longer see it as active. This drops the list's
    // share: the caller must hold its own.
    Retire(transfer);
    transfer.Deliver();
}

void WebRequestSystem::Retire(Transfer& transfer)
{
    auto found
        = std::find_if(_active.begin(), _active.end(), [&](const auto& entry) { return entry.get() == &transfer; });
    if (found == _active.end())
        return;
    // Kept alive until the transport has let go of it.
    std::shared_ptr<Transfer> keep = std::move(*found);
    _active.erase(found);
    if (_transport)
        _transport->Remove(transfer);
    transfer.DetachFromSystem();
}

void WebRequestSystem::Pump()
{
    if (_active.empty())
        return;
    Transport().Pump();
    double now = Clock::Current()->MonotonicSeconds();
    // Handlers may send, abort or destroy requests while they run: walk a copy.
    std::vector<std::shared_ptr<Transfer>> snapshot = _active;
    for (auto& transfer : snapshot) {
        // A handler run earlier in this same walk may have ended it.
        if (transfer->IsDone())
            continue;
        auto deadline = transfer->Deadline();
        // With a deadline of 12.0, a pump at 12.0 already times out, unless the transport has
        // finished: a complete response wins over a late clock.
        if (deadline && now >= *deadline && !transfer->IsTransportDone())
            transfer->Fail(WebRequestResult::ConnectionError, RequestTimeoutError);
        transfer->Deliver();
        if (transfer->IsDone())
            Retire(*transfer);
    }
}

} // namespace engine::net
