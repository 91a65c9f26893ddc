/*
 * Raises the group's opacity with OpacityRamp, then lowers it with a tween.
 */
#include "story/FlashView.h"

#include "story/OpacityRamp.h"

#include "framework/TweenTask.h"

#include "engine/anim/Tween.h"

namespace ostrel {

engine::Task<void> FlashView::ExecuteAsync(float duration, engine::CancellationToken token)
{
    engine::ObjectPtr<engine::CanvasGroup> group = _canvasGroup;
    co_await OpacityRamp::RunAsync(Loop(), group, duration, true, std::move(token));
    if (!group)
        co_return;
    // A duration of 0 makes no ramp step, so this line lets the fall start from full opacity.
    group->SetAlpha(1.0f);
    co_await TweenTask::ToAwaitable(engine::Tween::Fade(*group, 0.0f, FallSeconds));
    OpacityRamp::Set(group, 0.0f);
}

} // namespace ostrel
