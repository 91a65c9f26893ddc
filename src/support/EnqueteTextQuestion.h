#pragma once

#include "support/EnqueteQuestionBase.h"

#include "engine/core/ObjectPtr.h"
#include "engine/ui/InputField.h"

#include <string>

namespace ostrel {

// A free answer typed into a field; it never holds the player back.
class EnqueteTextQuestion final : public EnqueteQuestionBase {
public:
    std::string Answer() const { return _input ? _input->GetText() : std::string(); }
    nlohmann::json ToAnswerObject() const override { return Answer(); }
    // A string fills the field, anything else empties it.
    void LoadAnswerObject(const nlohmann::json& value) override;

    // Set by the template.
    void SetInput(engine::InputField* input) { _input = input; }

private:
    engine::ObjectPtr<engine::InputField> _input;
};

} // namespace ostrel
