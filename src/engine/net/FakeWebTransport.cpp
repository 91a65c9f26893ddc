/*
 * Plays scripted replies to transfers in place of a network. Start logs the request and queues an
 * exchange, with the responder's reply if it gave one; otherwise the exchange waits until Answer
 * supplies it. Pump counts down the answered exchanges and, when one runs out, replays its reply
 * through the transfer's Receive and Finish calls and drops it. The queue holds plain pointers, so
 * a transfer must stay alive until its exchange is delivered or taken out with Remove.
 */
#include "engine/net/FakeWebTransport.h"

#include "engine/net/Transfer.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace engine::net {

std::optional<std::string> FakeWebTransport::SentRequest::Header(std::string_view name) const
{
    for (const auto& [headerName, value] : headers) {
        // The sizes are compared first because std::equal reads as many characters from name as
        // headerName has.
        if (headerName.size() == name.size()
            && std::equal(headerName.begin(), headerName.end(), name.begin(), [](char a, char b) {
                   // std::tolower is undefined for negative values, which a plain char may hold,
                   // hence the casts.
                   return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
               }))
            return value;
    }
    return std::nullopt;
}

FakeWebTransport::Reply FakeWebTransport::Reply::Text(int64_t status, std::string_view body)
{
    Reply reply;
    reply.status = status;
    reply.body.assign(body.begin(), body.end());
    return reply;
}

FakeWebTransport::Reply FakeWebTransport::Reply::Bytes(int64_t status, std::vector<uint8_t> body)
{
    Reply reply;
    reply.status = status;
    reply.body = std::move(body);
    return reply;
}

FakeWebTransport::Reply FakeWebTransport::Reply::NetworkError(std::string error)
{
    Reply reply;
    reply.networkError = std::move(error);
    return reply;
}

const FakeWebTransport::SentRequest& FakeWebTransport::Last() const
{
    if (_sent.empty())
        throw std::logic_error("no request was sent");
    // The reference points into _sent, so a later Start may invalidate it.
    return _sent.back();
}

std::vector<uint64_t> FakeWebTransport::Waiting() const
{
    std::vector<uint64_t> ids;
    for (const auto& exchange : _exchanges)
        if (!exchange.reply)
            ids.push_back(exchange.id);
    return ids;
}

bool FakeWebTransport::Answer(uint64_t id, Reply reply)
{
    for (auto& exchange : _exchanges) {
        // A reply already set is not replaced, so a second Answer for the same id returns false.
        if (exchange.id == id && !exchange.reply) {
            exchange.reply = std::move(reply);
            // The countdown starts afresh here, with the latency in force now rather than at
            // Start.
            exchange.pumpsLeft = _latency;
            return true;
        }
    }
    return false;
}

void FakeWebTransport::Start(Transfer& transfer)
{
    const auto& request = transfer.Request();
    SentRequest sent {_nextId++, request.method, request.url, request.headers, request.body, request.timeoutSeconds};
    _sent.push_back(sent);
    Exchange exchange {&transfer, sent.id, std::nullopt, _latency};
    // An empty result from the responder leaves the exchange waiting, exactly as if there were no
    // responder.
    if (_responder)
        exchange.reply = _responder(sent);
    _exchanges.push_back(std::move(exchange));
}

void FakeWebTransport::Remove(Transfer& transfer)
{
    auto found = std::find_if(
        _exchanges.begin(), _exchanges.end(), [&](const Exchange& exchange) { return exchange.transfer == &transfer; });
    if (found == _exchanges.end())
        return;
    ++_removedUnanswered;
    _exchanges.erase(found);
}

void FakeWebTransport::Pump()
{
    // Deliveries run no user code, so the list does not change while it is walked.
    for (auto it = _exchanges.begin(); it != _exchanges.end();) {
        // An exchange without a reply is not counted down. With a latency of 3 the count goes 2,
        // 1, 0, so the reply arrives at the third pump.
        if (it->reply && --it->pumpsLeft <= 0) {
            Deliver(*it->transfer, *it->reply, it->transfer->Request().url);
            it = _exchanges.erase(it);
        } else {
            ++it;
        }
    }
}

void FakeWebTransport::Deliver(Transfer& transfer, const Reply& reply, const std::string& url)
{
    if (reply.networkError) {
        transfer.Fail(WebRequestResult::ConnectionError, *reply.networkError);
        return;
    }
    transfer.ReceiveStatus(reply.status, "HTTP/1.1 " + std::to_string(reply.status));
    for (const auto& [name, value] : reply.headers)
        transfer.ReceiveHeader(name, value);
    // On false the transfer has recorded its failure, so neither body nor Finish follows.
    if (!transfer.ReceiveContentLength(reply.announcedLength.value_or(reply.body.size())))
        return;
    size_t chunk = reply.chunkSize == 0 ? std::max<size_t>(reply.body.size(), 1) : reply.chunkSize;
    for (size_t offset = 0; offset < reply.body.size(); offset += chunk) {
        // The last piece may be shorter: a 10-byte body with a chunkSize of 4 arrives as 4, 4 and
        // 2 bytes.
        size_t count = std::min(chunk, reply.body.size() - offset);
        if (!transfer.ReceiveBody({reply.body.data() + offset, count}))
            return;
    }
    transfer.Finish(reply.finalUrl.empty() ? url : reply.finalUrl);
}

} // namespace engine::net
