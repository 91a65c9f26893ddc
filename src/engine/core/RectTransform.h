#pragma once

#include "engine/core/Math.h"
#include "engine/core/Transform.h"

namespace engine {

// A rectangle laid out in its parent's rectangle. The anchors are fractions of the parent
// rectangle; the rectangle's size is the parent's size times (anchorMax - anchorMin) plus
// sizeDelta; its pivot (a fraction of its own size) sits at anchoredPosition from the
// anchor reference point (the anchors' span interpolated by the pivot). A root, or a
// rectangle whose parent has a plain Transform, uses sizeDelta as its size.
class RectTransform final : public Transform {
public:
    RectTransform() = default;

    Vector2 AnchorMin() const { return _anchorMin; }
    Vector2 AnchorMax() const { return _anchorMax; }
    Vector2 Pivot() const { return _pivot; }
    Vector2 AnchoredPosition() const { return _anchoredPosition; }
    Vector2 SizeDelta() const { return _sizeDelta; }
    void SetAnchorMin(Vector2 anchor) { _anchorMin = anchor; }
    void SetAnchorMax(Vector2 anchor) { _anchorMax = anchor; }
    void SetAnchors(Vector2 min, Vector2 max)
    {
        _anchorMin = min;
        _anchorMax = max;
    }
    void SetPivot(Vector2 pivot) { _pivot = pivot; }
    void SetAnchoredPosition(Vector2 position) { _anchoredPosition = position; }
    void SetSizeDelta(Vector2 size) { _sizeDelta = size; }
    // Fills the parent: anchors (0,0)-(1,1), zero offsets.
    void Stretch();

    // The rectangle in its own local space, relative to its pivot.
    Rect GetRect() const;
    Vector2 Size() const { return GetRect().Size(); }
    // The rectangle in world space, through the parents' positions and scales.
    Rect WorldRect() const;

    // The pivot's position in the parent's space, derived from the layout; setting it moves
    // the anchored position.
    Vector3 LocalPosition() const override;
    void SetLocalPosition(Vector3 position) override;

private:
    // The parent's rectangle in the parent's local space, or none for a layout root.
    const RectTransform* ParentRect() const;
    Vector2 AnchorReferencePoint() const;

    Vector2 _anchorMin {0.5f, 0.5f};
    Vector2 _anchorMax {0.5f, 0.5f};
    Vector2 _pivot {0.5f, 0.5f};
    Vector2 _anchoredPosition;
    Vector2 _sizeDelta {100.0f, 100.0f};
    float _localZ = 0.0f;
};

} // namespace engine
