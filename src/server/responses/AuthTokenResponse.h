/*
 * Ties the auth_token key to an optional nested record, ahead of the envelope's keys.
 */
#pragma once

#include "server/responses/AuthToken.h"
#include "server/responses/ServerResponse.h"

#include <cstdint>
#include <optional>
#include <string>
#include <tuple>

namespace ostrel {

struct AuthTokenResponse : ServerResponse {
    // Qualified because the member takes the type's own name inside the struct.
    std::optional<ostrel::AuthToken> AuthToken;

    static constexpr auto SerialFields()
    {
        using engine::serial::Field;
        return std::tuple_cat(std::tuple {Field("auth_token", &AuthTokenResponse::AuthToken)}, EnvelopeFields());
    }
};

} // namespace ostrel
