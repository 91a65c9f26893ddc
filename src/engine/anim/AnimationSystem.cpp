/*
 * Drives animated components through two steps registered with the frame loop: one advances the
 * registered components that are active and enabled, the other hands out the events queued until
 * then. Components sit in a vector in the order they were added, and each stores its own slot, so
 * removal needs no search. A removal during the advance only leaves a null, because the running
 * loop goes by index; the vector is closed up afterwards.
 */
#include "engine/anim/AnimationSystem.h"

#include "engine/anim/AnimatedComponent.h"
#include "engine/core/Node.h"

#include <algorithm>

namespace engine {

AnimationSystem::AnimationSystem(FrameLoop& loop)
    : _loop(loop),
      _advanceStep(loop.AddStep(LoopPhase::Animation, 0, [this] { AdvanceAll(); })),
      _eventStep(loop.AddStep(LoopPhase::Animation, 100, [this] { DeliverEvents(); }))
{
}

AnimationSystem::~AnimationSystem()
{
    // Both steps capture this, so they must not stay in the loop past this object, and the loop
    // has to outlive it.
    _loop.RemoveStep(_advanceStep);
    _loop.RemoveStep(_eventStep);
    for (AnimatedComponent* component : _components)
        if (component)
            component->_system = nullptr;
}

void AnimationSystem::Add(AnimatedComponent& component)
{
    component._system = this;
    component._slot = _components.size();
    _components.push_back(&component);
}

void AnimationSystem::Remove(AnimatedComponent& component)
{
    _components[component._slot] = nullptr;
    component._system = nullptr;
    if (_advancing)
        _holes = true;
    else
        Compact();
}

void AnimationSystem::Compact()
{
    size_t kept = 0;
    // kept never passes the read position, so entries can move down in place without losing one.
    for (AnimatedComponent* component : _components)
        if (component) {
            component->_slot = kept;
            _components[kept++] = component;
        }
    _components.resize(kept);
    _holes = false;
}

void AnimationSystem::AdvanceAll()
{
    // Runs on an exception as well, so a throwing component cannot leave _advancing set and the
    // holes unclosed.
    struct Guard {
        AnimationSystem& system;
        ~Guard()
        {
            system._advancing = false;
            if (system._holes)
                system.Compact();
        }
    } guard {*this};
    _advancing = true;
    float delta = _loop.GetTime().DeltaTime();
    // Components added by an Advance land behind count and wait. Indexing also survives the vector
    // reallocating under the loop.
    size_t count = _components.size();
    for (size_t i = 0; i < count; ++i)
        if (AnimatedComponent* component = _components[i])
            if (component->IsActiveAndEnabled())
                component->Advance(delta);
}

void AnimationSystem::QueueEvent(Component& sender, const AnimationEvent& event)
{
    _events.push_back({ObjectPtr<Component>(sender), event});
}

void AnimationSystem::DeliverEvents()
{
    std::vector<PendingEvent> events;
    // Events queued by receivers go to the emptied _events, not into the list being walked.
    events.swap(_events);
    size_t next = 0;
    try {
        std::vector<ObjectPtr<Component>> receivers;
        for (; next < events.size(); ++next) {
            Component* sender = events[next].sender.Get();
            if (!sender)
                continue;
            // Receivers may destroy each other; each is looked at through a handle.
            receivers.clear();
            for (Component* component : sender->GetNode().GetComponents<Component>())
                if (dynamic_cast<AnimationEventReceiver*>(component))
                    receivers.emplace_back(component);
            for (auto& receiver : receivers)
                if (Component* alive = receiver.Get())
                    dynamic_cast<AnimationEventReceiver*>(alive)->OnAnimationEvent(events[next].event);
        }
    } catch (...) {
        // The rest are delivered next frame, ahead of anything queued since.
        events.erase(events.begin(), events.begin() + static_cast<std::ptrdiff_t>(next + 1));
        // If the second of four events threw, next is 1: the first two are gone, and the third and
        // fourth stay in front.
        events.insert(events.end(), std::make_move_iterator(_events.begin()), std::make_move_iterator(_events.end()));
        _events = std::move(events);
        throw;
    }
}

} // namespace engine
