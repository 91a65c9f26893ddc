/*
 * Shows one option's mark and exposes its button's presses, finding the button on the same node.
 */
#include "support/EnqueteRadioAnswer.h"

#include <stdexcept>

namespace ostrel {

void EnqueteRadioAnswer::OnCreate()
{
    _button = GetNode().GetComponent<ButtonView>();
}

void EnqueteRadioAnswer::SetIsSelected(bool selected)
{
    _isSelected = selected;
    // The mark is optional; the flag is kept without it.
    if (_selectedMark)
        _selectedMark->SetActive(selected);
}

engine::Observable<engine::Unit> EnqueteRadioAnswer::OnClickAsObservable() const
{
    // The template may add the button after this component.
    ButtonView* button = _button ? _button.Get() : GetNode().GetComponent<ButtonView>();
    if (!button)
        throw std::logic_error("a survey option needs a button on its object");
    // Reports the pointer going down, so an option reacts before the finger is lifted.
    return button->OnPointerDownObservable();
}

} // namespace ostrel
