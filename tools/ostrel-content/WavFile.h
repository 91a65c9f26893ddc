#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace ostrel::content {

// Mono samples from -1 to 1 as a 16-bit PCM WAV file, written through libsndfile.
class WavFile {
public:
    static std::vector<uint8_t> Encode(std::span<const float> samples, int sampleRate);
};

} // namespace ostrel::content
