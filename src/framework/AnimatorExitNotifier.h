#pragma once

#include "engine/anim/AnimationEvent.h"
#include "engine/anim/Animator.h"
#include "engine/async/Cancellation.h"
#include "engine/async/Task.h"
#include "engine/core/Component.h"
#include "engine/core/ObjectPtr.h"

#include <string>
#include <string_view>

namespace ostrel {

// Waits for an animator state to play through by an animation event placed at the end of the
// state's clip. Added to the animator's node by PlayAsync; removes itself once the event has
// fired. Also ends when the animator goes.
class AnimatorExitNotifier final : public engine::Component, public engine::AnimationEventReceiver {
public:
    // A state with this tag holds at its end instead of handing over to the next one.
    static constexpr std::string_view LastStateTag = "LastState";
    static constexpr std::string_view FinishedEventName = "OnFinishedAnimation";

    // Plays the state from its start (on the first layer that has it) and completes once its
    // clip has reached its end, or the animator has gone. A cancelled token ends only the wait.
    static engine::Task<void> PlayAsync(
        engine::Animator& animator, std::string animationName, engine::CancellationToken token = {});

    void Initialize(engine::Animator& animator);
    void OnFinishedAnimation();
    bool IsFinished() const { return _isFinished; }

    void OnAnimationEvent(const engine::AnimationEvent& event) override;

protected:
    void LateUpdate() override;

private:
    engine::ObjectPtr<engine::Animator> _animator;
    bool _isAddedEvent = false;
    bool _isFinished = false;
};

} // namespace ostrel
