#pragma once

#include "engine/assets/Asset.h"

#include <cstdint>
#include <span>
#include <vector>

namespace engine {

// A sound: its format and length, and the encoded file it came from. The mixer decodes.
class AudioClip final : public Asset {
public:
    static constexpr AssetKind StaticKind = AssetKind::Audio;
    enum class Encoding : uint8_t { None, Wav, Ogg };

    AudioClip() = default;
    AudioClip(int frequency, int channels, int64_t sampleFrames);

    // Read the format from the file's headers. Throw std::runtime_error on a malformed file.
    static AudioClip FromWav(std::vector<uint8_t> encoded);
    static AudioClip FromOgg(std::vector<uint8_t> encoded);

    AssetKind Kind() const override { return StaticKind; }
    int Frequency() const { return _frequency; }
    int Channels() const { return _channels; }
    int64_t SampleFrames() const { return _sampleFrames; }
    double LengthSeconds() const { return _frequency > 0 ? double(_sampleFrames) / _frequency : 0.0; }
    Encoding GetEncoding() const { return _encoding; }
    std::span<const uint8_t> Encoded() const { return _encoded; }

private:
    int _frequency = 0;
    int _channels = 0;
    int64_t _sampleFrames = 0;
    Encoding _encoding = Encoding::None;
    std::vector<uint8_t> _encoded;
};

} // namespace engine
