/*
 * Holds suspended coroutines and resumes them from one step per loop phase. Waits to be looked at
 * in the next step go into that phase's queue; delays and longer frame counts are parked in slots,
 * with their deadlines in heaps, so that Update steps need not visit them before they are due.
 * Cancelling a token moves its parked wait to a released list. The Update step merges queued, due
 * and released waits by start number and resumes the ready ones in that order. No lock guards this
 * state, so waits must start on the main thread.
 */
#include "engine/async/FrameScheduler.h"

#include "engine/async/TaskState.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace engine {

namespace {

// Start numbers are handed out once each, so no two waits tie and an unstable sort still gives one
// order.
bool StartedEarlier(const auto& a, const auto& b)
{
    return a.started < b.started;
}

} // namespace

FrameScheduler::FrameScheduler(FrameLoop& loop) : _loop(loop)
{
    for (int index = 0; index < LoopPhaseCount; ++index) {
        auto phase = static_cast<LoopPhase>(index);
        _steps.push_back(_loop.AddStep(phase, StepOrder(phase), [this, phase] { RunQueue(phase); }));
    }
}

FrameScheduler::~FrameScheduler()
{
    // The steps' callbacks capture this, so they must leave the loop before the members go.
    for (auto id : _steps)
        _loop.RemoveStep(id);
    // Nobody resumes these frames any more. Destroying one may start another wait (a local's
    // destructor completing a source), so repeat until nothing is left.
    for (;;) {
        std::vector<std::coroutine_handle<>> frames = TakeAllFrames();
        if (frames.empty())
            break;
        for (auto frame : frames)
            detail::DestroyAbandonedFrame(frame);
    }
}

std::vector<std::coroutine_handle<>> FrameScheduler::TakeAllFrames()
{
    std::vector<std::coroutine_handle<>> frames = std::move(_abandoned);
    _abandoned.clear();
    for (int index = 0; index < LoopPhaseCount; ++index) {
        std::vector<Entry> waiting = std::move(_queues[index]);
        _queues[index].clear();
        if (static_cast<LoopPhase>(index) == LoopPhase::Update) {
            waiting.insert(waiting.end(), _released.begin(), _released.end());
            _released.clear();
            // Unparking also unregisters the cancellation callback, which captures this. The heaps
            // then hold only deadlines of emptied slots and can be cleared whole.
            for (uint32_t slot = 0; slot < _parked.size(); ++slot)
                if (_parked[slot].occupied)
                    waiting.push_back(Unpark(slot));
            _frameDeadlines.clear();
            _scaledDeadlines.clear();
            _unscaledDeadlines.clear();
            _staleDeadlines = 0;
            std::sort(waiting.begin(), waiting.end(), StartedEarlier<Entry, Entry>);
        }
        for (auto& entry : waiting)
            frames.push_back(entry.frame);
    }
    return frames;
}

int FrameScheduler::StepOrder(LoopPhase phase)
{
    switch (phase) {
    case LoopPhase::EndOfFrame:
        return 0;
    case LoopPhase::Animation:
        return 200;
    default:
        return 100;
    }
}

int64_t FrameScheduler::NextStepFrame(LoopPhase phase) const
{
    int64_t frame = _loop.GetTime().FrameCount();
    // In frame 10 before Update begins, an Update wait gets 10; once Update has begun, or between
    // frames, it gets 11.
    bool phaseStillAhead = _loop.IsInFrame() && static_cast<int>(_loop.CurrentPhase()) < static_cast<int>(phase);
    return phaseStillAhead ? frame : frame + 1;
}

