#pragma once

#include "engine/anim/Animator.h"
#include "engine/async/Cancellation.h"
#include "engine/async/Task.h"
#include "engine/core/ObjectPtr.h"

#include <string>
#include <string_view>

namespace ostrel {

// Plays animator states whose names come from content (master rows, scenario values). A name
// the animator lacks, or no animator at all, is logged and counts as played at once, so that a
// typing slip in the content neither fails the paragraph nor leaves a wait hanging.
class AnimatorStatePlayer {
public:
    AnimatorStatePlayer() = delete;

    // Whether layer 0 of the animator's controller has the state.
    static bool HasState(const engine::Animator& animator, std::string_view stateName);

    // AnimatorExtension::PlayAsync: from the state's start to its end, another state taking
    // over, or the animator going; the token ends the wait.
    static engine::Task<void> PlayAsync(
        engine::ObjectPtr<engine::Animator> animator, std::string stateName, engine::CancellationToken token);
    // The same, started and not awaited; a cancellation ends it quietly.
    static void Start(
        engine::ObjectPtr<engine::Animator> animator, std::string stateName, engine::CancellationToken token);
};

} // namespace ostrel
