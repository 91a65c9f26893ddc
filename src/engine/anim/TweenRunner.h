#pragma once

#include "engine/core/FrameLoop.h"

#include <memory>
#include <vector>

namespace engine {

class Tween;

// Per loop: advances every active tween at Animation order 0, in the order they were made,
// and keeps each alive until it has ended. Tweens made during a step start next frame.
class TweenRunner {
public:
    explicit TweenRunner(FrameLoop& loop);
    ~TweenRunner();
    TweenRunner(const TweenRunner&) = delete;
    TweenRunner& operator=(const TweenRunner&) = delete;

    void Add(std::shared_ptr<Tween> tween);
    // Tweens that have not ended yet.
    size_t ActiveCount() const;

private:
    void AdvanceAll();

    FrameLoop& _loop;
    FrameLoop::StepId _step;
    std::vector<std::shared_ptr<Tween>> _tweens;
};

} // namespace engine
