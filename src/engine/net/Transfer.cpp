/*
 * Collects one response and turns it into a published outcome in two stages. The Receive, Finish
 * and Fail calls only store what arrived; Deliver later passes stored data to the handler, if
 * there is one, and calls Publish once the transport has finished or a failure is recorded. Until
 * then _failure holds the pending error, and _done marks the outcome as final.
 */
#include "engine/net/Transfer.h"

#include <algorithm>
#include <cstring>
#include <exception>

namespace engine::net {

const char* ToString(WebRequestResult result)
{
    switch (result) {
    case WebRequestResult::InProgress:
        return "InProgress";
    case WebRequestResult::Success:
        return "Success";
    case WebRequestResult::ConnectionError:
        return "ConnectionError";
    case WebRequestResult::ProtocolError:
        return "ProtocolError";
    case WebRequestResult::DataProcessingError:
        return "DataProcessingError";
    }
    return "?";
}

// _finalUrl copies from _request, not from the moved-from parameter, which relies on _request
// being declared before it.
Transfer::Transfer(Description description, std::unique_ptr<DownloadHandler> handler)
    : _request(std::move(description)), _handler(std::move(handler)), _finalUrl(_request.url)
{
}

void Transfer::Begin(WebRequestSystem* system, uint64_t maxBodyBytes, double now)
{
    _system = system;
    _maxBodyBytes = maxBodyBytes;
    // The deadline is on the same clock as now: sent at 12.5 with a time-out of 30, it is 42.5.
    // Without a positive time-out it stays unset.
    if (_request.timeoutSeconds > 0)
        _deadline = now + _request.timeoutSeconds;
}

void Transfer::ReceiveStatus(int64_t code, std::string statusLine)
{
    _responseCode = code;
    _statusLine = std::move(statusLine);
    _responseHeaders.clear();
}

void Transfer::ReceiveHeader(std::string name, std::string value)
{
    _responseHeaders.emplace_back(std::move(name), std::move(value));
}

std::string Transfer::BodyLimitError() const
{
    return "Response body exceeds the limit of " + std::to_string(_maxBodyBytes) + " bytes";
}

bool Transfer::ReceiveContentLength(uint64_t length)
{
    if (_failure)
        return false;
    if (length > _maxBodyBytes) {
        Fail(WebRequestResult::ConnectionError, BodyLimitError());
        return false;
    }
    // Only a handler needs the length later; a buffered body just has it checked against the
    // limit.
    if (_handler)
        _pendingContentLength = length;
    return true;
}

bool Transfer::ReceiveBody(std::span<const uint8_t> bytes)
{
    if (_failure)
        return false;
    // _receivedBytes never exceeds _maxBodyBytes, so the subtraction cannot wrap, whereas adding
    // the sizes could. With a limit of 100 and 90 received, a piece of 11 bytes fails the request
    // and none of it is stored.
    if (bytes.size() > _maxBodyBytes - _receivedBytes) {
        Fail(WebRequestResult::ConnectionError, BodyLimitError());
        return false;
    }
    _receivedBytes += bytes.size();
    auto& target = _handler ? _pendingData : _body;
    target.insert(target.end(), bytes.begin(), bytes.end());
    return true;
}

void Transfer::Finish(std::string finalUrl)
{
    // An empty URL keeps the one the request was made with.
    if (!finalUrl.empty())
        _finalUrl = std::move(finalUrl);
    _transportDone = true;
}

void Transfer::Fail(WebRequestResult result, std::string error)
{
    // The _done test matters because Publish clears _failure: without it, a late error could be
    // recorded on a finished request.
    if (!_failure && !_done)
        _failure.emplace(result, std::move(error));
}

void Transfer::Deliver()
{
    if (_done)
        return;
    if (_handler && !_failure)
        DeliverToHandler();
    // The handler's callbacks may have ended the request, so _done is tested again. A failure they
    // caused counts as transport done and is published in this same call.
    if (!_done && IsTransportDone())
        Publish();
}

void Transfer::DeliverToHandler()
{
    try {
        // Taking the value out as it is read keeps the next Deliver from announcing it again.
        if (auto length = std::exchange(_pendingContentLength, std::nullopt)) {
            _handler->ReceiveContentLength(*length);
            if (_done)
                return;
        }
        std::span<uint8_t> area = _handler->ReceiveArea();
        // The data moves to a local because a callback may end the request, and Publish clears
        // _pendingData; the loop must not read from a buffer emptied under it.
        std::vector<uint8_t> pending = std::move(_pendingData);
        _pendingData.clear();
        if (!pending.empty() && area.empty()) {
            Fail(WebRequestResult::DataProcessingError, "The download handler has no receive area");
            return;
        }
        for (size_t offset = 0; offset < pending.size();) {
            // With a 4-byte area and 10 bytes pending, the handler is called with 4, 4 and 2
            // bytes, each piece overwriting the one before.
            size_t count = std::min(area.size(), pending.size() - offset);
            std::memcpy(area.data(), pending.data() + offset, count);
            offset += count;
            bool more = _handler->ReceiveData(area.data(), count);
            if (_done)
                return;
            if (!more) {
                Fail(WebRequestResult::DataProcessingError, "The download handler stopped the request");
                return;
            }
        }
        // Reached only after the pending bytes were all handed over, so completion follows the
        // last data.
        if (_transportDone && !_failure)
            _handler->CompleteContent();
    } catch (const std::exception& error) {
        // Has no effect if the callback ended the request before throwing, since Fail ignores a
        // finished one.
        Fail(WebRequestResult::DataProcessingError, error.what());
    } catch (...) {
        Fail(WebRequestResult::DataProcessingError, "The download handler failed");
    }
}

void Transfer::Publish()
{
    _done = true;
    _deadline.reset();
    _pendingData.clear();
    if (_failure) {
        _result = _failure->first;
        _error = std::move(_failure->second);
        // A data-processing error skips this and keeps the status code and headers that arrived.
        if (_result == WebRequestResult::ConnectionError) {
            // No usable response: nothing of a partial one is reported.
            _responseCode = 0;
            _responseHeaders.clear();
            _body.clear();
        }
    } else if (_responseCode >= 400) {
        _result = WebRequestResult::ProtocolError;
        _error = _statusLine.empty() ? "HTTP " + std::to_string(_responseCode) : _statusLine;
    } else {
        _result = WebRequestResult::Success;
    }
    _failure.reset();
}

} // namespace engine::net
