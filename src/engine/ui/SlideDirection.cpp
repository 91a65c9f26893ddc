/*
 * Converts between a slide direction and rectangle geometry, reading a point as a fraction and
 * laying a range of fractions out as anchors, with y growing upwards in both.
 */
#include "engine/ui/SlideDirection.h"

#include "engine/core/RectTransform.h"

namespace engine {

float FractionAlong(SlideDirection direction, const Rect& area, Vector2 point)
{
    const bool vertical = IsVertical(direction);
    const float length = vertical ? area.height : area.width;
    if (length <= 0.0f)
        return 0.0f;
    const float fraction = Clamp01(vertical ? (point.y - area.y) / length : (point.x - area.x) / length);
    return IsReversed(direction) ? 1.0f - fraction : fraction;
}

void AnchorAlong(SlideDirection direction, RectTransform& rect, float from, float to)
{
    if (IsReversed(direction)) {
        // The ends swap as they are mirrored, so from stays at or below to: 0 to 0.3 becomes 0.7
        // to 1.
        const float reversedFrom = 1.0f - to;
        to = 1.0f - from;
        from = reversedFrom;
    }
    if (IsVertical(direction))
        rect.SetAnchors({0.0f, from}, {1.0f, to});
    else
        rect.SetAnchors({from, 0.0f}, {to, 1.0f});
}

} // namespace engine
