#include "engine/ui/Toggle.h"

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
    UpdateVisuals();
}

Observable<bool> Toggle::OnValueChangedAsObservable() const
{
    return Observable<bool>([self = ObjectPtr<const Toggle>(this), changes = _valueChanged.AsObservable()](
                                std::shared_ptr<Observer<bool>> observer) -> DisposablePtr {
        const Toggle* toggle = self.Get();
        if (!toggle) {
            observer->OnCompleted();
            return Disposable::Empty();
        }
        observer->OnNext(toggle->IsOn());
        return changes.Subscribe(std::move(observer));
    });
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
