#pragma once

#include "engine/async/Task.h"

namespace engine {
class Transform;
}

namespace ostrel {

// A button's press feedback: its scale tweened, as tasks that end with the tween.
class ButtonEffectFunction {
public:
    ButtonEffectFunction() = delete;

    static constexpr float PressSeconds = 0.07f;
    static constexpr float UpSeconds = 0.25f;

    static engine::Task<void> DoPressAsync(engine::Transform& transform, float endScale);
    static engine::Task<void> DoUpAsync(engine::Transform& transform, float endScale);
};

} // namespace ostrel
