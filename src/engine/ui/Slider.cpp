/*
 * Keeps a number within a range and mirrors it in the anchors of two optional rectangles. Value
 * setters and pointer input funnel through Set, which clamps, drops a repeat, redraws and then
 * reports. Pointer input runs the opposite way to drawing: a screen point becomes a fraction, and
 * the fraction a value in the range.
 */
#include "engine/ui/Slider.h"

#include "engine/core/Node.h"
#include "engine/ui/CurrentValueStream.h"

#include <cmath>

namespace engine {

float Slider::ClampValue(float value) const
{
    // NaN compares false with everything, so it would survive the clamp and then differ from any
    // stored value.
    if (std::isnan(value))
        value = _minValue;
    value = std::clamp(value, _minValue, _maxValue);
    return _wholeNumbers ? std::round(value) : value;
}

void Slider::Set(float value, bool notify)
{
    value = ClampValue(value);
    if (value == _value)
        return;
    // Stored and drawn before the report, so a handler that reads the slider sees the new state.
    _value = value;
    UpdateVisuals();
    if (notify)
        _valueChanged.OnNext(_value);
}

float Slider::NormalizedValue() const
{
    if (_maxValue == _minValue)
        return 0.0f;
    return (_value - _minValue) / (_maxValue - _minValue);
}

void Slider::SetNormalizedValue(float value)
{
    SetValue(Lerp(_minValue, _maxValue, Clamp01(value)));
}

void Slider::SetRange(float minValue, float maxValue)
{
    // Bounds given in the wrong order are swapped, because std::clamp needs a minimum that is not
    // above the maximum.
    _minValue = std::min(minValue, maxValue);
    _maxValue = std::max(minValue, maxValue);
    Set(_value, false);
    // Set returns early when the value is unchanged, yet its place can still move: 5 lies at 0.5
    // in 0..10 but at 0.25 in 0..20.
    UpdateVisuals();
}

void Slider::SetWholeNumbers(bool wholeNumbers)
{
    _wholeNumbers = wholeNumbers;
    Set(_value, false);
}

void Slider::SetDirection(SlideDirection direction)
{
    _direction = direction;
    UpdateVisuals();
}

void Slider::SetFillRect(RectTransform* rect)
{
    _fillRect = rect;
    UpdateVisuals();
}

void Slider::SetHandleRect(RectTransform* rect)
{
    _handleRect = rect;
    UpdateVisuals();
}

Observable<float> Slider::OnValueChangedAsObservable() const
{
    return CurrentValueThenChanges(*this, _valueChanged, [](const Slider& slider) { return slider.Value(); });
}

void Slider::UpdateVisuals()
{
    const float normalized = NormalizedValue();
    if (RectTransform* fill = _fillRect.Get())
        AnchorAlong(_direction, *fill, 0.0f, normalized);
    if (RectTransform* handle = _handleRect.Get())
        AnchorAlong(_direction, *handle, normalized, normalized);
}

void Slider::SetFromPointer(const PointerEventData& eventData)
{
    if (!IsInteractable())
        return;
    // The area the value spans: the parent of the fill or the handle, else the slider itself.
    const RectTransform* area = nullptr;
    // The parts are anchored within their parent, so the pointer is measured there too; the fill
    // is tried before the handle.
    for (const RectTransform* part : {_fillRect.Get(), _handleRect.Get()})
        if (!area && part && part->GetNode().Parent())
            area = part->GetNode().Parent()->GetRectTransform();
    if (!area)
        area = GetNode().GetRectTransform();
    if (!area)
        return;
    SetNormalizedValue(FractionAlong(_direction, area->WorldRect(), eventData.position));
}

} // namespace engine
