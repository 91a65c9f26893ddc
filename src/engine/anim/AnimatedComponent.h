#pragma once

#include "engine/core/Component.h"

#include <cstddef>

namespace engine {

class AnimationSystem;

// A component that the loop's AnimationSystem advances in the animation phase while it is
// enabled and its node active.
class AnimatedComponent : public Component {
public:
    ~AnimatedComponent() override;

protected:
    AnimatedComponent();

    // Scaled seconds since the last advance: the frame's delta time.
    virtual void Advance(float deltaSeconds) = 0;
    // The system of the loop this component belongs to; null once the loop has gone.
    AnimationSystem* System() const { return _system; }

private:
    friend class AnimationSystem;

    AnimationSystem* _system = nullptr;
    size_t _slot = 0;
};

} // namespace engine
