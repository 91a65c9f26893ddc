#pragma once

#include "engine/anim/AnimationEvent.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/ObjectPtr.h"

#include <vector>

namespace engine {

class AnimatedComponent;
class Component;

// Per loop: advances animators, timeline directors and particle systems (Animation phase,
// order 0), in the order they were created, by the frame's scaled delta time; then delivers
// the animation events that advance produced (Animation phase, order 100), in order, to the
// receivers on the node of the component that played them. An event whose component was
// destroyed in between is dropped. Components made during the advance start next frame.
class AnimationSystem {
public:
    explicit AnimationSystem(FrameLoop& loop);
    ~AnimationSystem();
    AnimationSystem(const AnimationSystem&) = delete;
    AnimationSystem& operator=(const AnimationSystem&) = delete;

    void QueueEvent(Component& sender, const AnimationEvent& event);

private:
    friend class AnimatedComponent;

    struct PendingEvent {
        ObjectPtr<Component> sender;
        AnimationEvent event;
    };

    void Add(AnimatedComponent& component);
    void Remove(AnimatedComponent& component);
    void AdvanceAll();
    void DeliverEvents();
    void Compact();

    FrameLoop& _loop;
    FrameLoop::StepId _advanceStep;
    FrameLoop::StepId _eventStep;
    std::vector<AnimatedComponent*> _components; // null where one went during an advance
    bool _advancing = false;
    bool _holes = false;
    std::vector<PendingEvent> _events;
};

} // namespace engine
