/*
 * Converts between stored survey text and the question objects of a page. A page's text is picked
 * with StoredAnswerText, parsed, and dealt out to the questions by position; ToJson writes them
 * back in that same order. Reordering a page's questions would therefore attach stored answers to
 * the wrong ones.
 */
#include "support/EnqueteAnswers.h"

#include "support/EnqueteQuestionBase.h"

#include <algorithm>

namespace ostrel {

std::string EnqueteAnswers::StoredAnswerText(const std::optional<UserSurvey>& survey, int pageIndex)
{
    if (!survey)
        return "[]";
    // Pointers avoid copying eight strings to return one.
    const std::string* steps[] = {&survey->Step1Answer, &survey->Step2Answer, &survey->Step3Answer,
        &survey->Step4Answer, &survey->Step5Answer, &survey->Step6Answer, &survey->Step7Answer, &survey->Step8Answer};
    // The range is tested before the index is used: page 3 reads steps[2], while page 0 or 9 stops
    // here.
    if (pageIndex < 1 || pageIndex > 8 || steps[pageIndex - 1]->empty())
        return "[]";
    return *steps[pageIndex - 1];
}

std::vector<nlohmann::json> EnqueteAnswers::Parse(const std::string& storedText)
{
    // The false turns off exceptions, so malformed text gives a discarded value, which is no array
    // and ends as an empty list.
    nlohmann::json parsed = nlohmann::json::parse(storedText, nullptr, false);
    if (!parsed.is_array())
        return {};
    return parsed.get<std::vector<nlohmann::json>>();
}

void EnqueteAnswers::Load(const std::vector<EnqueteQuestionBase*>& questions, const std::string& storedText)
{
    std::vector<nlohmann::json> elements = Parse(storedText);
    const size_t count = std::min(elements.size(), questions.size());
    for (size_t i = 0; i < count; ++i)
        questions[i]->LoadAnswerObject(elements[i]);
}

std::string EnqueteAnswers::ToJson(const std::vector<EnqueteQuestionBase*>& questions)
{
    nlohmann::json answers = nlohmann::json::array();
    for (const EnqueteQuestionBase* question : questions)
        answers.push_back(question->ToAnswerObject());
    // A typed answer may hold bytes that are not UTF-8; they go as U+FFFD rather than fail the step.
    return answers.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

bool EnqueteAnswers::AnsweredAll(const std::vector<EnqueteQuestionBase*>& questions)
{
    // A page without questions counts as answered, since all_of is true for an empty range.
    return std::all_of(questions.begin(), questions.end(),
        [](const EnqueteQuestionBase* question) { return question->HasCorrectAnswer(); });
}

} // namespace ostrel
