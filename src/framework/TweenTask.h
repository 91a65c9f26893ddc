#pragma once

#include "engine/anim/Tween.h"
#include "engine/async/Task.h"

#include <memory>

namespace ostrel {

// Awaiting tweens.
class TweenTask {
public:
    TweenTask() = delete;

    // Completes when the tween completes, or is killed (a killed tween never completes, and a
    // wait on it would never end); at once when it has ended already.
    static engine::Task<void> ToAwaitable(const std::shared_ptr<engine::Tween>& tween);
};

} // namespace ostrel
