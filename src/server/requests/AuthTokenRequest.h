#pragma once

#include "server/ServerRequest.h"

#include "server/TokenLoader.h"

namespace ostrel {

struct AuthTokenResponse;

// Asks for an auth token for the client id of this installation.
class AuthTokenRequest final : public ServerRequest<AuthTokenResponse> {
public:
    MethodType Method() const override { return MethodType::Post; }
    std::string Url() const override { return "/auth_token"; }
    void SetRequestParams(IRequestParameter& parameters) const override
    {
        parameters.Set("client_id", TokenLoader::Instance().ClientId());
    }
};

} // namespace ostrel
