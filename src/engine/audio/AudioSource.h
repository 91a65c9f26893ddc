#pragma once

#include "engine/assets/AudioClip.h"
#include "engine/audio/AudioVoice.h"
#include "engine/core/Component.h"

#include <cstdint>
#include <memory>

namespace engine {

// A sound player on a node, mixed by its loop's AudioMixer. Disabling it stops it, and a
// disabled one does not start.
class AudioSource final : public Component {
public:
    AudioSource();

    const std::shared_ptr<const AudioClip>& Clip() const { return _voice.Clip(); }
    // Stops what plays.
    void SetClip(std::shared_ptr<const AudioClip> clip) { _voice.SetClip(std::move(clip)); }
    float Volume() const { return _voice.Volume(); }
    // Clamped to 0..1.
    void SetVolume(float volume) { _voice.SetVolume(volume); }
    // Named apart from Component::Loop, the frame loop.
    bool IsLooping() const { return _voice.Loop(); }
    void SetLooping(bool loop) { _voice.SetLoop(loop); }

    // From Play or PlayAt until it stops or its clip ends; false while paused.
    bool IsPlaying() const { return _voice.IsPlaying(); }
    // The playback position in the clip, in seconds and in clip frames.
    float Time() const;
    int64_t TimeSamples() const { return _voice.PositionFrames(); }

    // From the clip's start, with the next frame the mixer renders.
    void Play();
    // From the clip's start at that DSP time (seconds, AudioMixer::DspTime); a time already
    // past starts with the next frame rendered.
    void PlayAt(double dspTime);
    void Stop() { _voice.Stop(); }
    void Pause() { _voice.Pause(); }
    void UnPause() { _voice.UnPause(); }

protected:
    void OnDisable() override { _voice.Stop(); }

private:
    AudioVoice _voice;
};

} // namespace engine
