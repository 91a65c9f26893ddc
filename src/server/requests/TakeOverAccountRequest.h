/*
 * Carries three texts from the constructor into the parameters of a call to /take_over_account/,
 * with the verb left to ServerRequest because Method is not overridden here.
 */
#pragma once

#include "server/ServerRequest.h"

#include <string>

namespace ostrel {

struct TakeOverAccountResponse;

// Moves the account with this code and password to this installation's client id.
class TakeOverAccountRequest final : public ServerRequest<TakeOverAccountResponse> {
public:
    TakeOverAccountRequest(std::string takeOverCode, std::string password, std::string clientId)
        : _takeOverCode(std::move(takeOverCode)), _password(std::move(password)), _clientId(std::move(clientId))
    {
    }

    // The trailing slash sets this path apart from the one in UpdatePasswordRequest.
    std::string Url() const override { return "/take_over_account/"; }
    void SetRequestParams(IRequestParameter& parameters) const override
    {
        parameters.Set("take_over_code", _takeOverCode);
        parameters.Set("password", _password);
        parameters.Set("client_id", _clientId);
    }

private:
    std::string _takeOverCode;
    std::string _password;
    std::string _clientId;
};

} // namespace ostrel
