#pragma once

#include "masterdata/records/MasterBgm.h"

#include "framework/DeferredAssetLoader.h"
#include "framework/IResourceLoader.h"

#include "engine/assets/AudioClip.h"
#include "engine/async/Task.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/scene/GameObjectTemplate.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <queue>
#include <string>
#include <string_view>

namespace ostrel {

template <class T> class ManagerSlot;

// The one background-music player, addressed by the asset codes of MasterBgm rows. A change
// fades the current music out, loads the new music's clips and starts them, one change at a
// time, in the order asked. A music is an optional intro followed by a loop that begins on the
// DSP clock exactly where the intro ends. Its volume is the player's music rate under a ceiling
// of 0.4.
//
// Fades write the volume on the frame loop's update timing, each step at its own time from the
// fade's start. A fade-in works on the music as a whole: with an intro, the loop's volume
// follows the same ramp, so the loop continues it from wherever the intro left it (at the music
// volume once the ramp is over). A fade-out takes the scheduled loop down with the intro, and
// any later fade or stop ends an earlier fade-in, so two ramps never write one source.
class BgmManager final : public engine::Component {
public:
    static constexpr std::string_view PrefabPath = "Prefab/BgmManager";
    static constexpr float VolumeLimit = 0.4f;
    static constexpr int SwitchFadeoutMilliSec = 500;

    // Built by the template with its two sources, on the manager's own node.
    BgmManager(engine::AudioSource& introAudioSource, engine::AudioSource& loopAudioSource);
    ~BgmManager() override;

    // Null until InitializeAsync has made it.
    static BgmManager* Instance();
    // Makes the manager from its template once, through the started application's loader, then
    // sets its rate from the stored music volume.
    static engine::Task<void> InitializeAsync();
    static engine::Task<void> InitializeAsync(std::shared_ptr<IResourceLoader> loader);

    // "Bgm/" followed by the clip's asset path.
    static std::string BgmPath(const std::optional<std::string>& assetPath);

    // The Id of the music last started; 0 when none.
    int32_t PlayingBgmId() const { return _playingBgmId; }
    float CurrentVolumeRate() const { return _volume / VolumeLimit; }
    // Clamped to 0..1 and scaled into the ceiling; applied to both sources at once.
    void SetCurrentVolumeRate(float rate);

    // Queues a change to the music with that asset code; a code without a row does nothing.
    void Switch(const std::string& bgmName);
    // Fades out the audible music over the time and stops it. Not queued.
    engine::Task<void> FadeoutBgm(int durationMilliSec);
    void Pause();
    // Continues the loop, or the intro with the loop scheduled again for the intro's end.
    void Resume();
    void Stop();
    // From Pause until Resume or Stop (a change of music stops the old one).
    bool IsPaused() const { return _isPaused; }

    engine::AudioSource& IntroAudioSource() const { return _introAudioSource; }
    engine::AudioSource& LoopAudioSource() const { return _loopAudioSource; }

private:
    friend class ManagerSlot<BgmManager>;
    using Change = std::function<engine::Task<void>()>;

    static ManagerSlot<BgmManager>& Slot();
    void Adopt(std::shared_ptr<IResourceLoader> loader, std::shared_ptr<engine::GameObjectTemplate> prefab);

    void ExecuteTaskLater(Change change);
    engine::Task<void> ExecuteTaskInternal(Change change);
    engine::Task<void> SwitchAsync(MasterBgm row);
    engine::Task<std::shared_ptr<const engine::AudioClip>> LoadClipAsync(
        DeferredAssetLoader<engine::AudioClip>& slot, const std::optional<std::string>& assetPath);
    engine::Task<void> StopAsync(engine::AudioSource& source, int durationMilliSec);
    // Starts the clip at the DSP time and ramps the source (and the follower) up to the music
    // volume over the duration.
    engine::Task<void> PlayAsync(engine::AudioSource& source, std::shared_ptr<const engine::AudioClip> clip,
        double scheduleTime, int durationMilliSec, engine::AudioSource* follower = nullptr);
    void PlayLoopOnly(std::shared_ptr<const engine::AudioClip> loopClip, int fadeinMs);
    void PlayWithIntro(std::shared_ptr<const engine::AudioClip> introClip,
        std::shared_ptr<const engine::AudioClip> loopClip, int fadeinMs);
    double DspTime() const;

    engine::AudioSource& _introAudioSource;
    engine::AudioSource& _loopAudioSource;
    std::shared_ptr<IResourceLoader> _loader;
    // Held for the life of the manager, as the template stays loaded.
    std::shared_ptr<engine::GameObjectTemplate> _prefab;
    std::unique_ptr<DeferredAssetLoader<engine::AudioClip>> _introAssetLoader;
    std::unique_ptr<DeferredAssetLoader<engine::AudioClip>> _loopAssetLoader;
    int32_t _playingBgmId = 0;
    bool _isPausingIntro = false;
    bool _isPaused = false;
    bool _frozen = false;
    std::queue<Change> _pendingTasks;
    float _volume = VolumeLimit;
    // Counts fades and stops; a fade-in that sees it move on stops writing.
    uint64_t _fadeGeneration = 0;
};

} // namespace ostrel
