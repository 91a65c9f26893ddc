#pragma once

#include "support/EnqueteQuestionBase.h"

#include "engine/core/ObjectPtr.h"
#include "engine/ui/Dropdown.h"

namespace ostrel {

// A choice from a drop-down list; its answer is the selected option's index.
class EnqueteDropdownQuestion final : public EnqueteQuestionBase {
public:
    int Answer() const { return _dropdown ? _dropdown->Value() : 0; }
    nlohmann::json ToAnswerObject() const override { return Answer(); }
    // An integer selects that option, anything else the first.
    void LoadAnswerObject(const nlohmann::json& value) override;

    // Set by the template.
    void SetDropdown(engine::Dropdown* dropdown) { _dropdown = dropdown; }

private:
    engine::ObjectPtr<engine::Dropdown> _dropdown;
};

} // namespace ostrel
