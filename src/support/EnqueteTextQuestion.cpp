/*
 * Puts a stored answer back into the text field, if there is one.
 */
#include "support/EnqueteTextQuestion.h"

namespace ostrel {

void EnqueteTextQuestion::LoadAnswerObject(const nlohmann::json& value)
{
    if (_input)
        _input->SetText(value.is_string() ? value.get<std::string>() : std::string());
}

} // namespace ostrel
