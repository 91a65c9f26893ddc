#pragma once

#include "engine/anim/AnimatedComponent.h"

namespace engine {

enum class ParticleStopBehavior : uint8_t { StopEmitting, StopEmittingAndClear };

// A stand-in for an effect that emits particles: no particles are simulated, only the
// timing a caller can observe. Once playing it emits for Duration() seconds (for ever when
// looping); its particles then live StartLifetime() seconds more, and while either lasts
// the system is alive. By default it plays when it first advances, unless Play or Stop was
// called before. Play, Stop and IsAlive take the particle systems below it too unless told
// otherwise.
class ParticleSystem final : public AnimatedComponent {
public:
    ParticleSystem() = default;

    float Duration() const { return _duration; }
    void SetDuration(float seconds) { _duration = seconds < 0.0f ? 0.0f : seconds; }
    bool Looping() const { return _looping; }
    void SetLooping(bool looping) { _looping = looping; }
    float StartLifetime() const { return _startLifetime; }
    void SetStartLifetime(float seconds) { _startLifetime = seconds < 0.0f ? 0.0f : seconds; }
    bool PlayOnAwake() const { return _playOnAwake; }
    void SetPlayOnAwake(bool play) { _playOnAwake = play; }

    // Starts from time 0 unless already playing.
    void Play(bool withChildren = true);
    // Emission ends; with StopEmitting the particles already out live on.
    void Stop(bool withChildren = true, ParticleStopBehavior behavior = ParticleStopBehavior::StopEmitting);

    // Between Play and Stop, or the natural end of a system that does not loop.
    bool IsPlaying() const { return _playing; }
    bool IsEmitting() const { return _emitting; }
    bool IsAlive(bool withChildren = true) const;
    // Seconds of emission since Play.
    float Time() const { return static_cast<float>(_time); }

protected:
    void Advance(float deltaSeconds) override;

private:
    template <class Visit> void ForEach(bool withChildren, Visit visit);

    float _duration = 5.0f;
    bool _looping = false;
    float _startLifetime = 1.0f;
    bool _playOnAwake = true;
    bool _autoPlayPending = true;
    bool _playing = false;
    bool _emitting = false;
    // Seconds the last particles still live; both in double so long runs do not drift.
    double _particlesLeft = 0.0;
    double _time = 0.0;
};

} // namespace engine
