#pragma once

#include "engine/net/DownloadHandler.h"
#include "engine/net/WebRequestResult.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace engine::net {

class WebRequestSystem;

// One request as the transports see it: what to send, and what came back. A transport reports
// the response through the Receive and Finish calls, which never run user code, so a
// transport may make them from inside its library's callbacks; Deliver, run by the system
// after each pump, hands the data to a streamed download handler and publishes the outcome.
class Transfer {
public:
    struct Description {
        std::string method;
        std::string url;
        HeaderList headers;
        std::vector<uint8_t> body;
        int timeoutSeconds = 0;
    };

    Transfer(Description description, std::unique_ptr<DownloadHandler> handler);
    Transfer(const Transfer&) = delete;
    Transfer& operator=(const Transfer&) = delete;

    const Description& Request() const { return _request; }
    bool IsStreamed() const { return _handler != nullptr; }

    // Set by the system when the request is sent.
    void Begin(WebRequestSystem* system, uint64_t maxBodyBytes, double now);
    WebRequestSystem* System() const { return _system; }
    void DetachFromSystem() { _system = nullptr; }
    // The monotonic time at which the request times out, if it has a time-out.
    std::optional<double> Deadline() const { return _deadline; }

    // Transport side. A new status line starts a new response (after a redirect) and drops
    // the headers of the previous one.
    void ReceiveStatus(int64_t code, std::string statusLine);
    void ReceiveHeader(std::string name, std::string value);
    // False when the announced length breaks the body limit; the request has then failed.
    bool ReceiveContentLength(uint64_t length);
    // False when the request has failed (the body limit, or earlier) and no more is wanted.
    bool ReceiveBody(std::span<const uint8_t> bytes);
    // The whole response has arrived.
    void Finish(std::string finalUrl);
    // The exchange failed; the first failure recorded is the one reported.
    void Fail(WebRequestResult result, std::string error);
    bool HasFailed() const { return _failure.has_value(); }
    bool IsTransportDone() const { return _transportDone || _failure.has_value(); }

    // System side: runs the handler's callbacks for what arrived, then publishes the outcome
    // once the transport is done. May run user code that destroys the request; the caller
    // holds a reference for the duration.
    void Deliver();

    // What the request reports.
    bool IsDone() const { return _done; }
    WebRequestResult Result() const { return _result; }
    const std::string& Error() const { return _error; }
    int64_t ResponseCode() const { return _responseCode; }
    const HeaderList& ResponseHeaders() const { return _responseHeaders; }
    const std::string& FinalUrl() const { return _finalUrl; }
    std::vector<uint8_t>& Body() { return _body; }

private:
    std::string BodyLimitError() const;
    void DeliverToHandler();
    void Publish();

    Description _request;
    std::unique_ptr<DownloadHandler> _handler;
    WebRequestSystem* _system = nullptr;
    uint64_t _maxBodyBytes = 0;
    std::optional<double> _deadline;

    int64_t _responseCode = 0;
    std::string _statusLine;
    HeaderList _responseHeaders;
    std::string _finalUrl;
    uint64_t _receivedBytes = 0;
    std::vector<uint8_t> _body;
    // Streamed downloads: what arrived since the handler was last called.
    std::optional<uint64_t> _pendingContentLength;
    std::vector<uint8_t> _pendingData;

    bool _transportDone = false;
    std::optional<std::pair<WebRequestResult, std::string>> _failure;

    bool _done = false;
    WebRequestResult _result = WebRequestResult::InProgress;
    std::string _error;
};

} // namespace engine::net
