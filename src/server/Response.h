#pragma once

#include "http/VantorResponse.h"

#include "engine/async/Task.h"
#include "engine/async/ThreadPool.h"
#include "engine/serial/Formatters.h"
#include "engine/serial/SerializationError.h"
#include "engine/serial/Serializer.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace ostrel {

// The transport result of one connection to the game API, and the decoding of its body.
class Response {
public:
    explicit Response(VantorResponse response) : _response(std::move(response)) { }

    // The body bytes (for the responses of this layer, the received array itself).
    std::vector<uint8_t> Body() { return _response.body ? _response.body->Move() : std::vector<uint8_t> {}; }
    bool IsSuccess() const { return _response.IsSuccess(); }
    // A network failure whose text is the engine's time-out text.
    bool IsTimeout() const;
    const VantorResponse& Raw() const { return _response; }

    // Decodes the body as a T on a worker thread; the result (or the decoding error)
    // arrives on the main thread. The body is retained while the worker reads it. A response
    // without a body fails like an undecodable one.
    template <class T> engine::Task<T> ParseAsync()
    {
        std::shared_ptr<VantorBuffer> body = _response.body;
        if (!body)
            throw engine::serial::SerializationError("the response has no body", 0);
        body->Retain();
        // Named before the await: g++ 12 destroys a capturing lambda written inside one twice.
        auto decode = [body] { return engine::serial::Serializer::Deserialize<T>(body->AsArraySegment()); };
        try {
            T value = co_await engine::RunOnThreadPool(std::move(decode));
            body->Release();
            co_return value;
        } catch (...) {
            body->Release();
            throw;
        }
    }

    // The same decoding on the calling thread.
    template <class T> T Parse() const
    {
        if (!_response.body)
            throw engine::serial::SerializationError("the response has no body", 0);
        return engine::serial::Serializer::Deserialize<T>(_response.body->AsArraySegment());
    }

private:
    VantorResponse _response;
};

} // namespace ostrel
