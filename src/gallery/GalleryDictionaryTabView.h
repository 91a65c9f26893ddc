/*
 * One entry of the word list, a thin shell over three parts handed in from outside. SetParts has
 * to run before the other methods, as they go through the parts without checking them. The
 * selected node's own active flag holds the selection state, so there is no second copy to keep in
 * step.
 */
#pragma once

#include "framework/View.h"

#include "engine/async/Unit.h"
#include "engine/core/Node.h"
#include "engine/core/ObjectPtr.h"
#include "engine/rx/Observable.h"
#include "engine/ui/PointerDownTrigger.h"
#include "engine/ui/Text.h"

#include <string>

namespace ostrel {

// One word in the words tab's list, marked while its text is shown.
class GalleryDictionaryTabView final : public View {
public:
    void SetName(std::string name) { _name->SetText(std::move(name)); }
    void SetSelected(bool selected) { _selected->SetActive(selected); }
    bool Selected() const { return _selected->ActiveSelf(); }
    // Fires on the press itself and drops the pointer data, so a listener learns only that this
    // entry was pressed.
    engine::Observable<engine::Unit> PointerDownEvent() const
    {
        return _pointerDown->OnPointerDownAsObservable().AsUnitObservable();
    }

    void SetParts(engine::Text* name, engine::Node* selected, engine::PointerDownTrigger* pointerDown)
    {
        _name = name;
        _selected = selected;
        _pointerDown = pointerDown;
    }

private:
    engine::ObjectPtr<engine::Text> _name;
    engine::ObjectPtr<engine::Node> _selected;
    engine::ObjectPtr<engine::PointerDownTrigger> _pointerDown;
};

} // namespace ostrel
