#pragma once

#include "engine/assets/AudioClip.h"

#include <cstdint>
#include <memory>

namespace engine {

class AudioMixer;

// The playback state of one sound: its clip, where in it, how loud, and when it starts on the
// DSP clock. The mixer it is attached to reads it block by block; AudioSource is the scene's
// handle to one. Main thread only.
class AudioVoice {
public:
    enum class State : uint8_t { Stopped, Scheduled, Playing, Paused };

    // A volume change glides over this many output frames, so that steps do not click.
    static constexpr int RampFrames = 256;

    AudioVoice() = default;
    ~AudioVoice();
    AudioVoice(const AudioVoice&) = delete;
    AudioVoice& operator=(const AudioVoice&) = delete;

    // Null once detached, or when its mixer has gone.
    AudioMixer* Mixer() const { return _mixer; }

    const std::shared_ptr<const AudioClip>& Clip() const { return _clip; }
    // Stops what plays.
    void SetClip(std::shared_ptr<const AudioClip> clip);
    float Volume() const { return _volume; }
    // Clamped to 0..1.
    void SetVolume(float volume);
    bool Loop() const { return _loop; }
    void SetLoop(bool loop) { _loop = loop; }

    State GetState() const { return _state; }
    // Scheduled or sounding; a paused voice is not playing.
    bool IsPlaying() const { return _state == State::Scheduled || _state == State::Playing; }
    // Clip frames from the clip's start (within the clip when it loops).
    int64_t PositionFrames() const { return int64_t(_phase >> 32); }

    // Plays the clip from its start at that DSP frame; a frame already rendered means the next
    // one. Nothing without a clip.
    void PlayAt(int64_t dspFrame);
    void Stop();
    // A paused voice keeps its place, and a scheduled one its start, until UnPause.
    void Pause();
    void UnPause();

    // Adds the voice's next `frames` frames, which begin at DSP frame `blockStart`, to the
    // interleaved stereo block, resampling the clip to the output rate.
    void MixInto(float* stereo, int64_t blockStart, int frames, int outputRate);

private:
    friend class AudioMixer;

    void MixRun(float* stereo, int frames, uint64_t step);
    void MixFrames(float* stereo, int frames, uint64_t step, float gain, float gainStep);

    AudioMixer* _mixer = nullptr;
    std::shared_ptr<const AudioClip> _clip;
    float _volume = 1.0f;
    // The gain applied now, gliding to _volume while _rampLeft frames remain.
    float _gain = 1.0f;
    int _rampLeft = 0;
    bool _loop = false;
    State _state = State::Stopped;
    State _pausedFrom = State::Stopped;
    int64_t _startFrame = 0;
    // Position in the clip in frames, 32.32 fixed point, so that resampling keeps its fraction.
    uint64_t _phase = 0;
};

} // namespace engine
