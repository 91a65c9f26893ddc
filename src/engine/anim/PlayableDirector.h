#pragma once

#include "engine/anim/AnimatedComponent.h"
#include "engine/anim/AnimationBinding.h"
#include "engine/anim/SignalReceiver.h"
#include "engine/anim/TimelineAsset.h"
#include "engine/async/Unit.h"
#include "engine/core/ObjectPtr.h"
#include "engine/rx/Observable.h"
#include "engine/rx/Subject.h"

#include <concepts>
#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

enum class DirectorState : uint8_t { Stopped, Playing, Paused };

// What a director does when its time reaches the duration: stay there still playing, start
// again from 0, or stop (back to time 0).
enum class DirectorWrapMode : uint8_t { Hold, Loop, None };

// Plays a TimelineAsset on its node: time runs by the frame's scaled delta time while
// playing, the animation tracks are applied, and each signal passed calls the receivers
// (the signal at the time playback starts from included). Play, Pause, Resume and Stop
// emit Played, Paused and Stopped synchronously when they change the state. A receiver that
// pauses, stops or moves the director at a signal stops that frame's playback there (the
// other receivers still get that signal, unless the director was destroyed): a paused
// director rests exactly at the signal's time, and resuming does not repeat it.
class PlayableDirector final : public AnimatedComponent {
public:
    PlayableDirector() = default;
    explicit PlayableDirector(std::shared_ptr<const TimelineAsset> timeline);

    // Stops first if playing.
    void SetTimeline(std::shared_ptr<const TimelineAsset> timeline);
    const std::shared_ptr<const TimelineAsset>& Timeline() const { return _timeline; }
    // 0 without a timeline.
    double Duration() const;

    double Time() const { return _time; }
    // Jumps without calling receivers; the tracks show the new time at once. Clamped to
    // 0..Duration().
    void SetTime(double seconds);
    DirectorState State() const { return _state; }

    DirectorWrapMode WrapMode() const { return _wrapMode; }
    void SetWrapMode(DirectorWrapMode mode) { _wrapMode = mode; }
    // Off unless set: then the director plays when it first advances, unless Play, Pause or
    // Stop was called before.
    bool PlayOnAwake() const { return _playOnAwake; }
    void SetPlayOnAwake(bool play) { _playOnAwake = play; }

    // From stopped: plays from the current time. From paused: resumes.
    void Play();
    void Pause();
    // Only from paused.
    void Resume();
    // Back to time 0.
    void Stop();

    Observable<Unit> Played() const { return _played.AsObservable(); }
    Observable<Unit> Paused() const { return _paused.AsObservable(); }
    Observable<Unit> Stopped() const { return _stopped.AsObservable(); }

    template <class T>
    requires std::derived_from<T, Component> && std::derived_from<T, SignalReceiver>
    void AddSignalReceiver(T& receiver) { _receivers.emplace_back(static_cast<Component&>(receiver)); }
    void RemoveSignalReceiver(const Component& receiver);

protected:
    void Advance(float deltaSeconds) override;

private:
    struct Track {
        ObjectPtr<Node> root;
        AnimationBinding binding;
    };

    // False when a receiver took control (or ended the director): the advance stops there.
    bool FireSignals(double from, double to, bool includeFrom);
    void ApplyTracks();
    void Control()
    {
        ++_controlVersion;
        _autoPlayPending = false;
    }

    std::shared_ptr<const TimelineAsset> _timeline;
    std::vector<Track> _tracks;
    double _time = 0.0;
    DirectorState _state = DirectorState::Stopped;
    DirectorWrapMode _wrapMode = DirectorWrapMode::Hold;
    bool _playOnAwake = false;
    bool _autoPlayPending = true;
    // Signals at the time playback starts from are still to fire.
    bool _fromStart = false;
    uint64_t _controlVersion = 0;
    std::vector<ObjectPtr<Component>> _receivers;
    Subject<Unit> _played;
    Subject<Unit> _paused;
    Subject<Unit> _stopped;
};

} // namespace engine
