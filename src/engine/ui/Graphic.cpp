/*
 * Ties a graphic to its node's rectangle, looked up once at construction, while canvas and group
 * alpha are looked up afresh on each call.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/Node.h"
#include "engine/core/RectTransform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"

#include <stdexcept>

namespace engine {

Graphic::Graphic() : _rectTransform(GetNode().GetRectTransform())
{
    // GetRectTransform dereferences this pointer unchecked, so a null is refused here.
    if (!_rectTransform)
        throw std::logic_error("a graphic needs a node with a RectTransform: " + GetNode().GetPath());
}

Canvas* Graphic::GetCanvas() const
{
    return GetNode().GetComponentInParent<Canvas>(true);
}

float Graphic::EffectiveAlpha() const
{
    return _color.a * CanvasGroup::GroupAlpha(GetNode());
}

} // namespace engine
