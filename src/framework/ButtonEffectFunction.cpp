/*
 * Neither function is a coroutine, so the scale tween is created during the call itself, before
 * anyone awaits the task that TweenTask makes of it.
 */
#include "framework/ButtonEffectFunction.h"

#include "framework/TweenTask.h"

#include "engine/anim/Tween.h"

namespace ostrel {

engine::Task<void> ButtonEffectFunction::DoPressAsync(engine::Transform& transform, float endScale)
{
    return TweenTask::ToAwaitable(engine::Tween::Scale(transform, endScale, PressSeconds));
}

engine::Task<void> ButtonEffectFunction::DoUpAsync(engine::Transform& transform, float endScale)
{
    return TweenTask::ToAwaitable(engine::Tween::Scale(transform, endScale, UpSeconds));
}

} // namespace ostrel