void FrameScheduler::Schedule(FrameAwaiter& awaiter, std::coroutine_handle<> frame)
{
    if (!_loop.IsMainThread())
        throw std::logic_error("frame waits belong to the main thread");
    const Time& time = _loop.GetTime();
    Entry entry {
        frame, &awaiter, _started++, 0, 0.0, Check::Frame, awaiter._ignoreTimeScale, awaiter._token.CanBeCanceled()};
    LoopPhase phase = awaiter._phase;
    switch (awaiter._kind) {
    case FrameAwaiter::Kind::Yield:
        entry.readyFrame = NextStepFrame(phase);
        break;
    case FrameAwaiter::Kind::Frames:
        entry.readyFrame = time.FrameCount() + awaiter._frames;
        // DelayFrame(1) called in frame 10 before Update is ready in 11, while the next step is
        // still that of 10, so it is parked. Called later in frame 10, both are 11 and the queue
        // serves it without a heap.
        if (entry.readyFrame > NextStepFrame(phase)) {
            Park(entry, _frameDeadlines, static_cast<double>(entry.readyFrame));
            return;
        }
        break;
    case FrameAwaiter::Kind::Delay:
        entry.readyFrame = NextStepFrame(phase);
        entry.check = Check::Delay;
        entry.due = (entry.unscaled ? time.UnscaledTimeSinceStart() : time.TimeSinceStart()) + awaiter._seconds;
        Park(entry, entry.unscaled ? _unscaledDeadlines : _scaledDeadlines, entry.due);
        return;
    case FrameAwaiter::Kind::Condition:
        entry.readyFrame = NextStepFrame(phase);
        entry.check = Check::Condition;
        break;
    }
    _queues[static_cast<int>(phase)].push_back(entry);
}

void FrameScheduler::Park(const Entry& entry, DeadlineHeap& heap, double key)
{
    uint32_t slot;
    if (_freeSlots.empty()) {
        slot = static_cast<uint32_t>(_parked.size());
        _parked.emplace_back();
    } else {
        slot = _freeSlots.back();
        _freeSlots.pop_back();
    }
    Parked& parked = _parked[slot];
    parked.entry = entry;
    parked.occupied = true;
    // The deadline and the callback both carry the slot's generation: once the wait leaves, the
    // number moves on and they no longer match, even if another wait takes the slot.
    uint32_t generation = parked.generation;
    heap.push_back({key, slot, generation});
    std::push_heap(heap.begin(), heap.end());
    if (entry.cancellable) {
        auto registration = entry.awaiter->_token.Register([this, slot, generation] { OnCanceled(slot, generation); });
        // A token cancelled at registration has already taken the entry out.
        if (_parked[slot].occupied && _parked[slot].generation == generation)
            _parked[slot].registration = std::move(registration);
    }
}

FrameScheduler::Entry FrameScheduler::Unpark(uint32_t slot)
{
    Parked& parked = _parked[slot];
    Entry entry = parked.entry;
    parked.occupied = false;
    ++parked.generation;
    parked.registration.Unregister();
    _freeSlots.push_back(slot);
    return entry;
}

// Runs inside the token's Cancel(). It resumes nothing: it moves the wait to where an Update step
// will look, and IsDue then stores the exception.
void FrameScheduler::OnCanceled(uint32_t slot, uint32_t generation)
{
    if (slot >= _parked.size() || !_parked[slot].occupied || _parked[slot].generation != generation)
        return;
    Entry entry = Unpark(slot);
    ++_staleDeadlines;
    // The Update step being run looks at waits that started before it, in order: one still
    // ahead of the step's position is looked at in this step, as if it had been in the list.
    if (_inUpdateStep && entry.started > _stepPosition && entry.started < _stepEnd)
        _releasedInStep.push(entry);
    else
        _released.push_back(entry);
    // The cancelled wait's deadline is still in its heap. With 10 waits parked, the 75th such
    // leftover starts a clean-up, as 75 > 10 + 64.
    if (_staleDeadlines > _parked.size() - _freeSlots.size() + 64)
        DropStaleDeadlines();
}

void FrameScheduler::DropStaleDeadlines()
{
    for (DeadlineHeap* heap : {&_frameDeadlines, &_scaledDeadlines, &_unscaledDeadlines}) {
        std::erase_if(*heap, [this](const Deadline& deadline) {
            const Parked& parked = _parked[deadline.slot];
            return !parked.occupied || parked.generation != deadline.generation;
        });
        // Erasing breaks the heap order, which push_heap and pop_heap need.
        std::make_heap(heap->begin(), heap->end());
    }
    _staleDeadlines = 0;
}

void FrameScheduler::DestroyLater(std::coroutine_handle<> frame)
{
    _abandoned.push_back(frame);
}

bool FrameScheduler::IsDue(Entry& entry, int64_t frame) const
{
    // Tested before readyFrame, so a cancelled wait ends at its next check, whatever time it has
    // left.
    if (entry.cancellable && entry.awaiter->_token.IsCancellationRequested()) {
        entry.awaiter->_error = std::make_exception_ptr(OperationCanceledException());
        return true;
    }
    if (entry.readyFrame > frame)
        return false;
    switch (entry.check) {
    case Check::Frame:
        return true;
    case Check::Delay: {
        const Time& time = _loop.GetTime();
        double now = entry.unscaled ? time.UnscaledTimeSinceStart() : time.TimeSinceStart();
        return now >= entry.due - FrameTimeTolerance;
    }
    case Check::Condition:
        try {
            return entry.awaiter->_condition();
        } catch (...) {
            // Stored so that await_resume throws it in the waiting coroutine, not out of the
            // loop's step.
            entry.awaiter->_error = std::current_exception();
            return true;
        }
    }
    return false;
}

