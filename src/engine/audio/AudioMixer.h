#pragma once

#include "engine/audio/AudioOutput.h"
#include "engine/core/FrameLoop.h"

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace engine {

class AudioVoice;

// Per loop: owns the DSP clock and mixes every attached voice into stereo float frames. Once a
// frame, early (before Update, so that DspTime is current for the whole frame), it renders
// what the output asks for; the clock counts rendered frames. Starts are sample-exact: a voice
// scheduled for DSP frame N sounds from frame N of the mix.
class AudioMixer {
public:
    static constexpr int EarlyUpdateOrder = -500;
    static constexpr int Channels = 2;
    static constexpr int BlockFrames = 4096;

    explicit AudioMixer(FrameLoop& loop);
    ~AudioMixer();
    AudioMixer(const AudioMixer&) = delete;
    AudioMixer& operator=(const AudioMixer&) = delete;

    // The mixer of the current frame loop.
    static AudioMixer& Current();

    // A NullAudioOutput at 48 kHz until replaced. Once frames have been rendered, a new output
    // must keep the sample rate: the clock and scheduled starts count frames at that rate.
    void SetOutput(std::shared_ptr<AudioOutput> output);
    AudioOutput& Output() const { return *_output; }
    int SampleRate() const { return _sampleRate; }

    int64_t DspFrames() const { return _dspFrames; }
    double DspTime() const { return double(_dspFrames) / _sampleRate; }
    int64_t ToDspFrame(double dspTime) const;

    void Attach(AudioVoice& voice);
    void Detach(AudioVoice& voice);

    // Overwrites the interleaved stereo span with the next frames of the mix and advances the
    // clock by them.
    void Render(std::span<float> stereo);

private:
    void Pump();

    FrameLoop& _loop;
    FrameLoop::StepId _step;
    std::shared_ptr<AudioOutput> _output;
    int _sampleRate;
    int64_t _dspFrames = 0;
    std::vector<AudioVoice*> _voices;
    std::vector<float> _block;
};

} // namespace engine
