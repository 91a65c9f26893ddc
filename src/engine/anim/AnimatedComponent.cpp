/*
 * Ties a component's place in the loop's AnimationSystem to its lifetime: added on construction,
 * removed on destruction.
 */
#include "engine/anim/AnimatedComponent.h"

#include "engine/anim/AnimationSystem.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Node.h"

namespace engine {

AnimatedComponent::AnimatedComponent()
{
    Loop().Service<AnimationSystem>().Add(*this);
}

AnimatedComponent::~AnimatedComponent()
{
    if (_system)
        _system->Remove(*this);
}

} // namespace engine
