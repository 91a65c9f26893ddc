#include "engine/ui/ContentSizeFitter.h"

#include "engine/core/Node.h"
#include "engine/core/RectTransform.h"
#include "engine/ui/HorizontalOrVerticalLayoutGroup.h"

namespace engine {

void ContentSizeFitter::FitNow()
{
    RectTransform* rect = GetNode().GetRectTransform();
    if (!rect)
        return;
    using Axis = HorizontalOrVerticalLayoutGroup::Axis;
    // The part of the size that comes from the anchors' span of the parent stays as it is.
    const Vector2 fromParent = rect->Size() - rect->SizeDelta();
    Vector2 sizeDelta = rect->SizeDelta();
    if (_horizontalFit == FitMode::PreferredSize)
        sizeDelta.x = HorizontalOrVerticalLayoutGroup::PreferredSizeOf(*rect, Axis::Horizontal) - fromParent.x;
    if (_verticalFit == FitMode::PreferredSize)
        sizeDelta.y = HorizontalOrVerticalLayoutGroup::PreferredSizeOf(*rect, Axis::Vertical) - fromParent.y;
    rect->SetSizeDelta(sizeDelta);
}

} // namespace engine
