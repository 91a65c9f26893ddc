#include "engine/async/FrameScheduler.h"

#include "engine/async/TaskState.h"

#include <stdexcept>
#include <utility>

namespace engine {

FrameScheduler::FrameScheduler(FrameLoop& loop) : _loop(loop)
{
    for (int index = 0; index < LoopPhaseCount; ++index) {
        auto phase = static_cast<LoopPhase>(index);
        _steps.push_back(_loop.AddStep(phase, StepOrder(phase), [this, phase] { RunQueue(phase); }));
    }
}

FrameScheduler::~FrameScheduler()
{
    for (auto id : _steps)
        _loop.RemoveStep(id);
    // Nobody resumes these frames any more. Destroying one may start another wait (a local's
    // destructor completing a source), so repeat until nothing is left.
    for (;;) {
        std::vector<std::coroutine_handle<>> frames = std::move(_abandoned);
        _abandoned.clear();
        for (auto& queue : _queues) {
            for (auto& entry : queue)
                frames.push_back(entry.frame);
            queue.clear();
        }
        if (frames.empty())
            break;
        for (auto frame : frames)
            detail::DestroyAbandonedFrame(frame);
    }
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
    bool phaseStillAhead = _loop.IsInFrame() && static_cast<int>(_loop.CurrentPhase()) < static_cast<int>(phase);
    return phaseStillAhead ? frame : frame + 1;
}

void FrameScheduler::Schedule(FrameAwaiter& awaiter, std::coroutine_handle<> frame)
{
    if (!_loop.IsMainThread())
        throw std::logic_error("frame waits belong to the main thread");
    const Time& time = _loop.GetTime();
    Entry entry {frame, &awaiter, 0, 0.0, Check::Frame, awaiter._ignoreTimeScale, awaiter._token.CanBeCanceled()};
    LoopPhase phase = awaiter._phase;
    switch (awaiter._kind) {
    case FrameAwaiter::Kind::Yield:
        entry.readyFrame = NextStepFrame(phase);
        break;
    case FrameAwaiter::Kind::Frames:
        entry.readyFrame = time.FrameCount() + awaiter._frames;
        break;
    case FrameAwaiter::Kind::Delay:
        entry.readyFrame = NextStepFrame(phase);
        entry.check = Check::Delay;
        entry.due = (entry.unscaled ? time.UnscaledTimeSinceStart() : time.TimeSinceStart()) + awaiter._seconds;
        break;
    case FrameAwaiter::Kind::Condition:
        entry.readyFrame = NextStepFrame(phase);
        entry.check = Check::Condition;
        break;
    }
    _queues[static_cast<int>(phase)].push_back(entry);
}

void FrameScheduler::DestroyLater(std::coroutine_handle<> frame)
{
    _abandoned.push_back(frame);
}

bool FrameScheduler::IsDue(Entry& entry, int64_t frame) const
{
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
            entry.awaiter->_error = std::current_exception();
            return true;
        }
    }
    return false;
}

void FrameScheduler::RunQueue(LoopPhase phase)
{
    auto& queue = _queues[static_cast<int>(phase)];
    if (!queue.empty()) {
        // Walk a private list: frames resumed here may start new waits, which land in the queue.
        std::swap(_running, queue);
        int64_t frame = _loop.GetTime().FrameCount();
        size_t kept = 0;
        for (size_t index = 0; index < _running.size(); ++index) {
            Entry& entry = _running[index];
            if (IsDue(entry, frame)) {
                detail::ResumeFrame(entry.frame);
                continue;
            }
            if (kept != index)
                _running[kept] = entry;
            ++kept;
        }
        _running.resize(kept);
        // Frames that waited longer stay ahead of those that started waiting in this step.
        _running.insert(_running.end(), queue.begin(), queue.end());
        std::swap(_running, queue);
        _running.clear();
    }
    if (phase == LoopPhase::EndOfFrame && !_abandoned.empty()) {
        auto frames = std::move(_abandoned);
        _abandoned.clear();
        for (auto frame : frames)
            detail::DestroyAbandonedFrame(frame);
    }
}

} // namespace engine
