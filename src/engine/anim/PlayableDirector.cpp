/*
 * Drives a timeline in steps: Advance cuts the frame's delta at the duration, FireSignals walks
 * the signals inside each piece, and ApplyTracks poses the nodes at the current _time. Receivers
 * run in the middle of a step and may call back into the director, so the control methods raise
 * _controlVersion and the step gives up when it sees a new value. _tracks runs parallel to the
 * timeline's animation tracks and is rebuilt whenever the timeline is set.
 */
#include "engine/anim/PlayableDirector.h"

#include "engine/core/Node.h"

#include <algorithm>

namespace engine {

PlayableDirector::PlayableDirector(std::shared_ptr<const TimelineAsset> timeline)
{
    SetTimeline(std::move(timeline));
}

void PlayableDirector::SetTimeline(std::shared_ptr<const TimelineAsset> timeline)
{
    // Stopped is emitted while the old timeline is still in place.
    if (_state != DirectorState::Stopped)
        Stop();
    _timeline = std::move(timeline);
    _tracks.clear();
    // One entry per animation track, since ApplyTracks uses the same index for both; nodes are
    // looked up there on first need.
    if (_timeline)
        _tracks.resize(_timeline->AnimationTracks().size());
    _time = 0.0;
}

double PlayableDirector::Duration() const
{
    return _timeline ? _timeline->Duration() : 0.0;
}

void PlayableDirector::SetTime(double seconds)
{
    // Ends a step in progress as Control does, but keeps _autoPlayPending, so a director
    // positioned before its first advance can still play by itself.
    ++_controlVersion;
    _time = std::clamp(seconds, 0.0, Duration());
    // When not playing, a signal exactly at the new time fires once playback goes on; while
    // playing, it is passed over.
    _fromStart = _state != DirectorState::Playing;
    ApplyTracks();
}

void PlayableDirector::Play()
{
    // Counts as taking control even if the state stays the same, so a receiver calling Play on a
    // playing director still ends that frame's step.
    Control();
    if (_state == DirectorState::Playing)
        return;
    // From paused, _fromStart is kept: false after a pause at a signal, true if SetTime moved the
    // director meanwhile.
    if (_state == DirectorState::Stopped)
        _fromStart = true;
    _state = DirectorState::Playing;
    _played.OnNext();
}

void PlayableDirector::Pause()
{
    Control();
    if (_state != DirectorState::Playing)
        return;
    _state = DirectorState::Paused;
    _paused.OnNext();
}

void PlayableDirector::Resume()
{
    Control();
    if (_state != DirectorState::Paused)
        return;
    _state = DirectorState::Playing;
    _played.OnNext();
}

void PlayableDirector::Stop()
{
    Control();
    if (_state == DirectorState::Stopped)
        return;
    _state = DirectorState::Stopped;
    // Reset before the event, so listeners read time 0; the tracks are not applied again and the
    // nodes keep their last pose.
    _time = 0.0;
    _stopped.OnNext();
}

void PlayableDirector::RemoveSignalReceiver(const Component& receiver)
{
    std::erase_if(_receivers, [&](const ObjectPtr<Component>& entry) { return !entry || entry.Get() == &receiver; });
}

void PlayableDirector::ApplyTracks()
{
    if (!_timeline)
        return;
    const auto& definitions = _timeline->AnimationTracks();
    for (size_t i = 0; i < definitions.size(); ++i) {
        const auto& definition = definitions[i];
        if (!definition.clip || _time < definition.start)
            continue;
        Track& track = _tracks[i];
        // Also true after the bound node is destroyed, and retried on each apply while the path
        // finds nothing.
        if (!track.root) {
            track.root = ObjectPtr<Node>(definition.path.empty() ? &GetNode() : GetNode().Find(definition.path));
            if (!track.root)
                continue;
            track.binding.Bind(definition.clip, *track.root);
        }
        track.binding.Apply(_time - definition.start);
    }
}

// Covers times after `from` up to and including `to`, so back-to-back steps fire a signal once:
// with signals at 1 and 1.5, a step from 1 to 1.5 fires only the second unless includeFrom is set.
// The early break relies on the signals being sorted.
bool PlayableDirector::FireSignals(double from, double to, bool includeFrom)
{
    ObjectPtr<PlayableDirector> self(this);
    // Receivers may change or drop the timeline; this one stays whole until the loop ends.
    std::shared_ptr<const TimelineAsset> timeline = _timeline;
    const auto& signals = timeline->Signals();
    for (size_t i = 0; i < signals.size(); ++i) {
        if (signals[i].time > to)
            break;
        if (signals[i].time < from || (signals[i].time == from && !includeFrom))
            continue;
        TimelineSignal signal = signals[i];
        // Time and pose are moved to the signal first, so receivers see the director exactly
        // there.
        _time = signal.time;
        ApplyTracks();
        uint64_t version = _controlVersion;
        // Receivers may remove themselves or others while being called.
        std::vector<ObjectPtr<Component>> receivers = _receivers;
        for (auto& receiver : receivers) {
            if (Component* alive = receiver.Get())
                dynamic_cast<SignalReceiver*>(alive)->OnSignal(signal, *this);
            // Checked after each call, before any member is touched again; on false, Advance must
            // return without using members either.
            if (!self)
                return false;
        }
        if (version != _controlVersion || !IsActiveAndEnabled())
            return false;
    }
    return true;
}

void PlayableDirector::Advance(float deltaSeconds)
{
    if (_autoPlayPending) {
        _autoPlayPending = false;
        if (_playOnAwake)
            Play();
    }
    if (_state != DirectorState::Playing || !_timeline)
        return;
    double duration = Duration();
    double remaining = deltaSeconds;
    bool includeFrom = std::exchange(_fromStart, false);
    // With duration 2, a step of 0.3 from 1.9 in Loop mode fires signals up to 2, then runs the
    // remaining 0.2 from 0. A long step can go round several times.
    while (true) {
        double end = _time + remaining;
        if (!FireSignals(_time, std::min(end, duration), includeFrom))
            return;
        if (end < duration) {
            _time = end;
            ApplyTracks();
            return;
        }
        _time = duration;
        ApplyTracks();
        if (_wrapMode == DirectorWrapMode::Hold)
            return;
        if (_wrapMode == DirectorWrapMode::None) {
            Stop();
            return;
        }
        // Looping: the rest of the step runs from the start, whose signals fire again.
        remaining = end - duration;
        _time = 0.0;
        includeFrom = true;
        // With no duration `remaining` would never shrink and the loop would not end.
        if (duration <= 0.0)
            return;
    }
}

} // namespace engine
