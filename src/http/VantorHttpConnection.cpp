/*
 * Carries one request from sending to a finished response. Connect builds and sends the engine
 * request or records why it was refused. Awaiting registers the connection with the scheduler,
 * whose calls to Complete resume the waiting code once the request is done or canceled, and
 * GetResult then turns the outcome into a response and drops the engine request. A pooled download
 * delivers its body through SetBodyBuffer before that; otherwise the engine's bytes are wrapped.
 */
#include "http/VantorHttpConnection.h"

#include "http/VantorConnectionScheduler.h"
#include "http/VantorDownloadHandler.h"

#include "engine/log/Log.h"

#include <stdexcept>

namespace ostrel {
namespace {

// A query string may carry ids and tokens: only what comes before it is ever logged.
std::string LoggableUrl(const std::string& url)
{
    // Without a '?', find returns npos and substr keeps the whole URL.
    return url.substr(0, url.find('?'));
}

const char* ErrorTypeName(VantorConnectionErrorType type)
{
    switch (type) {
    case VantorConnectionErrorType::None:
        return "None";
    case VantorConnectionErrorType::NetworkError:
        return "NetworkError";
    case VantorConnectionErrorType::HttpError:
        return "HttpError";
    case VantorConnectionErrorType::UnknownError:
        return "UnknownError";
    case VantorConnectionErrorType::UserCanceled:
        return "UserCanceled";
    }
    return "?";
}

// Only a response that arrived carries a body.
bool KeepsBody(VantorConnectionErrorType type)
{
    return type == VantorConnectionErrorType::None || type == VantorConnectionErrorType::HttpError;
}

} // namespace

void VantorHttpConnection::Awaiter::await_suspend(std::coroutine_handle<> frame)
{
    // The awaiter is kept in a member because it has to last while the frame is suspended. An
    // exception from OnCompleted, as for a missing scheduler, surfaces at the co_await.
    _wait.emplace(_connection.OnCompleted().operator co_await());
    _wait->await_suspend(frame);
}

VantorHttpConnection::VantorHttpConnection(VantorRequestParams requestParams,
    std::shared_ptr<VantorDownloadBufferManager> downloadBufferManager,
    std::weak_ptr<VantorConnectionScheduler> connectionScheduler)
    : _requestParams(std::move(requestParams)),
      _downloadBufferManager(std::move(downloadBufferManager)),
      _connectionScheduler(std::move(connectionScheduler))
{
}

VantorHttpConnection& VantorHttpConnection::Connect()
{
    if (_sent)
        throw std::logic_error("'Connect' can be called only once.");
    // Set before the request is built, so a refused request also counts as sent and a second
    // Connect throws.
    _sent = true;
    CreateWebRequest();
    return *this;
}

void VantorHttpConnection::CreateWebRequest()
{
    std::string url = _requestParams.Url();
    try {
        auto request = std::make_unique<engine::net::WebRequest>(_requestParams.method, url);
        request->SetTimeout(_requestParams.timeoutSec);
        if (_requestParams.body)
            request->SetUploadBody(*_requestParams.body);
        if (_requestParams.headers)
            for (const auto& [name, value] : *_requestParams.headers)
                request->SetRequestHeader(name, value);
        if (_bufferReuse && _downloadBufferManager)
            request->SetDownloadHandler(VantorDownloadHandler::Create(_downloadBufferManager, *this));
        engine::Log::Debug("[Start]\t" + LoggableUrl(url));
        request->Send();
        // Stored only once Send has returned. A refusal therefore leaves _webRequest null and
        // _refusal set, and unwinding destroys the request that was being built.
        _webRequest = std::move(request);
    } catch (const std::invalid_argument& refused) {
        // Not sendable as described (a header that would break the request line, say): an
        // outcome like any failure, never an exception to the caller.
        _refusal = refused.what();
    }
}

VantorHttpConnection::Awaiter VantorHttpConnection::GetAwaiter()
{
    if (!_webRequest && !_refusal)
        throw std::logic_error("Cannot await before 'Connect'");
    return Awaiter(*this);
}

bool VantorHttpConnection::IsCompleted() const
{
    // A cancel counts at once: awaiting a connection that is already canceled skips the scheduler
    // and goes straight to GetResult.
    return _canceled || _refusal.has_value() || (_webRequest && _webRequest->IsDone());
}

engine::Task<void> VantorHttpConnection::OnCompleted()
{
    auto scheduler = _connectionScheduler.lock();
    if (!scheduler)
        throw std::logic_error("the HTTP client has no connection scheduler");
    // The source and its task exist before Register, so Complete has something to signal from the
    // first pass on.
    _continuation.emplace();
    auto task = _continuation->Task();
    // shared_from_this needs a connection owned by a shared_ptr, as CreateConnection makes it;
    // otherwise it throws.
    scheduler->Register(shared_from_this());
    return task;
}

bool VantorHttpConnection::Complete()
{
    if (_canceled && _webRequest)
        _webRequest->Abort();
    if (!IsCompleted())
        return false;
    // Moved out of the member before signalling, since the resumed code may take the result and
    // drop this connection. A repeated Complete finds no source and signals nothing.
    if (auto continuation = std::exchange(_continuation, std::nullopt))
        continuation->TrySetResult();
    return true;
}

void VantorHttpConnection::AbandonContinuation()
{
    // Destroying the source destroys the awaiting frame, which may hold the last reference to
    // this connection: nothing here is touched afterwards.
    auto continuation = std::exchange(_continuation, std::nullopt);
    continuation.reset();
}

VantorResponse VantorHttpConnection::GetResult()
{
    VantorResponse response;
    // A refusal is tested before a cancel, so a refused request reports NetworkError even if it
    // was also canceled.
    if (_refusal) {
        response.url = _requestParams.Url();
        response.errorType = VantorConnectionErrorType::NetworkError;
        response.error = *_refusal;
    } else if (_webRequest) {
        auto& request = *_webRequest;
        response.url = request.Url();
        response.error = request.Error();
        using engine::net::WebRequestResult;
        // Tested before the engine's result: a response that arrived in full is still UserCanceled
        // after a cancel, and its body is not passed on.
        if (_canceled) {
            response.errorType = VantorConnectionErrorType::UserCanceled;
        } else if (request.Result() == WebRequestResult::ConnectionError
            || request.Result() == WebRequestResult::DataProcessingError) {
            // A body the download handler refused is as unusable as one that never came.
            response.errorType = VantorConnectionErrorType::NetworkError;
        } else {
            // A ProtocolError still comes with a response, so it keeps its status code and body as
            // HttpError.
            response.errorType = request.Result() == WebRequestResult::ProtocolError
                ? VantorConnectionErrorType::HttpError
                : VantorConnectionErrorType::None;
            response.httpStatus = request.ResponseCode();
        }
        // If a header name occurs twice, emplace keeps the first value.
        for (const auto& [name, value] : request.ResponseHeaders())
            response.headers.emplace(name, value);
        // A pooled download has already set _bodyBuffer. The bytes of a plain one must be taken
        // here, before the request is reset.
        if (KeepsBody(response.errorType) && !_bodyBuffer)
            _bodyBuffer = std::make_shared<VantorBuffer>(VantorBuffer::Wrap(request.TakeDownloadedBytes()));
        // Disposing the engine request also ends a pooled download that never completed.
        _webRequest.reset();
    } else {
        // Also reached when the result of a sent request is taken a second time, because the first
        // call reset _webRequest.
        throw std::logic_error("Cannot await before 'Connect'");
    }
    if (response.errorType == VantorConnectionErrorType::None)
        engine::Log::Debug("[Finish]\t" + LoggableUrl(response.url));
    else
        engine::Log::Debug(
            "[Error]\t" + LoggableUrl(response.url) + "  " + ErrorTypeName(response.errorType) + "  " + response.error);
    // The connection gives up its hold even when the response carries no body, as for a canceled
    // request whose download had completed, so that the pool can reuse the buffer.
    std::shared_ptr<VantorBuffer> body = std::exchange(_bodyBuffer, nullptr);
    if (body)
        body->Release();
    if (KeepsBody(response.errorType))
        response.body = std::move(body);
    return response;
}

} // namespace ostrel
