/*
 * Links a list of options to a selection kept by the subclass: a press reaches OnSelect with the
 * option's index, and Redraw asks IsSelected for each mark.
 */
#include "support/EnqueteChoiceQuestion.h"

#include "engine/rx/AddTo.h"

namespace ostrel {

void EnqueteChoiceQuestion::SetAnswers(std::vector<EnqueteRadioAnswer*> answers)
{
    _answers.assign(answers.begin(), answers.end());
}

void EnqueteChoiceQuestion::OnEnable()
{
    // Enabling again must not subscribe twice, or one press would toggle a multiple choice on and
    // straight off.
    if (_wired)
        return;
    _wired = true;
    Redraw();
    for (size_t i = 0; i < _answers.size(); ++i) {
        // An empty slot is skipped but still uses up its index.
        if (!_answers[i])
            continue;
        engine::ObjectPtr<EnqueteChoiceQuestion> self(this);
        engine::AddTo(_answers[i]->OnClickAsObservable().Subscribe([self, index = static_cast<int>(i)] {
            if (self)
                self->OnSelect(index);
        }),
            GetNode());
    }
}

void EnqueteChoiceQuestion::Redraw()
{
    for (size_t i = 0; i < _answers.size(); ++i)
        if (_answers[i])
            _answers[i]->SetIsSelected(IsSelected(static_cast<int>(i)));
}

} // namespace ostrel
