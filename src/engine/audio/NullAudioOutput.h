#pragma once

#include "engine/audio/AudioOutput.h"

#include <optional>
#include <vector>

namespace engine {

// No device: the DSP clock follows the loop's unscaled time, from the frame before the first
// it renders. With capture on, everything written is kept, so a test reads the mix as numbers
// (frame i of Captured() is DSP frame i when the output was there from the start).
class NullAudioOutput final : public AudioOutput {
public:
    explicit NullAudioOutput(int sampleRate = 48000, bool capture = false);

    int SampleRate() const override { return _sampleRate; }
    int64_t FramesWanted(const Time& time) override;
    void Write(std::span<const float> frames) override;

    // Interleaved stereo.
    const std::vector<float>& Captured() const { return _captured; }
    int64_t CapturedFrames() const { return int64_t(_captured.size()) / 2; }

private:
    int _sampleRate;
    bool _capture;
    std::optional<double> _origin;
    int64_t _written = 0;
    std::vector<float> _captured;
};

} // namespace engine
