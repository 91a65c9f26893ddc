#pragma once

#include "support/EnqueteChoiceQuestion.h"

namespace ostrel {

// A single choice that holds the player back until an option is chosen.
class EnqueteRadioQuestion final : public EnqueteChoiceQuestion {
public:
    bool HasCorrectAnswer() const override { return _selectedIndex != -1; }
    nlohmann::json ToAnswerObject() const override { return _selectedIndex; }
    void LoadAnswerObject(const nlohmann::json& value) override;
    int SelectedIndex() const { return _selectedIndex; }

protected:
    void OnSelect(int index) override;
    bool IsSelected(int index) const override { return index == _selectedIndex; }

private:
    int _selectedIndex = -1;
};

} // namespace ostrel
