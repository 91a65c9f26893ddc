/*
 * Holds an on/off state, shows it by enabling a check graphic and reports changes; code and clicks
 * both go through Set, which drops a repeat, then stores and redraws before reporting.
 */
#include "engine/ui/Toggle.h"

#include "engine/ui/CurrentValueStream.h"

namespace engine {

void Toggle::Set(bool isOn, bool notify)
{
    if (isOn == _isOn)
        return;
    _isOn = isOn;
    UpdateVisuals();
    if (notify)
        _valueChanged.OnNext(_isOn);
}

void Toggle::SetCheckGraphic(Graphic* graphic)
{
    _checkGraphic = graphic;
    // The new graphic may be enabled or not, so it is matched to the state at once.
    UpdateVisuals();
}

Observable<bool> Toggle::OnValueChangedAsObservable() const
{
    return CurrentValueThenChanges(*this, _valueChanged, [](const Toggle& toggle) { return toggle.IsOn(); });
}

void Toggle::OnPointerClick(const PointerEventData&)
{
    if (IsInteractable())
        SetIsOn(!_isOn);
}

void Toggle::UpdateVisuals()
{
    if (Graphic* check = _checkGraphic.Get())
        check->SetEnabled(_isOn);
}

} // namespace engine
