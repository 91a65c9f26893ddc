/*
 * Derives a rectangle's size and position from its anchors, offsets and parent on every call.
 * Nothing is cached, so a change to the parent shows at the next read. Sizes come down the tree
 * through GetRect; AnchorReferencePoint turns them into the base for LocalPosition, which the
 * world-space walk in Transform calls virtually.
 */
#include "engine/core/RectTransform.h"

#include "engine/core/Node.h"

#include <utility>

namespace engine {

void RectTransform::Stretch()
{
    _anchorMin = {0.0f, 0.0f};
    _anchorMax = {1.0f, 1.0f};
    _anchoredPosition = {0.0f, 0.0f};
    _sizeDelta = {0.0f, 0.0f};
}

const RectTransform* RectTransform::ParentRect() const
{
    Node* parent = GetNode().Parent();
    return parent ? parent->GetRectTransform() : nullptr;
}

Rect RectTransform::GetRect() const
{
    Vector2 size = _sizeDelta;
    // With a parent 200 wide, anchors from 0.25 to 0.75 and a sizeDelta of 10, the width is 200 *
    // 0.5 + 10 = 110.
    if (const RectTransform* parent = ParentRect())
        size = Vector2::Scale(parent->Size(), _anchorMax - _anchorMin) + _sizeDelta;
    return {-_pivot.x * size.x, -_pivot.y * size.y, size.x, size.y};
}

Vector2 RectTransform::AnchorReferencePoint() const
{
    const RectTransform* parent = ParentRect();
    if (!parent)
        return {0.0f, 0.0f};
    Rect parentRect = parent->GetRect();
    Vector2 anchor = _anchorMin + Vector2::Scale(_anchorMax - _anchorMin, _pivot);
    return parentRect.Min() + Vector2::Scale(parentRect.Size(), anchor);
}

Vector3 RectTransform::LocalPosition() const
{
    Vector2 position = AnchorReferencePoint() + _anchoredPosition;
    return {position.x, position.y, _localZ};
}

void RectTransform::SetLocalPosition(Vector3 position)
{
    // Undoes LocalPosition. Only the offset is stored, so later changes to the anchors, the pivot
    // or the parent's size still move the node.
    _anchoredPosition = position.XY() - AnchorReferencePoint();
    _localZ = position.z;
}

Rect RectTransform::WorldRect() const
{
    Vector3 pivot = WorldPosition();
    Vector3 scale = WorldScale();
    Rect local = GetRect();
    Vector2 min {pivot.x + local.x * scale.x, pivot.y + local.y * scale.y};
    Vector2 max {pivot.x + local.XMax() * scale.x, pivot.y + local.YMax() * scale.y};
    // A negative scale mirrors the rectangle; it still covers the same area.
    if (min.x > max.x)
        std::swap(min.x, max.x);
    if (min.y > max.y)
        std::swap(min.y, max.y);
    return Rect::FromMinMax(min, max);
}

} // namespace engine
