#pragma once

#include "framework/DialogView.h"

#include "engine/anim/Animator.h"
#include "engine/core/ObjectPtr.h"

namespace ostrel {

// The black cover of a UI transition, kept across scene loads. Its cameras are stacked as
// transition cameras by the transition, not by its appearing.
class UiTransitionView final : public DialogView {
public:
    static constexpr std::string_view PrefabPath = "UI/Prefabs/Parts/UITransitionView";
    static constexpr std::string_view AppearAnimation = "UI_FadeIn_black";
    static constexpr std::string_view DisappearAnimation = "UI_FadeOut_black";

    // Built from the template, hidden and kept across scene loads.
    static engine::Task<UiTransitionView*> LoadAsync();

    // Shows the object, then fades in to black and waits for the end of the fade.
    engine::Task<void> AppearAsync() override;
    // Fades out and waits for the end of the fade, then hides the object.
    engine::Task<void> DisappearAsync() override;

    // Set by the template.
    void SetAnimator(engine::Animator* animator) { _animator = animator; }

private:
    engine::ObjectPtr<engine::Animator> _animator;
};

} // namespace ostrel
