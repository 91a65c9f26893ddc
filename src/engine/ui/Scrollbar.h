#pragma once

#include "engine/core/ObjectPtr.h"
#include "engine/core/RectTransform.h"
#include "engine/rx/Observable.h"
#include "engine/rx/Subject.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/SlideDirection.h"

namespace engine {

// A scroll position 0..1 with a handle whose length is Size (the visible fraction). The
// handle is anchored in its parent, the sliding area; only its anchors are touched, so a size
// delta given to the handle stays. Pressing or dragging moves the handle's centre to the
// pointer.
class Scrollbar : public Selectable, public IPointerDownHandler, public IDragHandler {
public:
    float Value() const { return _value; }
    // Clamped to 0..1 and snapped to the steps; a change is reported synchronously.
    void SetValue(float value) { Set(value, true); }
    void SetValueWithoutNotify(float value) { Set(value, false); }

    float Size() const { return _size; }
    void SetSize(float size);
    // 0 or 1: continuous; otherwise the value snaps to that many evenly spaced positions.
    int NumberOfSteps() const { return _numberOfSteps; }
    void SetNumberOfSteps(int steps);

    SlideDirection Direction() const { return _direction; }
    void SetDirection(SlideDirection direction);

    RectTransform* HandleRect() const { return _handleRect.Get(); }
    void SetHandleRect(RectTransform* handle);

    // The current value at once on subscribing, then every change. Completes when the
    // scrollbar is destroyed.
    Observable<float> OnValueChangedAsObservable() const;

    void OnPointerDown(const PointerEventData& eventData) override { SetFromPointer(eventData); }
    void OnDrag(const PointerEventData& eventData) override { SetFromPointer(eventData); }

protected:
    void OnDestroy() override { _valueChanged.OnCompleted(); }

private:
    void Set(float value, bool notify);
    void UpdateVisuals();
    void SetFromPointer(const PointerEventData& eventData);

    float _value = 0.0f;
    float _size = 0.2f;
    int _numberOfSteps = 0;
    SlideDirection _direction = SlideDirection::LeftToRight;
    ObjectPtr<RectTransform> _handleRect;
    Subject<float> _valueChanged;
};

} // namespace engine
