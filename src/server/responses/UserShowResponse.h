/*
 * Ties a user record and a story id to their keys, ahead of the envelope's.
 */
#pragma once

#include "server/responses/ServerResponse.h"

#include <cstdint>
#include <optional>
#include <string>
#include <tuple>

namespace ostrel {

struct UserShowResponse : ServerResponse {
    // Test for presence before use; LastReadStoryId has a plain default of 0 instead of an absent
    // state.
    std::optional<ostrel::User> User;
    // The story the account reads next.
    int32_t LastReadStoryId = 0;

    static constexpr auto SerialFields()
    {
        using engine::serial::Field;
        return std::tuple_cat(std::tuple {Field("user", &UserShowResponse::User),
                                  Field("last_read_story_id", &UserShowResponse::LastReadStoryId)},
            EnvelopeFields());
    }
};

} // namespace ostrel