void FrameScheduler::CollectDue(std::vector<Entry>& queue)
{
    const Time& time = _loop.GetTime();
    _due.swap(_released);
    auto release = [this](DeadlineHeap& heap, auto isDue) {
        // The loop stops at the first deadline not due, so the front must be the earliest. Stale
        // ones are dropped as they come up.
        while (!heap.empty() && isDue(heap.front().key)) {
            Deadline deadline = heap.front();
            std::pop_heap(heap.begin(), heap.end());
            heap.pop_back();
            const Parked& parked = _parked[deadline.slot];
            if (parked.occupied && parked.generation == deadline.generation)
                _due.push_back(Unpark(deadline.slot));
            else
                --_staleDeadlines;
        }
    };
    // The same tests as IsDue's, so that nothing IsDue would take stays behind in a heap.
    auto frame = static_cast<double>(time.FrameCount());
    release(_frameDeadlines, [frame](double readyFrame) { return readyFrame <= frame; });
    double scaled = time.TimeSinceStart();
    release(_scaledDeadlines, [scaled](double due) { return scaled >= due - FrameTimeTolerance; });
    double unscaled = time.UnscaledTimeSinceStart();
    release(_unscaledDeadlines, [unscaled](double due) { return unscaled >= due - FrameTimeTolerance; });
    if (_due.empty())
        return;
    std::sort(_due.begin(), _due.end(), StartedEarlier<Entry, Entry>);
    _running.clear();
    // Both sides must be sorted by start: a queue of 2 and 7 with due waits 4 and 5 gives 2, 4, 5,
    // 7.
    std::merge(queue.begin(), queue.end(), _due.begin(), _due.end(), std::back_inserter(_running),
        StartedEarlier<Entry, Entry>);
    std::swap(_running, queue);
    _running.clear();
    _due.clear();
}

void FrameScheduler::RunQueue(LoopPhase phase)
{
    auto& queue = _queues[static_cast<int>(phase)];
    bool update = phase == LoopPhase::Update;
    if (update)
        CollectDue(queue);
    if (!queue.empty()) {
        // Walk a private list: frames resumed here may start new waits, which land in the queue.
        std::swap(_running, queue);
        int64_t frame = _loop.GetTime().FrameCount();
        _inUpdateStep = update;
        _stepEnd = _started;
        size_t kept = 0;
        size_t index = 0;
        while (index < _running.size() || !_releasedInStep.empty()) {
            // Takes whichever started earlier. With 3 and 8 in the list, if 3 cancels the parked
            // wait 5, the order is 3, 5, 8; if 8 cancels it, 5 is left for the next Update step.
            bool released = !_releasedInStep.empty()
                && (index == _running.size() || _releasedInStep.top().started < _running[index].started);
            // A copy, since the pop below, or a cancellation made by a condition, would change
            // what a reference points to.
            Entry entry = released ? _releasedInStep.top() : _running[index];
            if (released)
                _releasedInStep.pop();
            else
                ++index;
            _stepPosition = entry.started;
            if (IsDue(entry, frame)) {
                // The awaiter may be gone after this, so the entry is not used again.
                detail::ResumeFrame(entry.frame);
                continue;
            }
            if (released)
                _released.push_back(entry);
            else
                _running[kept++] = entry;
        }
        _inUpdateStep = false;
        _running.resize(kept);
        // Frames that waited longer stay ahead of those that started waiting in this step.
        _running.insert(_running.end(), queue.begin(), queue.end());
        std::swap(_running, queue);
        _running.clear();
    }
    // Done even when no wait was queued. The list is taken out first: a frame abandoned while
    // these are destroyed waits for a later EndOfFrame step.
    if (phase == LoopPhase::EndOfFrame && !_abandoned.empty()) {
        auto frames = std::move(_abandoned);
        _abandoned.clear();
        for (auto frame : frames)
            detail::DestroyAbandonedFrame(frame);
    }
}

} // namespace engine
