// One 60 fps frame of sound at 48 kHz: 32 stereo sources mixed with their volumes gliding,
// against copying the same samples with memcpy, the floor for touching them at all.
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioVoice.h"
#include "engine/core/FrameLoop.h"

#include "common/RatioReporter.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr int Sources = 32;
constexpr int Rate = 48000;
constexpr int FrameLength = Rate / 60;
// One second each: together larger than the caches, as music and voices are.
constexpr int ClipFrames = Rate;

std::vector<std::shared_ptr<const engine::AudioClip>> Clips()
{
    std::vector<std::shared_ptr<const engine::AudioClip>> clips;
    for (int source = 0; source < Sources; ++source) {
        std::vector<float> samples(size_t(ClipFrames) * 2);
        for (size_t i = 0; i < samples.size(); ++i)
            samples[i] = float((i * 7 + size_t(source)) % 200) / 100.0f - 1.0f;
        clips.push_back(std::make_shared<const engine::AudioClip>(Rate, 2, std::move(samples)));
    }
    return clips;
}

void MixThirtyTwoStereoSourcesWithRamps(benchmark::State& state)
{
    engine::FrameLoop loop;
    engine::AudioMixer& mixer = loop.Service<engine::AudioMixer>();
    auto clips = Clips();
    std::vector<std::unique_ptr<engine::AudioVoice>> voices;
    for (const auto& clip : clips) {
        auto voice = std::make_unique<engine::AudioVoice>();
        voice->SetClip(clip);
        voice->SetLoop(true);
        mixer.Attach(*voice);
        voice->PlayAt(0);
        voices.push_back(std::move(voice));
    }
    std::vector<float> out(size_t(FrameLength) * 2);
    bool louder = false;
    for (auto _ : state) {
        // Every source changes volume every frame, so each block starts with a ramp.
        louder = !louder;
        for (auto& voice : voices)
            voice->SetVolume(louder ? 0.9f : 0.5f);
        mixer.Render(out);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * Sources * FrameLength * 2 * int64_t(sizeof(float)));
}
BENCHMARK(MixThirtyTwoStereoSourcesWithRamps)->Unit(benchmark::kMicrosecond);

void MemcpySameSamples(benchmark::State& state)
{
    auto clips = Clips();
    std::vector<float> out(size_t(FrameLength) * 2);
    size_t position = 0;
    for (auto _ : state) {
        for (const auto& clip : clips)
            std::memcpy(out.data(), clip->Samples().data() + position * 2, out.size() * sizeof(float));
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
        position = (position + FrameLength) % ClipFrames; // a whole number of frames per clip
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * Sources * FrameLength * 2 * int64_t(sizeof(float)));
}
BENCHMARK(MemcpySameSamples)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    return bench::RunAndCompare(argc, argv, [](const bench::RatioReporter& reporter) {
        reporter.PrintCost("mixing a frame of 32 sources", "MixThirtyTwoStereoSourcesWithRamps", "MemcpySameSamples");
    });
}
