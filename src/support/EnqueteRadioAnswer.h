#pragma once

#include "framework/ButtonView.h"

#include "engine/async/Unit.h"
#include "engine/core/Component.h"
#include "engine/core/Node.h"
#include "engine/core/ObjectPtr.h"
#include "engine/rx/Observable.h"

namespace ostrel {

// One option of a choice question: a mark shown while selected, chosen by a press on the
// option's button (on the same object).
class EnqueteRadioAnswer final : public engine::Component {
public:
    bool IsSelected() const { return _isSelected; }
    void SetIsSelected(bool selected);
    engine::Observable<engine::Unit> OnClickAsObservable() const;

    // Set by the template.
    void SetSelectedMark(engine::Node* mark) { _selectedMark = mark; }

protected:
    void OnCreate() override;

private:
    engine::ObjectPtr<engine::Node> _selectedMark;
    engine::ObjectPtr<ButtonView> _button;
    bool _isSelected = false;
};

} // namespace ostrel
