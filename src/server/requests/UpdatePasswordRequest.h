/*
 * Sends one text as the single parameter of a PUT to /take_over_account.
 */
#pragma once

#include "server/ServerRequest.h"

#include <string>

namespace ostrel {

struct UpdatePasswordResponse;

// Sets the password that guards the take-over code.
class UpdatePasswordRequest final : public ServerRequest<UpdatePasswordResponse> {
public:
    // Takes the text by value and moves it in, so a caller's temporary is not copied.
    explicit UpdatePasswordRequest(std::string password) : _password(std::move(password)) { }

    MethodType Method() const override { return MethodType::Put; }
    // No trailing slash, unlike the path in TakeOverAccountRequest.
    std::string Url() const override { return "/take_over_account"; }
    void SetRequestParams(IRequestParameter& parameters) const override { parameters.Set("password", _password); }

private:
    std::string _password;
};

} // namespace ostrel
