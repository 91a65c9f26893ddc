#pragma once

#include "engine/async/Cancellation.h"
#include "engine/async/FrameAwaitables.h"
#include "engine/core/FrameLoop.h"

#include <coroutine>
#include <cstdint>
#include <queue>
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
//
// Waits that are looked at every step (yields, conditions, frame delays ending at the next
// step) stay in a list. Delays and later frame delays wait in deadline heaps, so a step
// with nothing due costs nothing per pending wait; their tokens bring them back to the
// list when cancelled, so cancellation still ends them at their next check.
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
        // When the wait started, counted across all phases: the order frames resume in.
        uint64_t started;
        int64_t readyFrame;
        // For a delay: the time it ends, scaled or unscaled.
        double due;
        Check check;
        bool unscaled;
        bool cancellable;
    };
    // A wait in a deadline heap. The heaps refer to it by slot and generation, so an entry
    // taken out early (cancelled) leaves only a stale reference behind.
    struct Parked {
        Entry entry;
        CancellationRegistration registration;
        uint32_t generation = 0;
        bool occupied = false;
    };
    struct Deadline {
        double key;
        uint32_t slot;
        uint32_t generation;
        // Orders a std heap with the earliest deadline on top.
        bool operator<(const Deadline& other) const { return key > other.key; }
    };
    using DeadlineHeap = std::vector<Deadline>;
    struct LaterStarted {
        bool operator()(const Entry& a, const Entry& b) const { return a.started > b.started; }
    };

    void RunQueue(LoopPhase phase);
    // Adds to the Update list, in the order they started, the waits released from the heaps.
    void CollectDue(std::vector<Entry>& queue);
    bool IsDue(Entry& entry, int64_t frame) const;
    int64_t NextStepFrame(LoopPhase phase) const;
    void Park(const Entry& entry, DeadlineHeap& heap, double key);
    // Takes the entry out of its slot; its deadline, if still in a heap, goes stale.
    Entry Unpark(uint32_t slot);
    void OnCanceled(uint32_t slot, uint32_t generation);
    void DropStaleDeadlines();
    std::vector<std::coroutine_handle<>> TakeAllFrames();

    FrameLoop& _loop;
    uint64_t _started = 0;
    std::vector<Entry> _queues[LoopPhaseCount];
    std::vector<Entry> _running;
    std::vector<Entry> _due;
    // Cancelled or due out of the heaps, for the next Update step.
    std::vector<Entry> _released;
    // Cancelled while the Update step runs, early enough to be looked at in it.
    std::priority_queue<Entry, std::vector<Entry>, LaterStarted> _releasedInStep;
    bool _inUpdateStep = false;
    uint64_t _stepPosition = 0;
    uint64_t _stepEnd = 0;
    std::vector<Parked> _parked;
    std::vector<uint32_t> _freeSlots;
    size_t _staleDeadlines = 0;
    DeadlineHeap _frameDeadlines;
    DeadlineHeap _scaledDeadlines;
    DeadlineHeap _unscaledDeadlines;
    std::vector<std::coroutine_handle<>> _abandoned;
    std::vector<FrameLoop::StepId> _steps;
};

} // namespace engine
