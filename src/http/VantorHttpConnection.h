#pragma once

#include "http/VantorBuffer.h"
#include "http/VantorDownloadBufferManager.h"
#include "http/VantorRequestParams.h"
#include "http/VantorResponse.h"

#include "engine/async/Task.h"
#include "engine/async/TaskCompletionSource.h"
#include "engine/net/WebRequest.h"

#include <coroutine>
#include <memory>
#include <optional>
#include <string>

namespace ostrel {

class VantorConnectionScheduler;

// One request of the HTTP client: sent once, awaited once. The scheduler completes it in the
// frame its engine request finishes and resumes whoever awaits it; the result is then taken
// once. Made by VantorHttpClient::CreateConnection. Main thread only.
class VantorHttpConnection : public std::enable_shared_from_this<VantorHttpConnection> {
public:
    struct Method {
        static constexpr const char* Get = "GET";
        static constexpr const char* Post = "POST";
        static constexpr const char* Put = "PUT";
        static constexpr const char* Delete = "DELETE";
    };

    class Awaiter {
    public:
        explicit Awaiter(VantorHttpConnection& connection) : _connection(connection) { }
        bool await_ready() const { return _connection.IsCompleted(); }
        void await_suspend(std::coroutine_handle<> frame);
        VantorResponse await_resume() { return _connection.GetResult(); }

    private:
        using TaskAwaiter = decltype(std::declval<engine::Task<void>>().operator co_await());

        VantorHttpConnection& _connection;
        std::optional<TaskAwaiter> _wait;
    };

    VantorHttpConnection(VantorRequestParams requestParams,
        std::shared_ptr<VantorDownloadBufferManager> downloadBufferManager,
        std::weak_ptr<VantorConnectionScheduler> connectionScheduler);
    VantorHttpConnection(const VantorHttpConnection&) = delete;
    VantorHttpConnection& operator=(const VantorHttpConnection&) = delete;

    // Receive the body into the download pool instead of a fresh array.
    bool BufferReuse() const { return _bufferReuse; }
    void SetBufferReuse(bool bufferReuse) { _bufferReuse = bufferReuse; }
    const VantorRequestParams& RequestParams() const { return _requestParams; }

    // Sends the request and returns the connection, to be awaited. A second call throws
    // std::logic_error "'Connect' can be called only once.", also after the result was taken.
    VantorHttpConnection& Connect();
    // The abort happens at the scheduler's next pass; the result is then UserCanceled.
    void Cancel() { _canceled = true; }

    // Throws std::logic_error "Cannot await before 'Connect'" when there is no request.
    Awaiter GetAwaiter();
    Awaiter operator co_await() { return GetAwaiter(); }
    bool IsCompleted() const;
    // The scheduler's step: aborts a cancelled request, and resumes the awaiting code once the
    // request is finished. True when finished.
    bool Complete();
    // Builds the response once and lets go of the engine request.
    VantorResponse GetResult();

    // The pooled download handler hands its body over here.
    void SetBodyBuffer(std::shared_ptr<VantorBuffer> body) { _bodyBuffer = std::move(body); }
    // Ends the wait without resuming it: the awaiting code is abandoned.
    void AbandonContinuation();

private:
    engine::Task<void> OnCompleted();
    void CreateWebRequest();

    VantorRequestParams _requestParams;
    std::shared_ptr<VantorDownloadBufferManager> _downloadBufferManager;
    // Weak: the scheduler holds the connections it waits for.
    std::weak_ptr<VantorConnectionScheduler> _connectionScheduler;
    std::unique_ptr<engine::net::WebRequest> _webRequest;
    // Why the engine refused the request, for one it could not send at all.
    std::optional<std::string> _refusal;
    std::shared_ptr<VantorBuffer> _bodyBuffer;
    bool _bufferReuse = false;
    bool _sent = false;
    bool _canceled = false;
    std::optional<engine::TaskCompletionSource<void>> _continuation;
};

} // namespace ostrel
