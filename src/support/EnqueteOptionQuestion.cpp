/*
 * Keeps a multiple selection as a list of indexes in press order, which is also the answer sent,
 * and redraws the marks after every change.
 */
#include "support/EnqueteOptionQuestion.h"

#include <algorithm>

namespace ostrel {

nlohmann::json EnqueteOptionQuestion::ToAnswerObject() const
{
    return _selectedIndexes;
}

void EnqueteOptionQuestion::LoadAnswerObject(const nlohmann::json& value)
{
    if (value.is_array()) {
        std::vector<int> loaded;
        // Only numbers name an option; anything else in the list names none.
        for (const nlohmann::json& element : value)
            if (element.is_number_integer())
                loaded.push_back(LowBits(element));
        // The loaded list replaces the old selection instead of adding to it, so an empty array
        // clears it.
        _selectedIndexes = std::move(loaded);
    }
    Redraw();
}

void EnqueteOptionQuestion::OnSelect(int index)
{
    auto found = std::find(_selectedIndexes.begin(), _selectedIndexes.end(), index);
    // After presses on 2 and 0 the list is [2, 0]; pressing 2 again leaves [0], and a third press
    // gives [0, 2].
    if (found != _selectedIndexes.end())
        _selectedIndexes.erase(found);
    else
        _selectedIndexes.push_back(index);
    Redraw();
}

bool EnqueteOptionQuestion::IsSelected(int index) const
{
    return std::find(_selectedIndexes.begin(), _selectedIndexes.end(), index) != _selectedIndexes.end();
}

} // namespace ostrel
