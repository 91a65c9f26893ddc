#pragma once

#include "engine/async/FrameAwaitables.h"
#include "engine/core/FrameLoop.h"

#include <coroutine>
#include <cstdint>
#include <vector>

namespace engine {

// The loop's queues of frames waiting on FrameAwaiters, one per phase, each run by a step:
//   Update 100      next frame, yields, frame delays, delays, wait-until
//   LateUpdate 100  late yields
//   EndOfFrame 0    end-of-frame yields; then frames left behind by abandoned awaits are freed
//   Input, EarlyUpdate, Render 100; Animation 200 (after animation events)
// Within a step, frames resume in the order they started waiting; a frame that waits again
// while the step runs is looked at in a later step. The queues own their frames: when the
// loop goes, frames still waiting are destroyed.
class FrameScheduler {
public:
    explicit FrameScheduler(FrameLoop& loop);
    ~FrameScheduler();
    FrameScheduler(const FrameScheduler&) = delete;
    FrameScheduler& operator=(const FrameScheduler&) = delete;

    static int StepOrder(LoopPhase phase);

    void Schedule(FrameAwaiter& awaiter, std::coroutine_handle<> frame);
    // For a frame that must not be destroyed from inside its own resumption.
    void DestroyLater(std::coroutine_handle<> frame);

private:
    enum class Check : uint8_t { Frame, Delay, Condition };
    struct Entry {
        std::coroutine_handle<> frame;
        FrameAwaiter* awaiter;
        int64_t readyFrame;
        // For a delay: the time it ends, scaled or unscaled.
        double due;
        Check check;
        bool unscaled;
        bool cancellable;
    };

    void RunQueue(LoopPhase phase);
    bool IsDue(Entry& entry, int64_t frame) const;
    int64_t NextStepFrame(LoopPhase phase) const;

    FrameLoop& _loop;
    std::vector<Entry> _queues[LoopPhaseCount];
    std::vector<Entry> _running;
    std::vector<std::coroutine_handle<>> _abandoned;
    std::vector<FrameLoop::StepId> _steps;
};

} // namespace engine
