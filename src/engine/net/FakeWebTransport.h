#pragma once

#include "engine/net/WebRequestResult.h"
#include "engine/net/WebTransport.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace engine::net {

// A scripted transport for frame-exact tests: it records every request and answers each with
// a scripted reply, which reaches the request at a chosen pump (so at a chosen frame).
class FakeWebTransport final : public WebTransport {
public:
    struct SentRequest {
        uint64_t id = 0;
        std::string method;
        std::string url;
        HeaderList headers;
        std::vector<uint8_t> body;
        int timeoutSeconds = 0;

        std::optional<std::string> Header(std::string_view name) const;
        std::string BodyText() const { return {body.begin(), body.end()}; }
    };

    struct Reply {
        int64_t status = 200;
        HeaderList headers;
        std::vector<uint8_t> body;
        // The length the response announces; the body's own length when not set.
        std::optional<uint64_t> announcedLength;
        // Delivered in pieces of this many bytes; 0 delivers the body in one piece.
        size_t chunkSize = 0;
        // Fails the request at network level with this text instead of answering.
        std::optional<std::string> networkError;
        // Where the response came from; the request's URL when empty.
        std::string finalUrl;

        static Reply Text(int64_t status, std::string_view body);
        static Reply Bytes(int64_t status, std::vector<uint8_t> body);
        static Reply NetworkError(std::string error);
    };

    // Asked once for every request when it starts; no reply leaves the request waiting until
    // the test answers it with Answer (or it times out).
    using Responder = std::function<std::optional<Reply>(const SentRequest&)>;

    void SetResponder(Responder responder) { _responder = std::move(responder); }
    // The pump, counted from the one after the request started or was answered, at which a
    // reply arrives; 1 (the first) unless set.
    void SetLatency(int pumps) { _latency = pumps < 1 ? 1 : pumps; }

    // Every request started, oldest first.
    const std::vector<SentRequest>& Sent() const { return _sent; }
    const SentRequest& Last() const;
    // Ids of the requests started and neither answered nor removed.
    std::vector<uint64_t> Waiting() const;
    // Answers a waiting request; false when it is not waiting any more.
    bool Answer(uint64_t id, Reply reply);
    // How many requests were cut off before their reply arrived.
    int RemovedUnanswered() const { return _removedUnanswered; }

    void Start(Transfer& transfer) override;
    void Remove(Transfer& transfer) override;
    void Pump() override;

private:
    struct Exchange {
        Transfer* transfer;
        uint64_t id;
        std::optional<Reply> reply;
        int pumpsLeft;
    };

    static void Deliver(Transfer& transfer, const Reply& reply, const std::string& url);

    Responder _responder;
    int _latency = 1;
    uint64_t _nextId = 1;
    std::vector<SentRequest> _sent;
    std::vector<Exchange> _exchanges;
    int _removedUnanswered = 0;
};

} // namespace engine::net
