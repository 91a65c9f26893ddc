#pragma once

#include "engine/assets/VideoClip.h"
#include "engine/async/Unit.h"
#include "engine/audio/AudioVoice.h"
#include "engine/core/Component.h"
#include "engine/rx/Observable.h"
#include "engine/rx/Subject.h"
#include "engine/ui/RenderTexture.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

// Plays a VideoClip on its node: its pictures into a render texture and its audio tracks
// straight into the loop's mixer, each track at its own volume (tracks from MaxAudioTracks on
// are not played).
//
// Time runs by the frame's unscaled delta in the Update phase, as the mixer's clock does, so
// picture and sound stay together whatever the time scale. Preparing readies the clip and
// completes in the Update phase of a later frame; Play on an unprepared player prepares first
// and starts once prepared. At the clip's end the player stops on its last picture, still
// prepared, and reports LoopPointReached; Play from there starts again from the beginning.
// A clip whose length is not known never reaches its end.
//
// Headless nothing decodes pictures: the target texture keeps its pixels, and FrameReady
// names the picture that becomes current (the first when playback starts, then each new one
// a frame reaches; those a long frame passes over are not named), for whatever draws them.
//
// Disabling the player (or deactivating its node) stops it, as it does an AudioSource; a
// disabled player prepares once it is enabled again. The events are delivered synchronously;
// a handler may stop, restart or destroy the player.
class VideoPlayer final : public Component {
public:
    static constexpr int MaxAudioTracks = 64;

    const std::shared_ptr<const VideoClip>& Clip() const { return _clip; }
    // Stops what plays; the new clip needs preparing.
    void SetClip(std::shared_ptr<const VideoClip> clip);

    const std::shared_ptr<RenderTexture>& TargetTexture() const { return _targetTexture; }
    void SetTargetTexture(std::shared_ptr<RenderTexture> texture) { _targetTexture = std::move(texture); }

    bool IsPrepared() const { return _state == State::Prepared || IsPlaying() || IsPaused(); }
    bool IsPlaying() const { return _state == State::Playing; }
    bool IsPaused() const { return _state == State::Paused; }
    // Seconds from the clip's start.
    double Time() const { return _time; }
    // The picture shown, from 0; -1 while none is.
    int64_t Frame() const { return _frame; }

    // Nothing without a clip, or when prepared or preparing already.
    void Prepare();
    // From a pause, goes on at the paused picture; from the end, starts again. Nothing without
    // a clip.
    void Play();
    // Keeps the place; a Play asked while preparing is called off.
    void Pause();
    // Back to the start, unprepared.
    void Stop();
    // Shows that picture (clamped to the clip's) now and goes on from there; the sound
    // stops, as it cannot follow a jump. Nothing unless prepared.
    void SetFrame(int64_t frame);

    // 1 unless set. Tracks count from 0 below MaxAudioTracks; another throws std::out_of_range.
    float GetDirectAudioVolume(int track) const;
    // Clamped to 0..1; applies at once to a track that plays.
    void SetDirectAudioVolume(int track, float volume);

    Observable<Unit> PrepareCompleted() const { return _prepareCompleted.AsObservable(); }
    Observable<Unit> LoopPointReached() const { return _loopPointReached.AsObservable(); }
    Observable<int64_t> FrameReady() const { return _frameReady.AsObservable(); }

protected:
    void Update() override;
    void OnDisable() override { Stop(); }

private:
    enum class State : uint8_t { Idle, Preparing, Prepared, Playing, Paused };

    static void CheckTrack(int track);
    // False when a handler took control of the player, or destroyed it.
    bool CompletePreparation();
    void StartPlayback();
    // Shows the picture of the current time; false when a handler took control.
    bool ShowCurrentFrame();
    int64_t FrameAt(double time) const;
    double Length() const { return _clip ? _clip->LengthSeconds() : 0.0; }
    void Control() { ++_controlVersion; }

    std::shared_ptr<const VideoClip> _clip;
    std::shared_ptr<RenderTexture> _targetTexture;
    State _state = State::Idle;
    int64_t _prepareAskedInFrame = 0;
    bool _playWhenPrepared = false;
    double _time = 0.0;
    int64_t _frame = -1;
    // Changes with every call that moves the player, so code reporting an event knows whether
    // the handler took over.
    uint64_t _controlVersion = 0;
    std::vector<float> _volumes = std::vector<float>(MaxAudioTracks, 1.0f);
    std::vector<std::unique_ptr<AudioVoice>> _voices;
    Subject<Unit> _prepareCompleted;
    Subject<Unit> _loopPointReached;
    Subject<int64_t> _frameReady;
};

} // namespace engine
