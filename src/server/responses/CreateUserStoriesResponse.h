/*
 * Ties user_stories to an optional list of story states, ahead of the envelope's keys.
 */
#pragma once

#include "server/responses/ServerResponse.h"
#include "server/responses/UserStory.h"

#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace ostrel {

struct CreateUserStoriesResponse : ServerResponse {
    // No list and an empty list are different states, so test for presence before reading.
    std::optional<std::vector<UserStory>> UserStories;

    static constexpr auto SerialFields()
    {
        using engine::serial::Field;
        return std::tuple_cat(
            std::tuple {Field("user_stories", &CreateUserStoriesResponse::UserStories)}, EnvelopeFields());
    }
};

} // namespace ostrel
