#pragma once

#include "engine/core/ObjectPtr.h"
#include "engine/core/RectTransform.h"
#include "engine/rx/Observable.h"
#include "engine/rx/Subject.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/SlideDirection.h"

namespace engine {

// A value between a minimum and a maximum (0 and 1 unless set), set by pressing or dragging
// along the slider's rectangle. The fill rectangle is anchored over the part up to the
// value, the handle at the value; only their anchors are touched, so offsets a template
// gives them stay.
class Slider : public Selectable, public IPointerDownHandler, public IDragHandler {
public:
    float Value() const { return _value; }
    // Clamped into range (and rounded when whole numbers are on). A change is reported
    // synchronously, before this returns; setting the value it already has reports nothing.
    void SetValue(float value) { Set(value, true); }
    void SetValueWithoutNotify(float value) { Set(value, false); }

    float NormalizedValue() const;
    void SetNormalizedValue(float value);

    float MinValue() const { return _minValue; }
    float MaxValue() const { return _maxValue; }
    // The value is clamped into the new range without a report.
    void SetRange(float minValue, float maxValue);
    bool WholeNumbers() const { return _wholeNumbers; }
    void SetWholeNumbers(bool wholeNumbers);

    SlideDirection Direction() const { return _direction; }
    void SetDirection(SlideDirection direction);

    RectTransform* FillRect() const { return _fillRect.Get(); }
    void SetFillRect(RectTransform* rect);
    RectTransform* HandleRect() const { return _handleRect.Get(); }
    void SetHandleRect(RectTransform* rect);

    // The current value at once on subscribing, then every change. Completes when the
    // slider is destroyed.
    Observable<float> OnValueChangedAsObservable() const;

    void OnPointerDown(const PointerEventData& eventData) override { SetFromPointer(eventData); }
    void OnDrag(const PointerEventData& eventData) override { SetFromPointer(eventData); }

protected:
    void OnDestroy() override { _valueChanged.OnCompleted(); }

private:
    void Set(float value, bool notify);
    float ClampValue(float value) const;
    void UpdateVisuals();
    void SetFromPointer(const PointerEventData& eventData);

    float _value = 0.0f;
    float _minValue = 0.0f;
    float _maxValue = 1.0f;
    bool _wholeNumbers = false;
    SlideDirection _direction = SlideDirection::LeftToRight;
    ObjectPtr<RectTransform> _fillRect;
    ObjectPtr<RectTransform> _handleRect;
    Subject<float> _valueChanged;
};

} // namespace engine
