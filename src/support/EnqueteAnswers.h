#pragma once

#include "server/responses/UserSurvey.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

namespace ostrel {

class EnqueteQuestionBase;

// The survey's answers as the server keeps them: one compact JSON array per step, steps 1 to 8
// on pages 1 to 8.
class EnqueteAnswers {
public:
    static constexpr int PageCount = 10;

    // The stored text of a page: "[]" for the first and last pages, for a survey the server
    // did not send, and for a step without an answer.
    static std::string StoredAnswerText(const std::optional<UserSurvey>& survey, int pageIndex);
    // The elements of a stored text; a text that is not a JSON array holds none.
    static std::vector<nlohmann::json> Parse(const std::string& storedText);
    // Loads element i into question i; questions past the elements keep their answers, and
    // elements past the questions are left unread.
    static void Load(const std::vector<EnqueteQuestionBase*>& questions, const std::string& storedText);
    // The compact JSON array of the questions' answers, in order.
    static std::string ToJson(const std::vector<EnqueteQuestionBase*>& questions);
    // No question holds the player back.
    static bool AnsweredAll(const std::vector<EnqueteQuestionBase*>& questions);
};

} // namespace ostrel
