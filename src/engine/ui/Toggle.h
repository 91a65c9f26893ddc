#pragma once

#include "engine/core/ObjectPtr.h"
#include "engine/rx/Observable.h"
#include "engine/rx/Subject.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"

namespace engine {

// An on/off control, flipped by a click while interactable. Its check graphic is enabled
// (drawn) exactly while it is on.
class Toggle : public Selectable, public IPointerClickHandler {
public:
    bool IsOn() const { return _isOn; }
    // A change is reported synchronously; setting the state it has reports nothing.
    void SetIsOn(bool isOn) { Set(isOn, true); }
    void SetIsOnWithoutNotify(bool isOn) { Set(isOn, false); }

    Graphic* CheckGraphic() const { return _checkGraphic.Get(); }
    void SetCheckGraphic(Graphic* graphic);

    // The current state at once on subscribing, then every change. Completes when the
    // toggle is destroyed.
    Observable<bool> OnValueChangedAsObservable() const;

    void OnPointerClick(const PointerEventData& eventData) override;

protected:
    void OnDestroy() override { _valueChanged.OnCompleted(); }

private:
    void Set(bool isOn, bool notify);
    void UpdateVisuals();

    bool _isOn = true;
    ObjectPtr<Graphic> _checkGraphic;
    Subject<bool> _valueChanged;
};

} // namespace engine
