/*
 * Tracks an effect's timing with two flags, _playing and _emitting, and a count of the seconds its
 * last particles still have. Play and Stop set these on one system or on those ForEach finds below
 * the node, and Advance then moves each system by itself. Emission and the particles' remaining
 * life run one after the other: _particlesLeft counts down only once _emitting is false.
 */
#include "engine/anim/ParticleSystem.h"

#include "engine/core/Node.h"

#include <utility>

namespace engine {

template <class Visit> void ParticleSystem::ForEach(bool withChildren, Visit visit)
{
    if (!withChildren) {
        visit(*this);
        return;
    }
    for (ParticleSystem* system : GetNode().GetComponentsInChildren<ParticleSystem>(true))
        visit(*system);
}

void ParticleSystem::Play(bool withChildren)
{
    ForEach(withChildren, [](ParticleSystem& system) {
        system._autoPlayPending = false;
        // _playing outlasts natural emission until the particles are gone, so Play during that
        // tail restarts nothing.
        if (system._playing)
            return;
        system._playing = true;
        system._emitting = true;
        system._time = 0.0;
    });
}

void ParticleSystem::Stop(bool withChildren, ParticleStopBehavior behavior)
{
    ForEach(withChildren, [behavior](ParticleSystem& system) {
        system._autoPlayPending = false;
        // Only a system still emitting gets a full lifetime; a second Stop leaves the running
        // countdown alone.
        if (system._emitting)
            system._particlesLeft = system._startLifetime;
        system._playing = false;
        system._emitting = false;
        if (behavior == ParticleStopBehavior::StopEmittingAndClear)
            system._particlesLeft = 0.0;
    });
}

bool ParticleSystem::IsAlive(bool withChildren) const
{
    if (!withChildren)
        return _emitting || _particlesLeft > 0.0;
    for (const ParticleSystem* system : GetNode().GetComponentsInChildren<ParticleSystem>(true))
        if (system->IsAlive(false))
            return true;
    return false;
}

void ParticleSystem::Advance(float deltaSeconds)
{
    // The flag is used up even when _playOnAwake is false, so setting that later starts nothing.
    // Play(false) leaves systems below to their own first advance.
    if (std::exchange(_autoPlayPending, false) && _playOnAwake)
        Play(false);
    if (_emitting) {
        _time += deltaSeconds;
        // With duration 5 and lifetime 1, a step of 0.3 from 4.9 reaches 5.2: emission ended 0.2
        // ago, so 0.8 remains and _time goes back to 5.
        if (!_looping && _time >= _duration) {
            // Particles emitted at the very end live their whole lifetime from then.
            _particlesLeft = _startLifetime - (_time - _duration);
            _emitting = false;
            _time = _duration;
            if (_particlesLeft <= 0.0)
                _playing = false;
        }
        return;
    }
    if (_particlesLeft > 0.0) {
        _particlesLeft -= deltaSeconds;
        if (_particlesLeft <= 0.0) {
            _particlesLeft = 0.0;
            _playing = false;
        }
    }
}

} // namespace engine
