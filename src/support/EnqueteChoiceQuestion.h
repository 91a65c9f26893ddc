#pragma once

#include "support/EnqueteQuestionBase.h"
#include "support/EnqueteRadioAnswer.h"

#include "engine/core/ObjectPtr.h"

#include <vector>

namespace ostrel {

// What the option and radio questions share: their options, wired the first time the question
// is shown, and redrawn from the selection.
class EnqueteChoiceQuestion : public EnqueteQuestionBase {
public:
    // Set by the template, in option order.
    void SetAnswers(std::vector<EnqueteRadioAnswer*> answers);
    const std::vector<engine::ObjectPtr<EnqueteRadioAnswer>>& Answers() const { return _answers; }

protected:
    void OnEnable() override;
    virtual void OnSelect(int index) = 0;
    virtual bool IsSelected(int index) const = 0;
    // Each option's mark from the selection.
    void Redraw();

private:
    std::vector<engine::ObjectPtr<EnqueteRadioAnswer>> _answers;
    bool _wired = false;
};

} // namespace ostrel
