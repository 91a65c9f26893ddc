/*
 * Turns a co_await on a frame wait into an entry in the loop's FrameScheduler. The factory
 * functions only fill in a FrameAwaiter; nothing is scheduled until it is awaited. Then
 * await_ready decides whether to go on at once, await_suspend hands the coroutine to the
 * scheduler, and await_resume throws the error stored in the meantime, if there is one. The forms
 * without a loop take FrameLoop::Current() when called, not when awaited, and pass it to the forms
 * with one.
 */
#include "engine/async/FrameAwaitables.h"

#include "engine/async/FrameScheduler.h"
#include "engine/async/TaskState.h"

#include <stdexcept>
#include <utility>

namespace engine {

FrameAwaiter::FrameAwaiter(FrameLoop& loop, Kind kind, LoopPhase phase, CancellationToken token)
    : _loop(&loop), _kind(kind), _phase(phase), _token(std::move(token))
{
}

bool FrameAwaiter::await_ready()
{
    // Tested before the kind, so a cancelled token wins even over a wait that would not suspend,
    // such as DelayFrame(0). Returning true skips the suspension, and await_resume throws the
    // stored error.
    if (_token.IsCancellationRequested()) {
        _error = std::make_exception_ptr(OperationCanceledException());
        return true;
    }
    switch (_kind) {
    case Kind::Frames:
        return _frames <= 0;
    case Kind::Condition:
        // An exception from this first check leaves the co_await directly, as the coroutine is not
        // suspended yet; the scheduler stores those of later checks.
        return _condition();
    default:
        return false;
    }
}

void FrameAwaiter::await_suspend(std::coroutine_handle<> frame)
{
    _loop->Service<FrameScheduler>().Schedule(*this, frame);
}

void FrameAwaiter::await_resume()
{
    if (_error)
        std::rethrow_exception(std::exchange(_error, nullptr));
}

FrameAwaiter NextFrame(FrameLoop& loop, CancellationToken token)
{
    return DelayFrame(loop, 1, std::move(token));
}

FrameAwaiter NextFrame(CancellationToken token)
{
    return NextFrame(FrameLoop::Current(), std::move(token));
}

FrameAwaiter Yield(FrameLoop& loop, CancellationToken token)
{
    return Yield(loop, LoopPhase::Update, std::move(token));
}

FrameAwaiter Yield(CancellationToken token)
{
    return Yield(FrameLoop::Current(), std::move(token));
}

FrameAwaiter Yield(FrameLoop& loop, LoopPhase phase, CancellationToken token)
{
    return FrameAwaiter(loop, FrameAwaiter::Kind::Yield, phase, std::move(token));
}

FrameAwaiter Yield(LoopPhase phase, CancellationToken token)
{
    return Yield(FrameLoop::Current(), phase, std::move(token));
}

FrameAwaiter DelayFrame(FrameLoop& loop, int frames, CancellationToken token)
{
    FrameAwaiter awaiter(loop, FrameAwaiter::Kind::Frames, LoopPhase::Update, std::move(token));
    awaiter._frames = frames;
    return awaiter;
}

FrameAwaiter DelayFrame(int frames, CancellationToken token)
{
    return DelayFrame(FrameLoop::Current(), frames, std::move(token));
}

FrameAwaiter Delay(FrameLoop& loop, int milliseconds, bool ignoreTimeScale, CancellationToken token)
{
    FrameAwaiter awaiter(loop, FrameAwaiter::Kind::Delay, LoopPhase::Update, std::move(token));
    // The division is in double: 250 gives 0.25, where whole numbers would give 0.
    awaiter._seconds = milliseconds / 1000.0;
    awaiter._ignoreTimeScale = ignoreTimeScale;
    return awaiter;
}

FrameAwaiter Delay(int milliseconds, bool ignoreTimeScale, CancellationToken token)
{
    return Delay(FrameLoop::Current(), milliseconds, ignoreTimeScale, std::move(token));
}

FrameAwaiter WaitUntil(FrameLoop& loop, std::function<bool()> condition, CancellationToken token)
{
    if (!condition)
        throw std::invalid_argument("WaitUntil needs a condition");
    FrameAwaiter awaiter(loop, FrameAwaiter::Kind::Condition, LoopPhase::Update, std::move(token));
    awaiter._condition = std::move(condition);
    return awaiter;
}

FrameAwaiter WaitUntil(std::function<bool()> condition, CancellationToken token)
{
    return WaitUntil(FrameLoop::Current(), std::move(condition), std::move(token));
}

namespace detail {

void DestroyFrameLater(std::coroutine_handle<> frame)
{
    // There is no awaiter here to name a loop, so the current one has to take the frame.
    auto* loop = FrameLoop::TryCurrent();
    if (!loop)
        throw std::logic_error("an abandoned task was awaited with no frame loop to free the waiting frame");
    loop->Service<FrameScheduler>().DestroyLater(frame);
}

} // namespace detail
} // namespace engine
