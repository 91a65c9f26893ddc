#pragma once

#include "engine/async/Cancellation.h"
#include "engine/core/FrameLoop.h"

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>

namespace engine {

class FrameScheduler;

// A wait on the frame loop, made by the functions below and co_awaited at once. The frame is
// owned by the loop's FrameScheduler until it resumes; a cancelled token ends the wait with
// OperationCanceledException at the wait's next check (at once if already cancelled).
//
// "Frame N" is the frame being run, or between frames the last one run; the next RunFrame
// runs N + 1. A wait resumes in the continuation step of its phase (see FrameScheduler).
//
// Each wait comes in two forms: one on a named loop, for code acting for a node (pass its
// Loop()), and one on FrameLoop::Current(), for entry points and code with no node.
class FrameAwaiter {
public:
    enum class Kind : uint8_t { Yield, Frames, Delay, Condition };

    bool await_ready();
    void await_suspend(std::coroutine_handle<> frame);
    void await_resume();

private:
    friend class FrameScheduler;
    friend FrameAwaiter Yield(FrameLoop&, LoopPhase, CancellationToken);
    friend FrameAwaiter DelayFrame(FrameLoop&, int, CancellationToken);
    friend FrameAwaiter Delay(FrameLoop&, int, bool, CancellationToken);
    friend FrameAwaiter WaitUntil(FrameLoop&, std::function<bool()>, CancellationToken);

    FrameAwaiter(FrameLoop& loop, Kind kind, LoopPhase phase, CancellationToken token);

    FrameLoop* _loop;
    Kind _kind;
    LoopPhase _phase;
    bool _ignoreTimeScale = false;
    int _frames = 0;
    double _seconds = 0.0;
    std::function<bool()> _condition;
    CancellationToken _token;
    // Set by the scheduler: cancellation or the condition's exception.
    std::exception_ptr _error;
};

// The Update step of frame N + 1: always a later frame.
FrameAwaiter NextFrame(FrameLoop& loop, CancellationToken token = {});
FrameAwaiter NextFrame(CancellationToken token = {});
// The next Update step: this frame's if the Update phase has not begun yet, else the next frame's.
FrameAwaiter Yield(FrameLoop& loop, CancellationToken token = {});
FrameAwaiter Yield(CancellationToken token = {});
// The next continuation step of the phase: this frame's if that phase has not begun, else the next's.
FrameAwaiter Yield(FrameLoop& loop, LoopPhase phase, CancellationToken token = {});
FrameAwaiter Yield(LoopPhase phase, CancellationToken token = {});
// The Update step of frame N + frames; zero or fewer frames continue at once.
FrameAwaiter DelayFrame(FrameLoop& loop, int frames, CancellationToken token = {});
FrameAwaiter DelayFrame(int frames, CancellationToken token = {});
// The first Update step, from the next one on, at which the given time has passed since the
// call: scaled time (paused by a time scale of 0) or, with ignoreTimeScale, unscaled time.
// Time is compared as Timer compares it (within FrameTimeTolerance): the two end together.
FrameAwaiter Delay(FrameLoop& loop, int milliseconds, bool ignoreTimeScale = false, CancellationToken token = {});
FrameAwaiter Delay(int milliseconds, bool ignoreTimeScale = false, CancellationToken token = {});
// Continues at once if the condition holds; else checks it at each Update step from the next
// one on. An exception from the condition ends the wait with that exception.
// g++ 12 destroys a lambda written inside a co_await expression twice: name a lambda that
// captures by value before awaiting (auto done = [...]; co_await WaitUntil(done);).
FrameAwaiter WaitUntil(FrameLoop& loop, std::function<bool()> condition, CancellationToken token = {});
FrameAwaiter WaitUntil(std::function<bool()> condition, CancellationToken token = {});

} // namespace engine
