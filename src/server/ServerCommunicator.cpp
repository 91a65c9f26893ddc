/*
 * Turns request objects into connections and decides what happens after an answer that is not OK.
 * Each connection gets the default parameters and then the request's own, in the query or in a
 * form depending on the method. RenewTokensAsync and HandleStatusAsync show dialogs, redirect or
 * quit as needed and return an Outcome: send the request again, or leave the answer as it is. The
 * destination host has to be selected before a connection is created, because Connection copies it
 * on construction.
 */
#include "server/ServerCommunicator.h"

#include "server/TokenLoader.h"
#include "server/requests/AccessTokenRequest.h"
#include "server/requests/AuthTokenRequest.h"
#include "server/responses/AccessTokenResponse.h"
#include "server/responses/AuthTokenResponse.h"

#include "framework/Application.h"
#include "framework/BuildSettings.h"
#include "framework/DialogPresenter.h"
#include "framework/LoadingPresenter.h"
#include "framework/MessageDialogPresenter.h"
#include "framework/RootPresenter.h"

#include "engine/services/ApplicationQuit.h"
#include "engine/services/DeviceInfo.h"
#include "engine/services/UrlOpener.h"

#include <stdexcept>

namespace ostrel {
namespace {

constexpr const char* TitlePresenterName = "TitlePresenter";

PresenterLocator TitleLocator()
{
    return PresenterLocator(TitlePresenterName);
}

} // namespace

// Puts the code's number in place of the three characters "{0}", so a code of 500 appears as
// "500". GenericBody must contain the placeholder: without it, replace gets npos and throws.
std::string ServerCommunicator::Texts::Generic(AppStatusCode code)
{
    std::string text = GenericBody;
    text.replace(text.find("{0}"), 3, std::to_string(static_cast<int32_t>(code)));
    return text;
}

// Throws in three cases: no application, an application without a server, and a server of another
// type, for which the cast gives null.
ServerCommunicator& ServerCommunicator::Current()
{
    auto application = Application::Instance();
    auto* communicator = application ? dynamic_cast<ServerCommunicator*>(application->Server().get()) : nullptr;
    if (!communicator)
        throw std::logic_error("the application holds no server communicator");
    return *communicator;
}

// Can be called more than once: the exchange lets only the first call lower the count, so an early
// release before a redirect is not counted again later. With two holds, the first release takes
// the count from 2 to 1 and leaves the dialogs open; the second reaches 0 and closes them.
void ServerCommunicator::LoadingHold::Release()
{
    if (!std::exchange(_held, false))
        return;
    // The last call of a batch closes every loading dialog this communicator opened.
    if (--_owner._loadingCount == 0)
        _owner._closeLoadingSubject->OnNext(engine::Unit {});
}

// Does not wait for the dialog, so the request can go on while it opens. Closing works through the
// subject handed over here, which LoadingHold signals.
void ServerCommunicator::ShowLoadingDialog()
{
    LocatorParameters parameters;
    parameters.Add(LoadingPresenter::ParameterKeys::CloseSubject, LoadingPresenter::CloseSubject(_closeLoadingSubject));
    DialogPresenter::ShowModalAsync<LoadingPresenter>(std::move(parameters)).Forget();
}

void ServerCommunicator::SetDefaultParams(IRequestParameter& parameters) const
{
    const TokenLoader& tokens = TokenLoader::Instance();
    parameters.Set("idfa", tokens.Idfa());
    parameters.Set("idfv", tokens.Idfv());
    parameters.Set("user_agent", "Android");
    parameters.Set("device_model", GetDeviceInfo());
    parameters.Set("format", "mpac");
    parameters.Set("version", BuildSettings::Current()->Get("ApplicationVersion"));
    parameters.Set("server_version", _serverVersion);
}

// A device model "X" on system "Y" gives "Android / X:::Y".
std::string ServerCommunicator::GetDeviceInfo()
{
    auto device = engine::DeviceInfo::Current();
    return "Android / " + device->DeviceModel() + ":::" + device->OperatingSystem();
}

// Finishes without waiting for anything and always yields true.
engine::Task<bool> ServerCommunicator::SelectDestinationHost()
{
    Connection::SetHostName(BuildSettings::Current()->Get("ApiBaseUrl"));
    co_return true;
}

UrlParams ServerCommunicator::GetUrlParams(const ServerRequestBase& request) const
{
    UrlParams parameters;
    SetDefaultParams(parameters);
    request.SetRequestParams(parameters);
    return parameters;
}

FormParams ServerCommunicator::GetFormParams(const ServerRequestBase& request) const
{
    // The defaults go in first. FormParams appends without replacing, so a request that sets a
    // default's key again sends both values, the default in front.
    FormParams parameters;
    SetDefaultParams(parameters);
    request.SetRequestParams(parameters);
    return parameters;
}

Connection ServerCommunicator::CreateGetConnection(const ServerRequestBase& request) const
{
    return Connection("GET", request.Url(), GetUrlParams(request).Params());
}

Connection ServerCommunicator::CreateDeleteConnection(const ServerRequestBase& request) const
{
    return Connection("DELETE", request.Url(), GetUrlParams(request).Params());
}

// POST and PUT carry all parameters in the form body and have no query; GET and DELETE put the
// same parameters in the query and have no body.
Connection ServerCommunicator::CreatePostConnection(const ServerRequestBase& request) const
{
    Connection connection("POST", request.Url(), std::nullopt);
    connection.SetForm(GetFormParams(request));
    return connection;
}

Connection ServerCommunicator::CreatePutConnection(const ServerRequestBase& request) const
{
    Connection connection("PUT", request.Url(), std::nullopt);
    connection.SetForm(GetFormParams(request));
    return connection;
}

std::optional<Connection> ServerCommunicator::CreateConnection(const ServerRequestBase& request) const
{
    switch (request.Method()) {
    case ServerRequestBase::MethodType::Get:
        return CreateGetConnection(request);
    case ServerRequestBase::MethodType::Post:
        return CreatePostConnection(request);
    case ServerRequestBase::MethodType::Put:
        return CreatePutConnection(request);
    case ServerRequestBase::MethodType::Delete:
        return CreateDeleteConnection(request);
    }
    // Reached only when the method is none of the four enumerators handled above.
    return std::nullopt;
}

engine::Task<void> ServerCommunicator::ShowMessageAsync(std::optional<std::string> title, std::string body)
{
    LocatorParameters parameters;
    // Without a title the parameter is left out altogether, which differs from passing an empty
    // text.
    if (title)
        parameters.Add(MessageDialogPresenter::ParameterKeys::Title, std::move(*title));
    parameters.Add(MessageDialogPresenter::ParameterKeys::Body, std::move(body));
    auto dialog = DialogPresenter::ShowModalAsync<MessageDialogPresenter>(std::move(parameters));
    co_await std::move(dialog);
}

// Takes the locator by value because it may be swapped for the title and is moved on at the end. A
// null hold is allowed and means there is no loading count to give back.
engine::Task<void> ServerCommunicator::ForceRedirectAsync(std::optional<PresenterLocator> locator, LoadingHold* hold)
{
    // Only a root screen of the registry may be named; anything else leads to the title.
    if (!locator || !locator->Type || !locator->Type->IsSubclassOf<RootPresenter>())
        locator = TitleLocator();
    // The running count would otherwise stay up for as long as this communicator lives.
    if (hold)
        hold->Release();
    auto application = Application::Instance();
    if (!application)
        throw std::logic_error("a forced redirect needs a started application");
    auto redirect = application->ForceRedirectAsync(std::move(*locator));
    co_await std::move(redirect);
}

// Asks for a new access token and, if the server answers that the auth token is not found, for a
// new auth token as well. That second path returns Resend even when its request failed: the resent
// request can then fail and lead back here. The count is a reference so that it lasts over those
// rounds, and MaxSilentRenewals ends them. The caller's variable must outlive the coroutine.
engine::Task<ServerCommunicator::Outcome> ServerCommunicator::RenewTokensAsync(
    bool disableErrorHandling, int& renewals, LoadingHold* hold)
{
    if (renewals < MaxSilentRenewals) {
        ++renewals;
        TokenLoader& tokens = TokenLoader::Instance();
        // Dropped before the request is made, so that a Connection built for it falls back to
        // Token() for its authorization.
        tokens.ClearAccessToken();
        AccessTokenRequest accessRequest;
        AccessTokenResponse access = co_await CommunicateWithHostAsync(accessRequest);
        if (access.IsSuccessful()) {
            tokens.StoreAccessToken(access.AccessToken.value_or(""));
            co_return Outcome::Resend;
        }
        if (access.AppStatusCode == AppStatusCode::AuthTokenNotFoundError) {
            AuthTokenRequest authRequest;
            AuthTokenResponse auth = co_await CommunicateWithHostAsync(authRequest);
            if (auth.IsSuccessful() && auth.AuthToken)
                tokens.StoreToken(*auth.AuthToken);
            co_return Outcome::Resend;
        }
    }
    // Reached when the silent attempts are used up, or when the access token request failed for a
    // reason other than a missing auth token.
    auto dialog = ShowMessageAsync(Texts::ErrorTitle, Texts::RenewalFailedBody);
    co_await std::move(dialog);
    // With error handling off the caller gets the failed answer after one attempt.
    if (disableErrorHandling)
        co_return Outcome::Complete;
    std::optional<PresenterLocator> title = TitleLocator();
    co_await ForceRedirectAsync(std::move(title), hold);
    co_return Outcome::Complete;
}

// Works in two steps around one dialog: the first switch chooses the words, the second acts on the
// code. The store page, the redirect and the quit therefore come only after the dialog's task has
// ended. An OK answer passes through without a dialog.
engine::Task<ServerCommunicator::Outcome> ServerCommunicator::HandleStatusAsync(
    ServerResponse& response, LoadingHold* hold)
{
    // Texts are made before any await: g++ 12 mishandles temporaries inside co_await expressions.
    AppStatusCode code = response.AppStatusCode;
    if (code == AppStatusCode::OK)
        co_return Outcome::Complete;
    // These stand unless a case below replaces them: for codes without a case of their own and for
    // a UserError that brings no message.
    std::optional<std::string> title = Texts::ErrorTitle;
    std::string body = Texts::Generic(code);
    switch (code) {
    case AppStatusCode::ClientUpdateRequired:
        title = Texts::VersionCheckTitle;
        body = Texts::VersionCheckBody;
        break;
    case AppStatusCode::Redirect:
        title.reset();
        body = response.AppMessage.value_or("");
        break;
    case AppStatusCode::Maintenance:
        title = Texts::MaintenanceTitle;
        body = response.AppMessage.value_or(Texts::MaintenanceBody);
        break;
    case AppStatusCode::Banned:
        body = Texts::BannedBody;
        break;
    case AppStatusCode::UserError:
        if (response.AppMessage)
            body = *response.AppMessage;
        break;
    default:
        break;
    }
    // A redirect without a message goes at once.
    if (code != AppStatusCode::Redirect || !body.empty())
        co_await ShowMessageAsync(std::move(title), std::move(body));

    switch (code) {
    case AppStatusCode::ClientUpdateRequired:
        engine::UrlOpener::Current()->OpenURL(BuildSettings::Current()->Get("StorePageUrl"));
        // The answer keeps its error code here and in the other Complete cases below, so the
        // caller can still see that the request failed.
        co_return Outcome::Complete;
    case AppStatusCode::Redirect: {
        // Copied, so the response keeps its own locator. One that is missing or not a root screen
        // is replaced by the title in ForceRedirectAsync.
        std::optional<PresenterLocator> locator = response.RedirectPresenterLocator;
        co_await ForceRedirectAsync(std::move(locator), hold);
        co_return Outcome::Complete;
    }
    case AppStatusCode::Maintenance: {
        std::optional<PresenterLocator> locator = TitleLocator();
        co_await ForceRedirectAsync(std::move(locator), hold);
        co_return Outcome::Complete;
    }
    case AppStatusCode::Banned:
        engine::ApplicationQuit::Current()->Quit();
        co_return Outcome::Complete;
    case AppStatusCode::UserError:
        // Shown once: the caller does not show it again.
        response.AppMessage.reset();
        co_return Outcome::Complete;
    // Each resend comes after a dialog has been shown and finished, so an error that persists
    // cannot repeat the request unseen.
    default:
        co_return Outcome::Resend;
    }
}

} // namespace ostrel
