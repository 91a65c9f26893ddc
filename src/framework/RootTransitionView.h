#pragma once

#include "framework/UICamera.h"
#include "framework/View.h"

#include "engine/core/Camera.h"
#include "engine/core/ObjectPtr.h"

#include <vector>

namespace ostrel {

// The cover of one root switch, kept alive across the scene change.
class RootTransitionView final : public View {
public:
    static constexpr std::string_view PrefabPath = "Prefabs/Common/RootTransition";
    static constexpr bool LoadingIconEnabled = false;

    // Builds the cover from its template, its loading icon hidden.
    static engine::Task<RootTransitionView*> LoadAsync();

    std::vector<engine::Camera*> Cameras() const;
    // Stacks the cover's camera over the base camera.
    engine::Task<void> AppearAsync() override;
    // Keeps the cover across scene loads.
    engine::Task<void> ShowAsync();
    engine::Task<void> HideAsync() { return engine::Task<void>::CompletedTask(); }

    // Set by the template.
    void SetParts(UICamera* uiCamera, engine::Node* loadingIcon)
    {
        _uiCamera = uiCamera;
        _loadingIcon = loadingIcon;
    }

private:
    engine::ObjectPtr<UICamera> _uiCamera;
    engine::ObjectPtr<engine::Node> _loadingIcon;
};

} // namespace ostrel
