/*
 * Keeps a 0..1 value and the anchors of a handle in step. Value changes pass through Set, which
 * bounds and snaps the value, moves the handle and notifies if asked; pointer input is turned into
 * a value and takes the same path.
 */
#include "engine/ui/Scrollbar.h"

#include "engine/core/Node.h"
#include "engine/ui/CurrentValueStream.h"

#include <cmath>

namespace engine {

void Scrollbar::Set(float value, bool notify)
{
    value = std::isnan(value) ? 0.0f : Clamp01(value);
    if (_numberOfSteps > 1) {
        const auto intervals = static_cast<float>(_numberOfSteps - 1);
        // Five steps make four intervals, so 0.3 becomes round(1.2) / 4 = 0.25.
        value = std::round(value * intervals) / intervals;
    }
    // Compared after snapping, so a drag within one step reports nothing.
    if (value == _value)
        return;
    _value = value;
    UpdateVisuals();
    if (notify)
        _valueChanged.OnNext(_value);
}

void Scrollbar::SetSize(float size)
{
    _size = std::isnan(size) ? 0.0f : Clamp01(size);
    UpdateVisuals();
}

void Scrollbar::SetNumberOfSteps(int steps)
{
    _numberOfSteps = std::max(steps, 0);
    // Moves the current value onto the new steps without telling subscribers.
    Set(_value, false);
}

void Scrollbar::SetDirection(SlideDirection direction)
{
    _direction = direction;
    UpdateVisuals();
}

void Scrollbar::SetHandleRect(RectTransform* handle)
{
    _handleRect = handle;
    UpdateVisuals();
}

Observable<float> Scrollbar::OnValueChangedAsObservable() const
{
    return CurrentValueThenChanges(*this, _valueChanged, [](const Scrollbar& scrollbar) { return scrollbar.Value(); });
}

void Scrollbar::UpdateVisuals()
{
    RectTransform* handle = _handleRect.Get();
    if (!handle)
        return;
    // The handle travels only the length it leaves free: value 0.5 with size 0.2 spans 0.4 to 0.6.
    const float start = _value * (1.0f - _size);
    AnchorAlong(_direction, *handle, start, start + _size);
}

void Scrollbar::SetFromPointer(const PointerEventData& eventData)
{
    if (!IsInteractable())
        return;
    const RectTransform* handle = _handleRect.Get();
    const Node* areaNode = handle ? handle->GetNode().Parent() : &GetNode();
    const RectTransform* area = areaNode ? areaNode->GetRectTransform() : nullptr;
    if (!area)
        return;
    if (_size >= 1.0f)
        return; // everything is visible: nowhere to scroll
    const float fraction = FractionAlong(_direction, area->WorldRect(), eventData.position);
    // Solves the handle placement for its centre: a pointer at 0.4 with size 0.2 gives 0.3 / 0.8 =
    // 0.375. Results outside 0..1, near the ends, are clamped by Set.
    SetValue((fraction - _size * 0.5f) / (1.0f - _size));
}

} // namespace engine
