/*
 * Holds a scrollbar's handle at a minimum length by moving size from the sliding area to the
 * handle. The first update records the size deltas of both rects, and each later pass restores
 * them before measuring, so corrections don't add up. If the first update finds no handle or no
 * parent rect, later passes change nothing.
 */
#include "framework/LimitScrollBarSize.h"

#include "engine/core/Node.h"
#include "engine/ui/SlideDirection.h"

namespace ostrel {

engine::Scrollbar* LimitScrollBarSize::Scrollbar()
{
    if (!_scrollbar)
        _scrollbar = GetNode().GetComponent<engine::Scrollbar>();
    return _scrollbar.Get();
}

void LimitScrollBarSize::OnFirstUpdate()
{
    engine::Scrollbar* scrollbar = Scrollbar();
    if (!scrollbar || !scrollbar->HandleRect())
        return;
    _handle = scrollbar->HandleRect();
    engine::Node* parent = _handle->GetNode().Parent();
    _slidingArea = parent ? parent->GetRectTransform() : nullptr;
    if (!_slidingArea)
        return;
    _handleSizeDelta = _handle->SizeDelta();
    _slidingAreaSizeDelta = _slidingArea->SizeDelta();
    OnValueChanged(scrollbar->Value());
}

void LimitScrollBarSize::Update()
{
    if (engine::Scrollbar* scrollbar = Scrollbar())
        OnValueChanged(scrollbar->Value());
}

void LimitScrollBarSize::OnValueChanged(float)
{
    if (!_handle || !_slidingArea || !Scrollbar())
        return;
    bool vertical = engine::IsVertical(Scrollbar()->Direction());
    // The handle's length as the recorded sizes make it, before any lengthening.
    _handle->SetSizeDelta(_handleSizeDelta);
    _slidingArea->SetSizeDelta(_slidingAreaSizeDelta);
    engine::Vector2 size = _handle->Size();
    float length = vertical ? size.y : size.x;
    if (_minRectSize <= length)
        return;
    // With a minimum of 40 and a measured length of 25, lacking is 15: the area's delta drops by
    // 15 along the bar, the handle's rises by 15, and the other axis gets 0.
    float lacking = _minRectSize - length;
    engine::Vector2 along = vertical ? engine::Vector2(0.0f, lacking) : engine::Vector2(lacking, 0.0f);
    _slidingArea->SetSizeDelta(_slidingAreaSizeDelta - along);
    _handle->SetSizeDelta(_handleSizeDelta + along);
}

} // namespace ostrel
