/*
 * Turns static sound calls into playback on the single manager's pool of sources, and drops them
 * while no manager exists. Both the master path and the clip path take the first source that is
 * not playing, or add one to the manager's node when all are busy, so the pool grows but never
 * shrinks. A state keeps its code after its sound ends, so the code counts only together with what
 * the source is doing.
 */
#include "sound/SeManager.h"

#include "sound/ISoundVolumes.h"
#include "sound/ManagerSlot.h"

#include "masterdata/MasterManager.h"

#include "framework/IInterfaceSounds.h"

#include "engine/core/Node.h"

#include <algorithm>
#include <utility>

namespace ostrel {
namespace {

// The framework's taps, played by the manager while it exists.
class ManagerSounds final : public IInterfaceSounds {
public:
    void PlayOk1Effect() override { SeManager::PlayOk1Effect(); }
    void PlayOk2Effect() override { SeManager::PlayOk2Effect(); }
    void PlayBackEffect() override { SeManager::PlayBackEffect(); }
};

} // namespace

// The clip is looked up before anything changes, so a map without it leaves the state's code and
// source as they were.
void SeManager::PlayState::Play(const MasterSe& row, const IAssetMap& assetMap)
{
    auto clip = assetMap.GetAsset<engine::AudioClip>(ResourcesPath(row.AssetPath()));
    if (!clip)
        return;
    _assetCode = row.AssetCode();
    _audioSource->SetClip(std::move(clip));
    _audioSource->SetLooping(row.IsLoop());
    _audioSource->SetVolume(SeVolume());
    _audioSource->Play();
}

void SeManager::PlayState::Play(std::shared_ptr<const engine::AudioClip> clip)
{
    // A code left from an earlier sound would keep that master sound from playing while this
    // unrelated clip sounds.
    _assetCode.reset();
    _audioSource->SetClip(std::move(clip));
    // Set explicitly because a reused source keeps the looping flag of the last master sound it
    // played.
    _audioSource->SetLooping(false);
    _audioSource->SetVolume(SeVolume());
    _audioSource->Play();
}

SeManager::SeManager(std::shared_ptr<const engine::AudioClip> ok1Audio,
    std::shared_ptr<const engine::AudioClip> ok2Audio, std::shared_ptr<const engine::AudioClip> cancelAudio)
    : _ok1Audio(std::move(ok1Audio)), _ok2Audio(std::move(ok2Audio)), _cancelAudio(std::move(cancelAudio))
{
}

SeManager::~SeManager()
{
    // Both stay null until Adopt, so a manager destroyed before that has nothing to release.
    if (_loader && _prefab)
        _loader->Release(_prefab);
}

ManagerSlot<SeManager>& SeManager::Slot()
{
    static ManagerSlot<SeManager> slot;
    return slot;
}

SeManager* SeManager::Instance()
{
    return Slot().Get();
}

engine::Task<void> SeManager::InitializeAsync()
{
    co_await InitializeAsync(ApplicationResourceLoader());
}

engine::Task<void> SeManager::InitializeAsync(std::shared_ptr<IResourceLoader> loader)
{
    // Read before the wait, because afterwards a manager just made and one that was already there
    // look the same. Calls that overlap during loading can each see none and each install a
    // forwarder, which is harmless since the forwarder holds no state.
    bool existed = Instance() != nullptr;
    co_await Slot().InitializeAsync(std::move(loader));
    if (!existed && Instance())
        IInterfaceSounds::Install(std::make_shared<ManagerSounds>());
}

void SeManager::Adopt(std::shared_ptr<IResourceLoader> loader, std::shared_ptr<engine::GameObjectTemplate> prefab)
{
    _loader = std::move(loader);
    _prefab = std::move(prefab);
}

float SeManager::SeVolume()
{
    return ISoundVolumes::Current().SeVolume().value_or(1.0f);
}

std::string SeManager::ResourcesPath(const std::optional<std::string>& assetPath)
{
    return "Se/" + assetPath.value_or("");
}

void SeManager::Play(const std::string& assetCode, const IAssetMap& assetMap)
{
    if (SeManager* manager = Instance())
        manager->PlayMaster(assetCode, assetMap);
}

void SeManager::Play(std::shared_ptr<const engine::AudioClip> clip)
{
    if (SeManager* manager = Instance())
        manager->PlayClip(std::move(clip));
}

void SeManager::PlayOk1Effect()
{
    // The clip pointer is copied, not moved, so the manager still holds it for the next tap.
    if (SeManager* manager = Instance())
        manager->PlayClip(manager->_ok1Audio);
}

void SeManager::PlayOk2Effect()
{
    if (SeManager* manager = Instance())
        manager->PlayClip(manager->_ok2Audio);
}

void SeManager::PlayBackEffect()
{
    if (SeManager* manager = Instance())
        manager->PlayClip(manager->_cancelAudio);
}

void SeManager::StopLoopSe(const std::string& assetCode)
{
    SeManager* manager = Instance();
    if (!manager)
        return;
    // A state's code may belong to a sound that has ended, and a one-shot sound may carry the same
    // code, so the source must also be looping. The states are const here, but the sources behind
    // their pointers are not, which is why they can be stopped.
    for (const PlayState& state : manager->_playStates)
        if (state.AssetCode() == assetCode && state.AudioSource().IsLooping())
            state.AudioSource().Stop();
}

void SeManager::StopAll()
{
    SeManager* manager = Instance();
    if (!manager)
        return;
    for (const PlayState& state : manager->_playStates)
        state.AudioSource().Stop();
}

void SeManager::PlayMaster(const std::string& assetCode, const IAssetMap& assetMap)
{
    // Rows without a code must not answer to an empty one.
    if (assetCode.empty())
        return;
    const auto& database = MasterManager::Instance().Database();
    const MasterSe* row = nullptr;
    // A failed lookup leaves here, so the row is dereferenced below only after it was found.
    if (!database || !database->MasterSeTable().TryFindByAssetCode(TextKey(assetCode), row))
        return;
    // After "hit" has played to its end, its state still holds "hit" but the source is silent, so
    // a new request passes. While it sounds, the request is dropped rather than restarted.
    bool sounding = std::any_of(_playStates.begin(), _playStates.end(),
        [&](const PlayState& state) { return state.AssetCode() == assetCode && state.AudioSource().IsPlaying(); });
    if (sounding)
        return;
    if (PlayState* idle = IdleState()) {
        idle->Play(*row, assetMap);
        return;
    }
    PlayState state = NewState();
    // If the map lacks the clip, the new source still joins the pool and serves a later request.
    state.Play(*row, assetMap);
    _playStates.push_back(std::move(state));
}

void SeManager::PlayClip(std::shared_ptr<const engine::AudioClip> clip)
{
    if (PlayState* idle = IdleState()) {
        idle->Play(std::move(clip));
        return;
    }
    PlayState state = NewState();
    state.Play(std::move(clip));
    _playStates.push_back(std::move(state));
}

// The pointer refers into the vector, so use it before the next push_back, which may move the
// states.
SeManager::PlayState* SeManager::IdleState()
{
    for (PlayState& state : _playStates)
        if (!state.AudioSource().IsPlaying())
            return &state;
    return nullptr;
}

// The state holds only the source's address, so growing the vector moves states without disturbing
// sources that are playing.
SeManager::PlayState SeManager::NewState()
{
    return PlayState(GetNode().AddComponent<engine::AudioSource>());
}

} // namespace ostrel
