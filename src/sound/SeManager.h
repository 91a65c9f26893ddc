#pragma once

#include "masterdata/records/MasterSe.h"

#include "framework/IAssetMap.h"
#include "framework/IResourceLoader.h"

#include "engine/assets/AudioClip.h"
#include "engine/async/Task.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/scene/GameObjectTemplate.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ostrel {

template <class T> class ManagerSlot;

// The one sound-effect player: the three interface sounds and the sounds of MasterSe rows,
// taken from the caller's asset map. Sounds play at once on a pool of sources that grows when
// every source is busy; a master sound never overlaps itself; looping sounds play until stopped
// by code. Every sound takes the stored sound-effect volume read as it starts, 1 without save
// data.
//
// The operations are class-level and do nothing until InitializeAsync has made the manager, so
// a screen that appears before it (the first screen's retry dialog) stays silent instead of
// failing.
class SeManager final : public engine::Component {
public:
    static constexpr std::string_view PrefabPath = "Prefab/SeManager";

    // One source of the pool and the master code it last played.
    class PlayState {
    public:
        explicit PlayState(engine::AudioSource& audioSource) : _audioSource(&audioSource) { }

        const std::optional<std::string>& AssetCode() const { return _assetCode; }
        engine::AudioSource& AudioSource() const { return *_audioSource; }

        // The row's clip from the map ("Se/" + its AssetPath), looping as the row says; nothing
        // when the map does not hold it.
        void Play(const MasterSe& row, const IAssetMap& assetMap);
        // Once; the state no longer counts as playing any master code.
        void Play(std::shared_ptr<const engine::AudioClip> clip);

    private:
        std::optional<std::string> _assetCode;
        engine::AudioSource* _audioSource;
    };

    // Built by the template with its interface clips.
    SeManager(std::shared_ptr<const engine::AudioClip> ok1Audio, std::shared_ptr<const engine::AudioClip> ok2Audio,
        std::shared_ptr<const engine::AudioClip> cancelAudio);
    ~SeManager() override;

    // Null until InitializeAsync has made it.
    static SeManager* Instance();
    // Makes the manager from its template once, through the started application's loader, and
    // lets the framework's interface sounds reach it.
    static engine::Task<void> InitializeAsync();
    static engine::Task<void> InitializeAsync(std::shared_ptr<IResourceLoader> loader);

    // The stored sound-effect volume when there is save data, else 1.
    static float SeVolume();
    // "Se/" followed by the row's asset path.
    static std::string ResourcesPath(const std::optional<std::string>& assetPath);

    // The master sound with that code from the map; nothing for an empty or unknown code, or
    // while that code still sounds.
    static void Play(const std::string& assetCode, const IAssetMap& assetMap);
    static void Play(std::shared_ptr<const engine::AudioClip> clip);
    static void PlayOk1Effect();
    static void PlayOk2Effect();
    static void PlayBackEffect();
    // Stops the looping sounds of that code.
    static void StopLoopSe(const std::string& assetCode);
    static void StopAll();

    const std::vector<PlayState>& PlayStates() const { return _playStates; }

private:
    friend class ManagerSlot<SeManager>;

    static ManagerSlot<SeManager>& Slot();
    void Adopt(std::shared_ptr<IResourceLoader> loader, std::shared_ptr<engine::GameObjectTemplate> prefab);

    void PlayMaster(const std::string& assetCode, const IAssetMap& assetMap);
    void PlayClip(std::shared_ptr<const engine::AudioClip> clip);
    // The first idle state in list order, or null.
    PlayState* IdleState();
    PlayState NewState();

    std::shared_ptr<const engine::AudioClip> _ok1Audio;
    std::shared_ptr<const engine::AudioClip> _ok2Audio;
    std::shared_ptr<const engine::AudioClip> _cancelAudio;
    std::vector<PlayState> _playStates;
    std::shared_ptr<IResourceLoader> _loader;
    // Held for the life of the manager, as the template stays loaded.
    std::shared_ptr<engine::GameObjectTemplate> _prefab;
};

} // namespace ostrel
