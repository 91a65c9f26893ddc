/*
 * Ties two optional lists, story states and talk selections, to the same two keys TitleResponse
 * uses, ahead of the envelope's.
 */
#pragma once

#include "server/responses/ServerResponse.h"
#include "server/responses/UserStory.h"
#include "server/responses/UserTalkSelection.h"

#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace ostrel {

struct UserStoriesFinishReadResponse : ServerResponse {
    // An absent list is distinct from an empty one, so do not read absence as "no stories".
    std::optional<std::vector<UserStory>> UserStories;
    std::optional<std::vector<UserTalkSelection>> UserTalkSelections;

    static constexpr auto SerialFields()
    {
        using engine::serial::Field;
        return std::tuple_cat(std::tuple {Field("user_stories", &UserStoriesFinishReadResponse::UserStories),
                                  Field("user_talk_selections", &UserStoriesFinishReadResponse::UserTalkSelections)},
            EnvelopeFields());
    }
};

} // namespace ostrel
