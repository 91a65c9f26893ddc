#pragma once

#include "engine/async/Unit.h"
#include "engine/core/Component.h"
#include "engine/core/ObjectPtr.h"
#include "engine/rx/Observable.h"
#include "engine/ui/PointerDownTrigger.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RenderTexture.h"

#include <memory>

namespace ostrel {

// The full-screen still picture, drawn from the render texture its scene renders into.
class StillView final : public engine::Component {
public:
    // One value per pointer down on the picture, while it catches touches.
    engine::Observable<engine::Unit> ClickEvent() const;

    void Show(std::shared_ptr<engine::RenderTexture> renderTexture);
    void Hide();
    // Whether the picture catches touches; when not, they reach what lies below it.
    void SetActiveRaycastTarget(bool active);

    engine::RawImage* Still() const { return _still.Get(); }

    // Set by the template.
    void SetParts(engine::PointerDownTrigger& pointerDown, engine::RawImage& still)
    {
        _pointerDown = pointerDown;
        _still = still;
    }

private:
    engine::ObjectPtr<engine::PointerDownTrigger> _pointerDown;
    engine::ObjectPtr<engine::RawImage> _still;
};

} // namespace ostrel
