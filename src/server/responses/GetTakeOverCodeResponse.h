/*
 * Ties take_over_account to an optional nested record, ahead of the envelope's keys.
 */
#pragma once

#include "server/responses/ServerResponse.h"
#include "server/responses/TakeOverAccount.h"

#include <cstdint>
#include <optional>
#include <string>
#include <tuple>

namespace ostrel {

struct GetTakeOverCodeResponse : ServerResponse {
    // The ostrel:: prefix is needed, as the member has the same name as its type.
    std::optional<ostrel::TakeOverAccount> TakeOverAccount;

    static constexpr auto SerialFields()
    {
        using engine::serial::Field;
        return std::tuple_cat(
            std::tuple {Field("take_over_account", &GetTakeOverCodeResponse::TakeOverAccount)}, EnvelopeFields());
    }
};

} // namespace ostrel
