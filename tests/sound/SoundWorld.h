#pragma once

#include "sound/BgmManager.h"
#include "sound/ISoundVolumes.h"
#include "sound/SeManager.h"
#include "sound/SoundAssets.h"

#include "masterdata/MasterManager.h"
#include "masterdata/database/DatabaseBuilder.h"

#include "framework/AddressableResourceLoader.h"
#include "framework/IInterfaceSounds.h"

#include "engine/assets/AssetSystem.h"
#include "engine/assets/AudioClip.h"
#include "engine/assets/MemoryAssetProvider.h"
#include "engine/assets/TextAsset.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/NullAudioOutput.h"
#include "engine/core/FrameLoop.h"
#include "engine/scene/TemplateRegistry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ostrel::testing {

inline constexpr float kFrame = 1.0f / 60.0f;
inline constexpr int kRate = 48000;
inline constexpr int64_t kFrameSamples = kRate / 60;

// Stored volumes the test sets.
class StoredVolumes final : public ISoundVolumes {
public:
    float BgmVolume() const override { return bgm; }
    std::optional<float> SeVolume() const override { return se; }

    float bgm = 1.0f;
    std::optional<float> se;
};

// A frame loop on virtual time whose mix is captured from DSP frame 0, with the sound
// templates, clips in memory, and master rows loaded into MasterManager::Instance().
class SoundWorld {
public:
    SoundWorld()
    {
        mixer.SetOutput(output);
        assets.AddProvider(templates);
        assets.AddProvider(memory);
        SoundAssets::Register(*templates);
        _previousVolumes = ISoundVolumes::Install(volumes);
        _previousSounds = IInterfaceSounds::Install(nullptr);
    }
    ~SoundWorld()
    {
        IInterfaceSounds::Install(_previousSounds);
        ISoundVolumes::Install(_previousVolumes);
    }
    SoundWorld(const SoundWorld&) = delete;
    SoundWorld& operator=(const SoundWorld&) = delete;

    void Frame() { loop.RunFrame(kFrame); }
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
            Frame();
    }
    void Seconds(double seconds) { Frames(int(std::lround(seconds * 60))); }
    // Runs frames until the task has ended and returns it for GetResult.
    template <class Task> Task& Finish(Task& task, int limit = 600)
    {
        for (int i = 0; i < limit && !task.IsCompleted(); ++i)
            Frame();
        EXPECT_TRUE(task.IsCompleted());
        return task;
    }

    void LoadMaster(const std::vector<MasterBgm>& bgm, const std::vector<MasterSe>& se)
    {
        DatabaseBuilder builder;
        builder.Append(bgm).Append(se);
        // A new version each time: the asset system keeps a loaded file cached.
        std::string version = "sound" + std::to_string(++_masterLoads);
        memory->Add("Master/MasterData_" + version, engine::TextAsset(builder.Build()));
        MasterManager::Instance().SetResourceLoader(loader);
        auto load = MasterManager::Instance().LoadAsync(version);
        Finish(load).GetResult();
    }

    // A stereo clip whose right channel is `signature` times its left (1), so that the ratio
    // of the two channels in the mix names the clip whatever the volume.
    std::shared_ptr<engine::AudioClip> AddClip(const std::string& address, float signature, double seconds)
    {
        auto frames = size_t(std::lround(seconds * kRate));
        std::vector<float> samples(frames * 2);
        for (size_t i = 0; i < frames; ++i) {
            samples[2 * i] = 1.0f;
            samples[2 * i + 1] = signature;
        }
        return memory->Add(address, engine::AudioClip(kRate, 2, std::move(samples)));
    }

    // Musics of every shape, by code: with and without an intro, intros shorter and longer
    // than their fade-in, and one whose clip is missing.
    void AddSampleMusic()
    {
        AddClip("Bgm/title_intro", 0.1f, 0.3);
        AddClip("Bgm/title_loop", 0.2f, 1.0);
        AddClip("Bgm/story_loop", 0.5f, 2.0);
        AddClip("Bgm/event_intro", 0.6f, 0.5);
        AddClip("Bgm/event_loop", 0.7f, 1.0);
        AddClip("Bgm/opening_intro", 0.8f, 3.0);
        AddClip("Bgm/opening_loop", 0.9f, 1.0);
        LoadMaster(
            {
                MasterBgm(1, "title", "title_intro", "title_loop", 0),
                MasterBgm(2, "story", "", "story_loop", 1000),
                MasterBgm(3, "broken", std::nullopt, "missing", 0),
                MasterBgm(4, "event", "event_intro", "event_loop", 2000),
                MasterBgm(5, "opening", "opening_intro", "opening_loop", 500),
            },
            {});
    }

    BgmManager& Bgm()
    {
        auto initialize = BgmManager::InitializeAsync(loader);
        Finish(initialize).GetResult();
        return *BgmManager::Instance();
    }
    SeManager& Se()
    {
        auto initialize = SeManager::InitializeAsync(loader);
        Finish(initialize).GetResult();
        return *SeManager::Instance();
    }

    int64_t Dsp() const { return mixer.DspFrames(); }
    float Level(int64_t frame) const { return output->Captured().at(size_t(2 * frame)); }
    // Right over left: the signature of the clip sounding, or 0 in silence.
    float Signature(int64_t frame) const
    {
        float left = Level(frame);
        return left == 0.0f ? 0.0f : output->Captured().at(size_t(2 * frame + 1)) / left;
    }
    // The first frame from `from` on where the predicate holds, or -1.
    int64_t FirstFrom(int64_t from, const std::function<bool(int64_t)>& holds) const
    {
        for (int64_t frame = from; frame < output->CapturedFrames(); ++frame)
            if (holds(frame))
                return frame;
        return -1;
    }

    MasterManager::ScopedInstance master;
    engine::FrameLoop loop;
    std::shared_ptr<engine::NullAudioOutput> output = std::make_shared<engine::NullAudioOutput>(kRate, true);
    engine::AudioMixer& mixer = loop.Service<engine::AudioMixer>();
    engine::AssetSystem& assets = loop.Service<engine::AssetSystem>();
    std::shared_ptr<engine::TemplateRegistry> templates = std::make_shared<engine::TemplateRegistry>();
    std::shared_ptr<engine::MemoryAssetProvider> memory = std::make_shared<engine::MemoryAssetProvider>();
    std::shared_ptr<AddressableResourceLoader> loader = std::make_shared<AddressableResourceLoader>(assets);
    std::shared_ptr<StoredVolumes> volumes = std::make_shared<StoredVolumes>();

private:
    std::shared_ptr<ISoundVolumes> _previousVolumes;
    std::shared_ptr<IInterfaceSounds> _previousSounds;
    int _masterLoads = 0;
};

// Near, for volumes that went through a float ramp.
inline bool Near(float a, float b)
{
    return std::abs(a - b) < 1e-5f;
}

} // namespace ostrel::testing
