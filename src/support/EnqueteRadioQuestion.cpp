/*
 * Holds one selected index, where -1 matches no option, so loading a value that is not an integer
 * clears every mark.
 */
#include "support/EnqueteRadioQuestion.h"

namespace ostrel {

void EnqueteRadioQuestion::LoadAnswerObject(const nlohmann::json& value)
{
    _selectedIndex = value.is_number_integer() ? LowBits(value) : -1;
    Redraw();
}

void EnqueteRadioQuestion::OnSelect(int index)
{
    _selectedIndex = index;
    Redraw();
}

} // namespace ostrel
