#include "framework/AnimatorExitNotifier.h"

#include "engine/anim/AnimationClip.h"
#include "engine/async/FrameAwaitables.h"
#include "engine/core/Node.h"

#include <algorithm>

namespace ostrel {
namespace {

// Every play of a clip fires the events it carries, so one end event serves every later wait.
void AddFinishedEventOnce(engine::AnimationClip& clip)
{
    const auto& events = clip.Events();
    bool present = std::any_of(events.begin(), events.end(), [&](const engine::AnimationEvent& event) {
        return event.time == clip.Length() && event.functionName == AnimatorExitNotifier::FinishedEventName;
    });
    if (!present)
        clip.AddEvent({clip.Length(), std::string(AnimatorExitNotifier::FinishedEventName), ""});
}

} // namespace

engine::Task<void> AnimatorExitNotifier::PlayAsync(
    engine::Animator& animator, std::string animationName, engine::CancellationToken token)
{
    animator.Play(animationName, -1, 0.0f);
    auto& notifier = animator.GetNode().AddComponent<AnimatorExitNotifier>();
    notifier.Initialize(animator);
    engine::ObjectPtr<AnimatorExitNotifier> handle(notifier);
    engine::ObjectPtr<engine::Animator> animatorHandle(animator);
    auto done = [handle, animatorHandle] { return !handle || handle->IsFinished() || !animatorHandle; };
    co_await engine::WaitUntil(animator.Loop(), done, std::move(token));
}

void AnimatorExitNotifier::Initialize(engine::Animator& animator)
{
    _animator = animator;
    _isAddedEvent = false;
    _isFinished = false;
}

void AnimatorExitNotifier::OnFinishedAnimation()
{
    _isFinished = true;
    engine::Destroy(*this);
}

void AnimatorExitNotifier::OnAnimationEvent(const engine::AnimationEvent& event)
{
    if (event.functionName == FinishedEventName)
        OnFinishedAnimation();
}

void AnimatorExitNotifier::LateUpdate()
{
    if (_isFinished)
        return;
    if (!_animator) {
        engine::Destroy(*this);
        return;
    }
    if (_isAddedEvent)
        return;
    engine::AnimatorStateInfo state = _animator->GetCurrentAnimatorStateInfo(0);
    bool holds = state.IsTag(LastStateTag);
    if (state.normalizedTime >= 1.0f && !holds)
        return; // played through and about to hand over: look again at the next state
    if (holds && state.normalizedTime >= 1.0f) {
        // Already resting at its end: an event placed there now would never be passed.
        OnFinishedAnimation();
        return;
    }
    auto clips = _animator->GetCurrentAnimatorClipInfo(0);
    if (!clips.empty())
        AddFinishedEventOnce(*clips.front().clip);
    _isAddedEvent = true;
}

} // namespace ostrel
