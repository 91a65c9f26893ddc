#pragma once

#include "server/Connection.h"
#include "server/ErrorMessage.h"
#include "server/FormParams.h"
#include "server/IRequesterSink.h"
#include "server/Response.h"
#include "server/ServerRequest.h"
#include "server/UrlParams.h"
#include "server/responses/ServerResponse.h"
#include "server/responses/TitleResponse.h"

#include "framework/IServerCommunicator.h"

#include "engine/async/FrameAwaitables.h"
#include "engine/async/Task.h"
#include "engine/async/Unit.h"
#include "engine/log/Log.h"
#include "engine/rx/Subject.h"

#include <concepts>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>

namespace ostrel {

// The one way from the game to the game API. Communicate shows the loading dialog for every
// batch of overlapping calls, sends the request with the default parameters and the token,
// decodes the answer off the main thread and handles its status in one place: renews an
// expired access token (at most three times a call before asking the player), shows the
// server's and its own messages, opens the store page for a required update, forces another
// root screen for a redirect, a maintenance or a failed renewal (that call then never
// completes), asks to quit for an account that may not be used, and resends after every
// other failure. With error handling on, a caller receives only OK, ClientUpdateRequired,
// UserError and Banned answers. Main thread only, but for the decoding.
class ServerCommunicator final : public IServerCommunicator, public std::enable_shared_from_this<ServerCommunicator> {
public:
    // Silent renewals of the tokens one Communicate call may make before the renewal dialog.
    static constexpr int MaxSilentRenewals = 3;

    struct Texts {
        static constexpr const char* ErrorTitle = "エラー";
        static constexpr const char* RenewalFailedBody = "接続に失敗しました。\nリトライします。";
        static constexpr const char* VersionCheckTitle = "バージョン チェック";
        static constexpr const char* VersionCheckBody
            = "アプリの最新版が公開されています。\nストアでアプリをバージョンアップしてから再度お試しください。";
        static constexpr const char* MaintenanceTitle = "メンテナンス";
        static constexpr const char* MaintenanceBody
            = "ただいまメンテナンスを行っております。\n誠に恐れ入りますが、\nしばらく時間をおいて再度お試しください。";
        static constexpr const char* BannedBody = "このアカウントはご利用いただけません。";
        // {0} is the status code's decimal value.
        static constexpr const char* GenericBody = "サーバーでエラーが発生しました。\n誠に恐れ入りますが、\nしばらく時"
                                                   "間をおいて再度お試しください。\n(コード：{0})";
        static std::string Generic(AppStatusCode code);
    };

    // The communicator installed as the application's Server; throws std::logic_error when
    // the application holds none or another kind.
    static ServerCommunicator& Current();

    // The request is copied into the call, so a temporary may be passed.
    template <class Request, class T = typename Request::ResponseType>
    requires std::derived_from<Request, ServerRequest<T>> engine::Task<T> Communicate(
        Request request, bool disableErrorHandling = false)
    {
        // A communicator replaced meanwhile lives on for the calls it still runs.
        std::shared_ptr<ServerCommunicator> self = weak_from_this().lock();
        LoadingHold hold(*this);
        if (_loadingCount == 0) {
            co_await engine::NextFrame();
            ShowLoadingDialog();
        }
        hold.Begin();
        T response = co_await CommunicateCore(request, disableErrorHandling, &hold);
        co_return response;
    }

    // The send-and-handle loop without the loading dialog.
    template <class T> engine::Task<T> CommunicateCore(const ServerRequest<T>& request, bool disableErrorHandling)
    {
        return CommunicateCore(request, disableErrorHandling, nullptr);
    }

    // One round trip; every transport failure becomes an error response (status 3000).
    template <class T> engine::Task<T> CommunicateWithHostAsync(const ServerRequest<T>& request)
    {
        std::optional<Connection> connection = CreateConnection(request);
        if (!connection)
            co_return CreateErrorResponse<T>(AppStatusCode::NetworkError, ErrorMessage::NetworkErrorMessage);
        Response response = co_await connection->Connect();
        if (response.IsSuccess()) {
            auto parse = ParseResponseAsync<T>(std::move(response));
            co_return co_await std::move(parse);
        }
        co_return CreateErrorResponse<T>(AppStatusCode::NetworkError,
            response.IsTimeout() ? ErrorMessage::RequestTimeoutErrorMessage : ErrorMessage::NetworkErrorMessage);
    }

