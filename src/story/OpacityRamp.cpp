/*
 * Steps a canvas group's opacity once per frame.
 */
#include "story/OpacityRamp.h"

#include "engine/async/FrameAwaitables.h"

#include <algorithm>
#include <optional>

namespace ostrel {

engine::Task<void> OpacityRamp::RunAsync(engine::FrameLoop& loop, engine::ObjectPtr<engine::CanvasGroup> group,
    float duration, bool rising, engine::CancellationToken token)
{
    // Empty until the first step, so that step counts as 0 and adds no frame time.
    std::optional<float> elapsed;
    while (elapsed.value_or(0.0f) < duration) {
        if (!group)
            co_return;
        elapsed = elapsed ? *elapsed + loop.GetTime().DeltaTime() : 0.0f;
        const float progress = *elapsed / duration;
        // With a duration of 0.5 and frames of 0.2, elapsed runs 0, 0.2, 0.4, 0.6; Set clamps the
        // last progress, 1.2, to 1.
        Set(group, rising ? progress : 1.0f - progress);
        co_await engine::NextFrame(loop, token);
    }
}

void OpacityRamp::Set(const engine::ObjectPtr<engine::CanvasGroup>& group, float opacity)
{
    if (group)
        group->SetAlpha(std::clamp(opacity, 0.0f, 1.0f));
}

} // namespace ostrel
