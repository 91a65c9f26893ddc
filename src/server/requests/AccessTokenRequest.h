#pragma once

#include "server/ServerRequest.h"

namespace ostrel {

struct AccessTokenResponse;

// Derives a fresh access token from the auth token in the header.
class AccessTokenRequest final : public ServerRequest<AccessTokenResponse> {
public:
    MethodType Method() const override { return MethodType::Post; }
    std::string Url() const override { return "/access_token"; }
};

} // namespace ostrel
