/*
 * Pairs an optional user record with an optional message, ahead of the envelope's keys.
 */
#pragma once

#include "server/responses/ServerResponse.h"

#include <cstdint>
#include <optional>
#include <string>
#include <tuple>

namespace ostrel {

struct RecoverUserTicketResponse : ServerResponse {
    // A separate record from the envelope's Requester, although both have the same type; either
    // can be absent without the other.
    std::optional<ostrel::User> User;
    // Shown to the player after the recovery.
    std::optional<std::string> RecoveredMessage;

    static constexpr auto SerialFields()
    {
        using engine::serial::Field;
        return std::tuple_cat(std::tuple {Field("user", &RecoverUserTicketResponse::User),
                                  Field("recovered_message", &RecoverUserTicketResponse::RecoveredMessage)},
            EnvelopeFields());
    }
};

} // namespace ostrel
