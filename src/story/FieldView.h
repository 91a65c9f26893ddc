#pragma once

#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/ObjectPtr.h"

#include <string_view>

namespace ostrel {

// The whole field of the stage (background and characters) under one animator, for shakes and
// field animations.
class FieldView final : public engine::Component {
public:
    // The rest pose, played at the start of every paragraph.
    static constexpr std::string_view DefaultState = "Default";
    static constexpr std::string_view ShakeState = "Story_Shake_horizontal";

    engine::Animator* Animator() const { return _animator.Get(); }
    engine::ObjectPtr<engine::Animator> AnimatorHandle() const { return _animator; }

    // Set by the template.
    void SetAnimator(engine::Animator& animator) { _animator = animator; }

private:
    engine::ObjectPtr<engine::Animator> _animator;
};

} // namespace ostrel
