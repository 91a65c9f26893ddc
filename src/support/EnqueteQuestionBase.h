#pragma once

#include "engine/core/Component.h"

#include <nlohmann/json.hpp>

namespace ostrel {

// One question of a survey page: its answer as a JSON value, and loading it back from the
// answers the server holds.
class EnqueteQuestionBase : public engine::Component {
public:
    // Whether the question counts as answered.
    virtual bool HasCorrectAnswer() const { return true; }
    virtual nlohmann::json ToAnswerObject() const = 0;
    // A value of another kind than the question's resets it (or, for a multiple choice, keeps it).
    virtual void LoadAnswerObject(const nlohmann::json& value) = 0;

protected:
    // The low 32 bits of a JSON integer, signed or not.
    static int32_t LowBits(const nlohmann::json& integer);
};

} // namespace ostrel
