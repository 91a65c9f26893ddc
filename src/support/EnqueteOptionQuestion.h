#pragma once

#include "support/EnqueteChoiceQuestion.h"

namespace ostrel {

// A multiple choice: a press adds an option or takes it away; the answer lists the options in
// the order they were chosen.
class EnqueteOptionQuestion final : public EnqueteChoiceQuestion {
public:
    nlohmann::json ToAnswerObject() const override;
    void LoadAnswerObject(const nlohmann::json& value) override;
    const std::vector<int>& SelectedIndexes() const { return _selectedIndexes; }

protected:
    void OnSelect(int index) override;
    bool IsSelected(int index) const override;

private:
    std::vector<int> _selectedIndexes;
};

} // namespace ostrel
