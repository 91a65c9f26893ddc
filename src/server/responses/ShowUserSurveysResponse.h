/*
 * Ties user_survey to an optional nested record, ahead of the envelope's keys.
 */
#pragma once

#include "server/responses/ServerResponse.h"
#include "server/responses/UserSurvey.h"

#include <cstdint>
#include <optional>
#include <string>
#include <tuple>

namespace ostrel {

struct ShowUserSurveysResponse : ServerResponse {
    // Empty means no survey record came; a record that is present can still hold empty answers.
    std::optional<ostrel::UserSurvey> UserSurvey;

    static constexpr auto SerialFields()
    {
        using engine::serial::Field;
        return std::tuple_cat(
            std::tuple {Field("user_survey", &ShowUserSurveysResponse::UserSurvey)}, EnvelopeFields());
    }
};

} // namespace ostrel
