/*
 * Ties a user id and eight texts to the keys user_id and step1_answer to step8_answer.
 */
#pragma once

#include "engine/serial/Field.h"

#include <cstdint>
#include <string>
#include <tuple>

namespace ostrel {

// The player's survey answers, one text per step.
struct UserSurvey {
    int32_t UserId = 0;
    // Plain text rather than optional, so an answer without a value is empty, not absent.
    std::string Step1Answer;
    std::string Step2Answer;
    std::string Step3Answer;
    std::string Step4Answer;
    std::string Step5Answer;
    std::string Step6Answer;
    std::string Step7Answer;
    std::string Step8Answer;

    // Keys and members are paired by hand, so the step number has to match on both sides of each
    // pair.
    static constexpr auto SerialFields()
    {
        using engine::serial::Field;
        return std::tuple {Field("user_id", &UserSurvey::UserId), Field("step1_answer", &UserSurvey::Step1Answer),
            Field("step2_answer", &UserSurvey::Step2Answer), Field("step3_answer", &UserSurvey::Step3Answer),
            Field("step4_answer", &UserSurvey::Step4Answer), Field("step5_answer", &UserSurvey::Step5Answer),
            Field("step6_answer", &UserSurvey::Step6Answer), Field("step7_answer", &UserSurvey::Step7Answer),
            Field("step8_answer", &UserSurvey::Step8Answer)};
    }

    bool operator==(const UserSurvey&) const = default;
};

} // namespace ostrel
