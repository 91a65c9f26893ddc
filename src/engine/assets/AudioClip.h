#pragma once

#include "engine/assets/Asset.h"

#include <cstdint>
#include <span>
#include <vector>

namespace engine {

// A sound as PCM: interleaved float samples (mono, or left and right), at the clip's own
// frequency. Files are decoded whole when they load.
class AudioClip final : public Asset {
public:
    static constexpr AssetKind StaticKind = AssetKind::Audio;
    static constexpr int MaxChannels = 2;
    static constexpr int MaxFrequency = 384000;
    // A file decoding to more is refused: about eleven minutes of 48 kHz stereo, 256 MiB.
    static constexpr int64_t MaxSamples = int64_t(1) << 26;

    // Silence of the given length.
    AudioClip(int frequency, int channels, int64_t sampleFrames);
    // The sample count must be a whole number of frames.
    AudioClip(int frequency, int channels, std::vector<float> samples);

    // Decode a whole WAV or Ogg Vorbis file. Throw std::runtime_error naming the fault for a
    // file of another format, a damaged one, more than two channels or more than MaxSamples.
    static AudioClip FromWav(std::span<const uint8_t> encoded);
    static AudioClip FromOgg(std::span<const uint8_t> encoded);

    AssetKind Kind() const override { return StaticKind; }
    int Frequency() const { return _frequency; }
    int Channels() const { return _channels; }
    int64_t SampleFrames() const { return int64_t(_samples.size()) / _channels; }
    double LengthSeconds() const { return double(SampleFrames()) / _frequency; }
    std::span<const float> Samples() const { return _samples; }

private:
    int _frequency;
    int _channels;
    std::vector<float> _samples;
};

} // namespace engine
