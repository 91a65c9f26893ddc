#pragma once

#include "engine/core/Camera.h"
#include "engine/core/Component.h"
#include "engine/core/ObjectPtr.h"

namespace engine {

class Screen;

// The root of a UI tree that is drawn together. A root canvas (one without a canvas
// above it) covers the screen: its rectangle is the screen divided by the scale factor of a
// CanvasScaler on the same node (1 without one), so world space under it is screen pixels
// with the origin at the bottom left. Draw order: canvases with a render camera are drawn by
// their camera, cameras by ascending depth with each base camera's stack after it; canvases
// without a camera (or whose camera is gone) are drawn over everything. Within one camera,
// by ascending sort order, then hierarchy order. A nested canvas draws as part of its parent
// canvas unless it overrides sorting. A disabled canvas draws nothing and is never hit.
class Canvas : public Component {
public:
    int SortOrder() const { return _sortOrder; }
    void SetSortOrder(int order) { _sortOrder = order; }

    Camera* RenderCamera() const { return _renderCamera.Get(); }
    void SetRenderCamera(Camera* camera) { _renderCamera = camera; }

    bool OverrideSorting() const { return _overrideSorting; }
    void SetOverrideSorting(bool overrideSorting) { _overrideSorting = overrideSorting; }

    // The nearest canvas above this one, or null for a root canvas.
    Canvas* ParentCanvas() const;
    Canvas& RootCanvas();
    bool IsRootCanvas() const { return ParentCanvas() == nullptr; }
    // The canvas whose sort order this one draws with.
    const Canvas& SortingCanvas() const;

    float ScaleFactor() const { return _scaleFactor; }
    // Lays a root canvas over the screen; nested canvases are left to their parents. Runs
    // on enable and every LateUpdate, so screen changes are followed within a frame.
    void FitToScreen(const Screen& screen);

protected:
    void OnEnable() override;
    void LateUpdate() override;

private:
    int _sortOrder = 0;
    bool _overrideSorting = false;
    ObjectPtr<Camera> _renderCamera;
    float _scaleFactor = 1.0f;
};

} // namespace engine
