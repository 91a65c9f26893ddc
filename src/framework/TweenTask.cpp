#include "framework/TweenTask.h"

#include "engine/async/TaskCompletionSource.h"

namespace ostrel {

engine::Task<void> TweenTask::ToAwaitable(const std::shared_ptr<engine::Tween>& tween)
{
    if (!tween || !tween->IsActive())
        return engine::Task<void>::CompletedTask();
    engine::TaskCompletionSource<void> ended;
    engine::Task<void> task = ended.Task();
    // An ending tween runs its completion callbacks, then its kill callbacks: the first wins.
    // A tween let go without ending drops both, which abandons the wait.
    tween->AddCompleteCallback([ended]() mutable { ended.TrySetResult(); });
    tween->AddKillCallback([ended]() mutable { ended.TrySetResult(); });
    return task;
}

} // namespace ostrel
