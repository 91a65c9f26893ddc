/*
 * Plays an animator state on layer 0 and completes once it has run through or been left, or the
 * animator has gone.
 */
#include "framework/AnimatorExtension.h"

#include "engine/async/FrameAwaitables.h"
#include "engine/core/ObjectPtr.h"

namespace ostrel::AnimatorExtension {

engine::Task<void> PlayAsync(engine::Animator& animator, std::string animationName, engine::CancellationToken token)
{
    // The animator may be destroyed while this coroutine is suspended, so after each wait it is
    // reached only through the handle.
    engine::ObjectPtr<engine::Animator> handle(animator);
    engine::FrameLoop& loop = animator.Loop();
    animator.Play(animationName, 0, 0.0f);
    // By the end of the frame the animator has entered the state.
    co_await engine::Yield(loop, engine::LoopPhase::EndOfFrame);
    if (!handle)
        co_return;
    int state = handle->GetCurrentAnimatorStateInfo(0).fullPathHash;
    auto done = [handle, state] {
        if (!handle)
            return true;
        engine::AnimatorStateInfo info = handle->GetCurrentAnimatorStateInfo(0);
        // A different hash ends the wait too, since the time read then belongs to another state.
        return info.fullPathHash != state || info.normalizedTime >= 1.0f;
    };
    co_await engine::WaitUntil(loop, done, std::move(token));
}

} // namespace ostrel::AnimatorExtension
