/*
 * Registers a builder for each sound manager under the path its slot loads. Each builder adds the
 * manager component last, because its constructor takes the sources or clips made before it.
 */
#include "sound/SoundAssets.h"

#include "sound/BgmManager.h"
#include "sound/SeManager.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Node.h"
#include "engine/scene/TemplateRegistry.h"

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace ostrel {

void SoundAssets::Register(engine::TemplateRegistry& templates)
{
    templates.Register(std::string(BgmManager::PrefabPath), BuildBgmManager);
    templates.Register(std::string(SeManager::PrefabPath), BuildSeManager);
}

void SoundAssets::BuildBgmManager(engine::Node& root)
{
    auto& intro = root.AddComponent<engine::AudioSource>();
    auto& loop = root.AddComponent<engine::AudioSource>();
    // Only this source repeats; the intro must end for the loop to take over.
    loop.SetLooping(true);
    root.AddComponent<BgmManager>(intro, loop);
}

void SoundAssets::BuildSeManager(engine::Node& root)
{
    // Made once: every instance of the template shares the clips.
    static const auto ok1 = Tone(1318.5f, 70);
    static const auto ok2 = Tone(1046.5f, 70);
    static const auto cancel = Tone(659.3f, 90);
    root.AddComponent<SeManager>(ok1, ok2, cancel);
}

std::shared_ptr<const engine::AudioClip> SoundAssets::Tone(float hertz, int milliseconds)
{
    constexpr int Rate = 48000;
    // The product is an int, so the length must lie between 0 and 44739 ms. A 70 ms tone gives
    // 3360 frames.
    const int frames = Rate * milliseconds / 1000;
    std::vector<float> samples(static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i) {
        // The squared fade drops quickly: halfway, at frame 1680 of 3360, fade is 0.5 and the peak
        // falls from 0.5 to 0.125.
        float fade = 1.0f - float(i) / float(frames);
        samples[size_t(i)] = 0.5f * fade * fade * std::sin(2.0f * std::numbers::pi_v<float> * hertz * float(i) / Rate);
    }
    return std::make_shared<const engine::AudioClip>(Rate, 1, std::move(samples));
}

} // namespace ostrel