    // Decodes a T; a body that is no T becomes an error response carrying what its envelope
    // says (3100 when the envelope claims success or cannot be read either). Never throws.
    template <class T> engine::Task<T> ParseResponseAsync(Response response)
    {
        std::optional<T> decoded;
        try {
            decoded = co_await response.ParseAsync<T>();
        } catch (const std::exception& error) {
            engine::Log::Error(std::string("The server's answer could not be decoded: ") + error.what());
        }
        if (decoded)
            co_return std::move(*decoded);
        std::optional<ServerResponse> envelope;
        try {
            envelope = co_await response.ParseAsync<ServerResponse>();
        } catch (const std::exception&) {
        }
        if (!envelope || envelope->AppStatusCode == AppStatusCode::OK)
            co_return CreateErrorResponse<T>(
                AppStatusCode::SerializationError, ErrorMessage::SerializationErrorMessage);
        co_return CreateErrorResponse<T>(*envelope);
    }

    template <class T> static T CreateErrorResponse(AppStatusCode code, std::string message)
    {
        T response {};
        response.AppStatusCode = code;
        response.AppMessage = std::move(message);
        return response;
    }

    // A T with the fallback's status, message (UnknownErrorMessage for an empty or absent
    // one), redirect locator and time; everything else empty.
    template <class T> static T CreateErrorResponse(const ServerResponse& fallbackResponse)
    {
        T response {};
        response.AppStatusCode = fallbackResponse.AppStatusCode;
        response.AppMessage = fallbackResponse.AppMessage && !fallbackResponse.AppMessage->empty()
            ? *fallbackResponse.AppMessage
            : std::string(ErrorMessage::UnknownErrorMessage);
        response.RedirectPresenterLocator = fallbackResponse.RedirectPresenterLocator;
        response.CurrentTime = fallbackResponse.CurrentTime;
        return response;
    }

    // The seven parameters every request carries, before its own.
    void SetDefaultParams(IRequestParameter& parameters) const;
    static std::string GetDeviceInfo();
    engine::Task<bool> SelectDestinationHost();
    UrlParams GetUrlParams(const ServerRequestBase& request) const;
    FormParams GetFormParams(const ServerRequestBase& request) const;
    Connection CreateGetConnection(const ServerRequestBase& request) const;
    Connection CreateDeleteConnection(const ServerRequestBase& request) const;
    Connection CreatePostConnection(const ServerRequestBase& request) const;
    Connection CreatePutConnection(const ServerRequestBase& request) const;

    int64_t ServerVersion() const { return _serverVersion; }
    int32_t LoadingCount() const { return _loadingCount; }

private:
    // One Communicate call's share of the running count: taken after the first frame, given
    // back once, when the call ends, throws, is cut short or is about to be abandoned.
    class LoadingHold {
    public:
        explicit LoadingHold(ServerCommunicator& owner) : _owner(owner) { }
        ~LoadingHold() { Release(); }
        LoadingHold(const LoadingHold&) = delete;
        LoadingHold& operator=(const LoadingHold&) = delete;
        void Begin()
        {
            ++_owner._loadingCount;
            _held = true;
        }
        void Release();

    private:
        ServerCommunicator& _owner;
        bool _held = false;
    };

    enum class Outcome { Complete, Resend };

    template <class T>
    engine::Task<T> CommunicateCore(const ServerRequest<T>& request, bool disableErrorHandling, LoadingHold* hold)
    {
        int renewals = 0;
        for (;;) {
            if (!Connection::HostName() || Connection::HostName()->empty())
                co_await SelectDestinationHost();
            T response = co_await CommunicateWithHostAsync(request);
            if (response.IsSuccessful()) {
                if constexpr (std::is_same_v<T, TitleResponse>)
                    _serverVersion = response.ServerVersion;
                if (response.Requester)
                    if (auto sink = IRequesterSink::Current())
                        sink->SetUser(*response.Requester);
            }
            if (response.AppStatusCode == AppStatusCode::AuthenticationError) {
                if (co_await RenewTokensAsync(disableErrorHandling, renewals, hold) == Outcome::Resend)
                    continue;
                co_return response;
            }
            if (disableErrorHandling)
                co_return response;
            if (co_await HandleStatusAsync(response, hold) == Outcome::Resend)
                continue;
            co_return response;
        }
    }

    std::optional<Connection> CreateConnection(const ServerRequestBase& request) const;
    void ShowLoadingDialog();
    engine::Task<void> ShowMessageAsync(std::optional<std::string> title, std::string body);
    // Never completes: the call that awaits it is abandoned with the screen it came from.
    engine::Task<void> ForceRedirectAsync(std::optional<PresenterLocator> locator, LoadingHold* hold);
    engine::Task<Outcome> RenewTokensAsync(bool disableErrorHandling, int& renewals, LoadingHold* hold);
    engine::Task<Outcome> HandleStatusAsync(ServerResponse& response, LoadingHold* hold);

    int64_t _serverVersion = 0;
    std::shared_ptr<engine::Subject<engine::Unit>> _closeLoadingSubject
        = std::make_shared<engine::Subject<engine::Unit>>();
    int32_t _loadingCount = 0;
};

} // namespace ostrel
