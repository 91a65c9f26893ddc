#pragma once

#include "engine/serial/Field.h"

#include <string>
#include <tuple>

namespace ostrel {

// The auth token the server issued for a client id.
struct AuthToken {
    // The token itself.
    std::string Id;
    std::string ClientId;

    static constexpr auto SerialFields()
    {
        using engine::serial::Field;
        return std::tuple {Field("id", &AuthToken::Id), Field("client_id", &AuthToken::ClientId)};
    }

    bool operator==(const AuthToken&) const = default;
};

} // namespace ostrel
