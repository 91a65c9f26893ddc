#pragma once

#include "engine/async/Cancellation.h"
#include "engine/async/Task.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/ObjectPtr.h"
#include "engine/ui/CanvasGroup.h"

namespace ostrel {

// The frame-stepped opacity ramp of covers and the flash. The elapsed time starts at 0 and
// grows by each frame's duration; after each step the opacity becomes elapsed / duration
// (rising) or 1 minus that (falling), clamped to 0..1, and one frame passes. It ends once the
// elapsed time has reached the duration, at once for a duration of 0, or when the group is
// gone; the caller sets the final opacity.
class OpacityRamp {
public:
    OpacityRamp() = delete;

    static engine::Task<void> RunAsync(engine::FrameLoop& loop, engine::ObjectPtr<engine::CanvasGroup> group,
        float duration, bool rising, engine::CancellationToken token);

    // Clamped to 0..1; nothing once the group is gone.
    static void Set(const engine::ObjectPtr<engine::CanvasGroup>& group, float opacity);
};

} // namespace ostrel
