#pragma once

#include "engine/core/Math.h"

#include <cstdint>

namespace engine {

class RectTransform;

// Which way a slider's or a scrollbar's value grows across its rectangle.
enum class SlideDirection : uint8_t { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

constexpr bool IsVertical(SlideDirection direction)
{
    return direction == SlideDirection::BottomToTop || direction == SlideDirection::TopToBottom;
}
constexpr bool IsReversed(SlideDirection direction)
{
    return direction == SlideDirection::RightToLeft || direction == SlideDirection::TopToBottom;
}

// Where a screen point lies along the direction in a world rectangle, 0..1.
float FractionAlong(SlideDirection direction, const Rect& area, Vector2 point);
// Anchors the rectangle over [from, to] of its parent along the direction, fully across.
void AnchorAlong(SlideDirection direction, RectTransform& rect, float from, float to);

} // namespace engine
