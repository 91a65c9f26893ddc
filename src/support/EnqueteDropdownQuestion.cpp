/*
 * Restores a drop-down's choice from a stored number without raising a change event, then
 * refreshes the caption shown.
 */
#include "support/EnqueteDropdownQuestion.h"

namespace ostrel {

void EnqueteDropdownQuestion::LoadAnswerObject(const nlohmann::json& value)
{
    if (!_dropdown)
        return;
    _dropdown->SetValueWithoutNotify(value.is_number_integer() ? LowBits(value) : 0);
    _dropdown->RefreshShownValue();
}

} // namespace ostrel
