#pragma once

#include "engine/assets/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/NullAudioOutput.h"
#include "engine/core/FrameLoop.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace engine::testing {

inline constexpr float kFrame = 1.0f / 60.0f;
inline constexpr int kRate = 48000;

// A loop on virtual time whose mix is captured from DSP frame 0.
struct AudioWorld {
    FrameLoop loop;
    std::shared_ptr<NullAudioOutput> output = std::make_shared<NullAudioOutput>(kRate, true);
    AudioMixer& mixer = loop.Service<AudioMixer>();

    AudioWorld() { mixer.SetOutput(output); }

    void Frame(float dt = kFrame) { loop.RunFrame(dt); }
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
            Frame();
    }
    float Left(int64_t frame) const { return output->Captured().at(size_t(2 * frame)); }
    float Right(int64_t frame) const { return output->Captured().at(size_t(2 * frame + 1)); }
};

// Mono samples 1, 2, 3, ... scaled by 1/1024, so that each frame of the mix names the clip
// frame it came from.
inline std::shared_ptr<const AudioClip> Numbered(int64_t frames, int frequency = kRate)
{
    std::vector<float> samples(static_cast<size_t>(frames));
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = float(i + 1) / 1024.0f;
    return std::make_shared<const AudioClip>(frequency, 1, std::move(samples));
}

inline std::shared_ptr<const AudioClip> Constant(float value, int64_t frames, int channels = 1)
{
    return std::make_shared<const AudioClip>(kRate, channels, std::vector<float>(size_t(frames * channels), value));
}

} // namespace engine::testing
