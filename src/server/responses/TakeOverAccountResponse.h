/*
 * Ties the user key to an optional user record, ahead of the envelope's keys.
 */
#pragma once

#include "server/responses/ServerResponse.h"

#include <cstdint>
#include <optional>
#include <string>
#include <tuple>

namespace ostrel {

struct TakeOverAccountResponse : ServerResponse {
    // Distinct from the inherited Requester, which has its own key.
    std::optional<ostrel::User> User;

    static constexpr auto SerialFields()
    {
        using engine::serial::Field;
        return std::tuple_cat(std::tuple {Field("user", &TakeOverAccountResponse::User)}, EnvelopeFields());
    }
};

} // namespace ostrel
