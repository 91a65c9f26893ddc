#pragma once

#include "engine/core/Color.h"
#include "engine/core/Component.h"

namespace engine {

class Canvas;
class RectTransform;

// Something a renderer draws inside a canvas: a rectangle with a colour. As a raycast target
// it receives pointer events wherever it is the topmost target. Lives on a node with a
// RectTransform.
class Graphic : public Component {
public:
    Color GetColor() const { return _color; }
    void SetColor(Color color) { _color = color; }
    float Alpha() const { return _color.a; }
    void SetAlpha(float alpha) { _color.a = alpha; }

    bool RaycastTarget() const { return _raycastTarget; }
    void SetRaycastTarget(bool target) { _raycastTarget = target; }

    RectTransform& GetRectTransform() const { return *_rectTransform; }

    // The nearest canvas on this node or above it, or null: a graphic outside any canvas is
    // neither drawn nor hit.
    Canvas* GetCanvas() const;
    // The colour's alpha times the alphas of the canvas groups above, as it would be drawn.
    float EffectiveAlpha() const;

protected:
    // Throws std::logic_error when the node has a plain Transform.
    Graphic();

private:
    Color _color;
    bool _raycastTarget = true;
    RectTransform* _rectTransform;
};

} // namespace engine
