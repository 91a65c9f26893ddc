/*
 * Ties the access_token key to an optional text, ahead of the envelope's keys.
 */
#pragma once

#include "server/responses/ServerResponse.h"

#include <cstdint>
#include <optional>
#include <string>
#include <tuple>

namespace ostrel {

struct AccessTokenResponse : ServerResponse {
    // The new access token.
    std::optional<std::string> AccessToken;

    // Hides the base class's list, so the envelope has to be joined on here.
    static constexpr auto SerialFields()
    {
        using engine::serial::Field;
        return std::tuple_cat(std::tuple {Field("access_token", &AccessTokenResponse::AccessToken)}, EnvelopeFields());
    }
};

} // namespace ostrel
