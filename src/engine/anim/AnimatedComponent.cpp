#include "engine/anim/AnimatedComponent.h"

#include "engine/anim/AnimationSystem.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneRegistry.h"

namespace engine {

AnimatedComponent::AnimatedComponent()
{
    GetNode().GetScene().Registry().Loop().Service<AnimationSystem>().Add(*this);
}

AnimatedComponent::~AnimatedComponent()
{
    if (_system)
        _system->Remove(*this);
}

} // namespace engine
