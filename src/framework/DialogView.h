#pragma once

#include "framework/ModalView.h"
#include "framework/UICamera.h"

#include "engine/core/Camera.h"
#include "engine/core/ObjectPtr.h"
#include "engine/ui/Image.h"

#include <vector>

namespace ostrel {

// The view of a dialog: a background camera at the lower depth bound and a window camera
// one above it. Hidden from its Initialize until its AppearAsync.
class DialogView : public ModalView {
public:
    // The background camera's camera, then the window camera's.
    virtual std::vector<engine::Camera*> Cameras() const;
    // Deactivates the view's object; subclasses that override it call it first.
    virtual void Initialize();

    // Stacks the cameras over the current base camera, then shows the object.
    engine::Task<void> AppearAsync() override;
    // Hides the object; the cameras stay stacked.
    engine::Task<void> DisappearAsync() override;
    LayerDepth DepthUpperBound() const override;
    void SetDepthLowerBound(LayerDepth depth) override;

    // Set by the view's template.
    void SetCameras(UICamera* backgroundCamera, UICamera* windowCamera)
    {
        _backgroundCamera = backgroundCamera;
        _windowCamera = windowCamera;
    }
    void SetBackground(engine::Image* background) { _background = background; }

protected:
    engine::Image* Background() const { return _background.Get(); }

private:
    engine::ObjectPtr<UICamera> _backgroundCamera;
    engine::ObjectPtr<UICamera> _windowCamera;
    engine::ObjectPtr<engine::Image> _background;
};

} // namespace ostrel
