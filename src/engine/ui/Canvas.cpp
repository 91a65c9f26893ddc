/*
 * Finds a canvas's place among nested canvases and lays a root canvas over the screen. The walks
 * climb from parent to parent through ParentCanvas. FitToScreen runs on enable and in LateUpdate,
 * taking its factor from an enabled scaler on the same node.
 */
#include "engine/ui/Canvas.h"

#include "engine/core/FrameLoop.h"
#include "engine/core/Node.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Screen.h"
#include "engine/ui/CanvasScaler.h"

namespace engine {

Canvas* Canvas::ParentCanvas() const
{
    // The search starts at the parent node, since starting here would find this canvas itself.
    const Node* parent = GetNode().Parent();
    return parent ? parent->GetComponentInParent<Canvas>(true) : nullptr;
}

Canvas& Canvas::RootCanvas()
{
    Canvas* canvas = this;
    while (Canvas* parent = canvas->ParentCanvas())
        canvas = parent;
    return *canvas;
}

const Canvas& Canvas::SortingCanvas() const
{
    const Canvas* canvas = this;
    // Stops at the first canvas that overrides sorting, or at the root if none does.
    while (!canvas->_overrideSorting) {
        const Canvas* parent = canvas->ParentCanvas();
        if (!parent)
            break;
        canvas = parent;
    }
    return *canvas;
}

void Canvas::FitToScreen(const Screen& screen)
{
    RectTransform* rect = GetNode().GetRectTransform();
    if (!rect || !IsRootCanvas())
        return;
    const auto width = static_cast<float>(screen.Width());
    const auto height = static_cast<float>(screen.Height());
    const CanvasScaler* scaler = GetNode().GetComponent<CanvasScaler>();
    _scaleFactor = scaler && scaler->Enabled() ? scaler->ScaleFactorFor(screen.Width(), screen.Height()) : 1.0f;

    // A screen-space canvas ignores whatever its parents do to position and scale.
    Vector3 parentScale = Vector3::One();
    if (const Transform* parent = rect->ParentTransform())
        parentScale = parent->WorldScale();
    // A parent scale of zero cannot be undone, so the value passes through instead of becoming
    // infinite.
    auto divide = [](float value, float by) { return by != 0.0f ? value / by : value; };
    // Cancels the parent's scale: a factor of 2 under a parent scaled by 4 gives 0.5 here, and 2
    // in the world.
    rect->SetLocalScale({divide(_scaleFactor, parentScale.x), divide(_scaleFactor, parentScale.y), 1.0f});
    rect->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    rect->SetPivot({0.5f, 0.5f});
    // A 1080 pixel wide screen at factor 2 gives a rectangle 540 units wide.
    rect->SetSizeDelta({width / _scaleFactor, height / _scaleFactor});
    rect->SetWorldPosition({width * 0.5f, height * 0.5f, rect->WorldPosition().z});
}

void Canvas::OnEnable()
{
    FitToScreen(Loop().Service<Screen>());
}

void Canvas::LateUpdate()
{
    FitToScreen(Loop().Service<Screen>());
}

} // namespace engine
