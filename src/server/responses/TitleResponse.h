/*
 * Brings story states, talk selections and the terms text together in one answer, each of them
 * optional and listed ahead of the envelope's keys.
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

struct TitleResponse : ServerResponse {
    std::optional<std::vector<UserStory>> UserStories;
    // An entry holds a user id and a selection id but no story id, so these records alone do not
    // tell which story a selection belongs to.
    std::optional<std::vector<UserTalkSelection>> UserTalkSelections;
    // The terms the privacy-policy dialog shows.
    std::optional<std::string> TermOfService;

    static constexpr auto SerialFields()
    {
        using engine::serial::Field;
        return std::tuple_cat(std::tuple {Field("user_stories", &TitleResponse::UserStories),
                                  Field("user_talk_selections", &TitleResponse::UserTalkSelections),
                                  Field("term_of_service", &TitleResponse::TermOfService)},
            EnvelopeFields());
    }
};

} // namespace ostrel
