#pragma once

#include "framework/View.h"

#include "engine/core/Node.h"
#include "engine/core/ObjectPtr.h"
#include "engine/rx/Observable.h"
#include "engine/ui/PointerDownTrigger.h"

namespace ostrel {

// A two-faced switch of the settings dialog (a tab or a sound on/off), pressed on pointer-down.
class SystemSettingDialogToggleView final : public View {
public:
    bool IsOn() const { return _isOn; }
    // Shows the on face and hides the off face, or the reverse.
    void SetIsOn(bool on);
    engine::Observable<engine::PointerEventData> OnClickAsObservable() const
    {
        return _pointerDown->OnPointerDownAsObservable();
    }

    // Set by the template.
    void SetParts(engine::Node* on, engine::Node* off, engine::PointerDownTrigger* pointerDown)
    {
        _on = on;
        _off = off;
        _pointerDown = pointerDown;
    }

private:
    engine::ObjectPtr<engine::Node> _on;
    engine::ObjectPtr<engine::Node> _off;
    engine::ObjectPtr<engine::PointerDownTrigger> _pointerDown;
    bool _isOn = false;
};

} // namespace ostrel
