#pragma once

#include "engine/anim/Animator.h"
#include "engine/async/Cancellation.h"
#include "engine/async/Task.h"

#include <string>

namespace ostrel::AnimatorExtension {

// Plays the state on layer 0 from its start and completes, checking once per frame, when it
// has played through, when another state has taken over, or at once when the animator goes.
engine::Task<void> PlayAsync(engine::Animator& animator, std::string animationName, engine::CancellationToken token);

} // namespace ostrel::AnimatorExtension
