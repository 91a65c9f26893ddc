/*
 * Sends one survey step and its answer as two text parameters, by the POST that ServerRequestBase
 * defaults to.
 */
#pragma once

#include "server/ServerRequest.h"

#include <cstdint>
#include <string>

namespace ostrel {

struct CreateUserSurveysResponse;

// Stores the answer of one survey step.
class CreateUserSurveysRequest final : public ServerRequest<CreateUserSurveysResponse> {
public:
    CreateUserSurveysRequest(int32_t step, std::string answer) : _step(step), _answer(std::move(answer)) { }

    std::string Url() const override { return "/user_surveys/"; }
    void SetRequestParams(IRequestParameter& parameters) const override
    {
        // Goes through the text overload of Set, so step 3 is passed as "3".
        parameters.Set("step", std::to_string(_step));
        parameters.Set("answer", _answer);
    }

private:
    int32_t _step;
    std::string _answer;
};

} // namespace ostrel
