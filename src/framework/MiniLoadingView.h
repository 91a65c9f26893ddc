#pragma once

#include "framework/ModalView.h"
#include "framework/UICamera.h"

#include "engine/core/ObjectPtr.h"

namespace ostrel {

// The small loading indicator: one camera, at the depth the modal stack gives it.
class MiniLoadingView final : public ModalView {
public:
    static constexpr std::string_view PrefabPath = "UI/Prefabs/Parts/LoadingView";

    // Built from the template, hidden.
    static engine::Task<MiniLoadingView*> LoadAsync();

    // Stacks the camera as an overlay, shows the object and waits one frame.
    engine::Task<void> ShowAsync();
    // Hides the object and waits one frame.
    engine::Task<void> HideAsync();

    LayerDepth DepthUpperBound() const override;
    void SetDepthLowerBound(LayerDepth depth) override;

    // Set by the template.
    void SetCamera(UICamera* camera) { _camera = camera; }

private:
    engine::ObjectPtr<UICamera> _camera;
};

} // namespace ostrel
