/*
 * Builds a GET for one user's survey record, with the id as the last path segment and no
 * parameters set here; user 42 gives /user_surveys/42.
 */
#pragma once

#include "server/ServerRequest.h"

#include <cstdint>
#include <string>

namespace ostrel {

struct ShowUserSurveysResponse;

// Asks for the player's survey answers.
class ShowUserSurveysRequest final : public ServerRequest<ShowUserSurveysResponse> {
public:
    explicit ShowUserSurveysRequest(int32_t userId) : _userId(userId) { }

    MethodType Method() const override { return MethodType::Get; }
    std::string Url() const override { return "/user_surveys/" + std::to_string(_userId); }

private:
    int32_t _userId;
};

} // namespace ostrel
