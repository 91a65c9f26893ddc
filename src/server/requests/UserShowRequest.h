/*
 * Sends a client id with GET to /users/, along with the same os_type and version parameters as
 * TitleRequest.
 */
#pragma once

#include "server/ServerRequest.h"

#include "framework/BuildSettings.h"

#include <string>

namespace ostrel {

struct UserShowResponse;

// Looks up the account of a client id.
class UserShowRequest final : public ServerRequest<UserShowResponse> {
public:
    explicit UserShowRequest(std::string clientId) : _clientId(std::move(clientId)) { }

    MethodType Method() const override { return MethodType::Get; }
    // The path carries no id; the client id goes in the parameters instead.
    std::string Url() const override { return "/users/"; }
    void SetRequestParams(IRequestParameter& parameters) const override
    {
        parameters.Set("os_type", int32_t {2});
        parameters.Set("version", BuildSettings::Current()->Get("ApplicationVersion"));
        parameters.Set("client_id", _clientId);
    }

private:
    std::string _clientId;
};

} // namespace ostrel
