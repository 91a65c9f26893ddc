/*
 * Plays background music from two audio sources, an optional intro and a loop scheduled to begin
 * where the intro ends. Switch looks the music up and hands a change to a queue that runs one at a
 * time: fade out, load the clips, start playing. Adopt must have supplied the loader before a
 * change runs. Both fades share _fadeGeneration, which ends a fade-in once something newer starts,
 * and the coroutines hold an ObjectPtr to notice that the manager went away during an await.
 */
#include "sound/BgmManager.h"

#include "sound/ISoundVolumes.h"
#include "sound/ManagerSlot.h"

#include "masterdata/MasterManager.h"

#include "framework/TamberLogger.h"

#include "engine/async/FrameAwaitables.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/ObjectPtr.h"

#include <algorithm>
#include <exception>
#include <stdexcept>
#include <utility>

namespace ostrel {
namespace {

// Resumes on the update timing once `seconds` of game time have passed since `start`.
engine::FrameAwaiter UntilElapsed(engine::FrameLoop& loop, double start, double seconds)
{
    // The loop is captured by reference and must outlive the wait; the two times are copied.
    auto reached = [&loop, start, seconds] { return loop.GetTime().TimeSinceStart() - start >= seconds; };
    return engine::WaitUntil(loop, reached);
}

} // namespace

BgmManager::BgmManager(engine::AudioSource& introAudioSource, engine::AudioSource& loopAudioSource)
    : _introAudioSource(introAudioSource), _loopAudioSource(loopAudioSource)
{
}

BgmManager::~BgmManager()
{
    // The clip slots release their clips; the template goes back last.
    _introAssetLoader.reset();
    _loopAssetLoader.reset();
    if (_loader && _prefab)
        _loader->Release(_prefab);
}

ManagerSlot<BgmManager>& BgmManager::Slot()
{
    static ManagerSlot<BgmManager> slot;
    return slot;
}

BgmManager* BgmManager::Instance()
{
    return Slot().Get();
}

engine::Task<void> BgmManager::InitializeAsync()
{
    co_await InitializeAsync(ApplicationResourceLoader());
}

engine::Task<void> BgmManager::InitializeAsync(std::shared_ptr<IResourceLoader> loader)
{
    // Sampled before the await, because afterwards an instance may exist either way. Only a newly
    // created manager takes the stored volume; a repeated call leaves the current one alone.
    bool existed = Instance() != nullptr;
    co_await Slot().InitializeAsync(std::move(loader));
    if (!existed)
        if (BgmManager* manager = Instance())
            manager->SetCurrentVolumeRate(ISoundVolumes::Current().BgmVolume());
}

// Creates the two clip slots that SwitchAsync dereferences, so it has to come before the first
// change.
void BgmManager::Adopt(std::shared_ptr<IResourceLoader> loader, std::shared_ptr<engine::GameObjectTemplate> prefab)
{
    _loader = std::move(loader);
    _prefab = std::move(prefab);
    _introAssetLoader = std::make_unique<DeferredAssetLoader<engine::AudioClip>>(_loader);
    _loopAssetLoader = std::make_unique<DeferredAssetLoader<engine::AudioClip>>(_loader);
}

// "title" gives "Bgm/title"; no path gives just "Bgm/".
std::string BgmManager::BgmPath(const std::optional<std::string>& assetPath)
{
    return "Bgm/" + assetPath.value_or("");
}

void BgmManager::SetCurrentVolumeRate(float rate)
{
    // The rate is capped at 1 before scaling, so 1.5 gives the same volume as 1, and a negative
    // result becomes 0.
    _volume = std::max(0.0f, std::min(rate, 1.0f) * VolumeLimit);
    _introAudioSource.SetVolume(_volume);
    _loopAudioSource.SetVolume(_volume);
}

// An unknown name or a missing database leaves the current music playing.
void BgmManager::Switch(const std::string& bgmName)
{
    const auto& database = MasterManager::Instance().Database();
    const MasterBgm* row = nullptr;
    if (!database || !database->MasterBgmTable().TryFindByAssetCode(TextKey(bgmName), row))
        return;
    // The change may wait in the queue, so it keeps its own copy instead of a pointer into the
    // table.
    MasterBgm copy = *row;
    ExecuteTaskLater([this, copy] { return SwitchAsync(copy); });
}

engine::Task<void> BgmManager::FadeoutBgm(int durationMilliSec)
{
    co_await StopAsync(_introAudioSource.IsPlaying() ? _introAudioSource : _loopAudioSource, durationMilliSec);
}

void BgmManager::Pause()
{
    _isPaused = true;
    // Must be read before the sources are paused, since it decides which path Resume takes.
    _isPausingIntro = _introAudioSource.IsPlaying();
    _loopAudioSource.Pause();
    _introAudioSource.Pause();
}

void BgmManager::Resume()
{
    _isPaused = false;
    if (!_isPausingIntro) {
        _loopAudioSource.UnPause();
        return;
    }
    _introAudioSource.UnPause();
    // The loop's scheduled start was computed before the pause, so it is dropped and worked out
    // again from the intro's position.
    _loopAudioSource.Stop();
    const auto& intro = _introAudioSource.Clip();
    if (!intro)
        return;
    float introLength = float(intro->SampleFrames()) / float(intro->Frequency());
    // Start is now, minus what the intro has played, plus its length: at clock 100, 4 s into a 10
    // s intro, the loop begins at 106.
    _loopAudioSource.PlayAt(DspTime() - double(_introAudioSource.Time()) + double(introLength));
}

void BgmManager::Stop()
{
    _isPaused = false;
    // Forgetting the id lets the same music be started again.
    _playingBgmId = 0;
    // Makes a running fade-in end at its next check instead of raising the volume again.
    ++_fadeGeneration;
    _introAudioSource.Stop();
    _loopAudioSource.Stop();
    // A fade cut short leaves no lowered volume behind for the next music.
    _introAudioSource.SetVolume(_volume);
    _loopAudioSource.SetVolume(_volume);
}

void BgmManager::ExecuteTaskLater(Change change)
{
    // A change is already running, so this one waits its turn in arrival order.
    if (_frozen) {
        _pendingTasks.push(std::move(change));
        return;
    }
    ExecuteTaskInternal(std::move(change)).Forget();
}

// Runs the given change and then drains the queue, so that two changes do not overlap on the
// sources and clip slots.
engine::Task<void> BgmManager::ExecuteTaskInternal(Change change)
{
    engine::ObjectPtr<BgmManager> self(this);
    _frozen = true;
    while (true) {
        try {
            co_await change();
        } catch (...) {
            // A failed change is not the player's concern; the next one runs as usual.
            TamberLogger::LogError(std::current_exception());
        }
        // The manager can be destroyed while the change is awaited, so test this before touching a
        // member.
        if (!self)
            co_return;
        if (_pendingTasks.empty()) {
            // Cleared only once the queue is empty; the next change then starts a new runner.
            _frozen = false;
            co_return;
        }
        change = std::move(_pendingTasks.front());
        _pendingTasks.pop();
    }
}

engine::Task<void> BgmManager::SwitchAsync(MasterBgm row)
{
    engine::ObjectPtr<BgmManager> self(this);
    // The music asked for is already current, so it plays on without a restart.
    if (row.Id() == _playingBgmId)
        co_return;
    co_await StopAsync(_introAudioSource.IsPlaying() ? _introAudioSource : _loopAudioSource, SwitchFadeoutMilliSec);
    if (!self)
        co_return;
    // Must follow StopAsync, which ends in Stop and resets the id to 0.
    _playingBgmId = row.Id();
    std::shared_ptr<const engine::AudioClip> loopClip;
    std::shared_ptr<const engine::AudioClip> introClip;
    // A missing intro path and an empty one both mean loop only.
    bool withIntro = row.IntroAssetPath() && !row.IntroAssetPath()->empty();
    try {
        loopClip = co_await LoadClipAsync(*_loopAssetLoader, row.LoopAssetPath());
        if (self && withIntro)
            introClip = co_await LoadClipAsync(*_introAssetLoader, row.IntroAssetPath());
    } catch (...) {
        // Nothing plays, so nothing is playing: a later change to this music must not be taken
        // for "already playing".
        if (self && _playingBgmId == row.Id())
            _playingBgmId = 0;
        // Passed on so that ExecuteTaskInternal logs it and goes on with the queue.
        throw;
    }
    if (!self)
        co_return;
    if (withIntro)
        PlayWithIntro(std::move(introClip), std::move(loopClip), row.FadeinMs());
    else
        PlayLoopOnly(std::move(loopClip), row.FadeinMs());
}

engine::Task<std::shared_ptr<const engine::AudioClip>> BgmManager::LoadClipAsync(
    DeferredAssetLoader<engine::AudioClip>& slot, const std::optional<std::string>& assetPath)
{
    std::string path = BgmPath(assetPath);
    slot.RequireAsset(path, true);
    std::shared_ptr<const engine::AudioClip> clip = co_await slot.LoadRequiredAssetAsync();
    // Turns a null result into an exception, so callers can use the clip without a check;
    // PlayWithIntro dereferences it.
    if (!clip)
        throw std::runtime_error("no audio clip at \"" + path + "\"");
    co_return clip;
}

engine::Task<void> BgmManager::StopAsync(engine::AudioSource& source, int durationMilliSec)
{
    engine::ObjectPtr<BgmManager> self(this);
    engine::AudioSource& other = &source == &_introAudioSource ? _loopAudioSource : _introAudioSource;
    // Ends a running fade-in, which would otherwise write volumes against this fade-out.
    ++_fadeGeneration;
    // Each source fades from its present volume, so a fade-out that interrupts a fade-in does not
    // jump up first.
    const float prev = source.Volume();
    const float otherPrev = other.Volume();
    if (durationMilliSec > 0) {
        engine::FrameLoop& loop = Loop();
        const double start = loop.GetTime().TimeSinceStart();
        // About ten steps: 500 ms gives 50 ms each, with factors 1.0, 0.9, 0.8 and so on.
        const int stepMilliSec = durationMilliSec / 10;
        int step = 0;
        for (float i = 1.0f; i > 0.0f; i -= 0.1f) {
            source.SetVolume(i * prev);
            other.SetVolume(i * otherPrev);
            ++step;
            // Each deadline counts from the start of the fade, so one late frame does not delay
            // all later steps.
            co_await UntilElapsed(loop, start, step * stepMilliSec / 1000.0);
            if (!self)
                co_return;
        }
        source.SetVolume(0.0f);
        other.SetVolume(0.0f);
    }
    // Comes after the fade because it puts the volumes back; a duration of 0 or less gets here at
    // once.
    Stop();
}

// Starts the source at the given mixer time and, for a positive duration, raises its volume in
// steps; a follower gets the same volumes.
engine::Task<void> BgmManager::PlayAsync(engine::AudioSource& source, std::shared_ptr<const engine::AudioClip> clip,
    double scheduleTime, int durationMilliSec, engine::AudioSource* follower)
{
    engine::ObjectPtr<BgmManager> self(this);
    // Takes a new number, which ends an older fade-in; this one ends when the number moves on.
    const uint64_t generation = ++_fadeGeneration;
    source.SetClip(std::move(clip));
    source.PlayAt(scheduleTime);
    if (durationMilliSec <= 0)
        co_return;
    engine::FrameLoop& loop = Loop();
    const double start = loop.GetTime().TimeSinceStart();
    // About fifty steps: 1000 ms gives 20 ms each, and the first pass sets the volume to 0.
    const int stepMilliSec = durationMilliSec / 50;
    int step = 0;
    for (float i = 0.0f; i < 1.0f; i += 0.02f) {
        // The music volume is read at every step, so that a change during the fade holds.
        source.SetVolume(i * _volume);
        if (follower)
            follower->SetVolume(i * _volume);
        ++step;
        co_await UntilElapsed(loop, start, step * stepMilliSec / 1000.0);
        if (!self || generation != _fadeGeneration)
            co_return;
    }
    // The last factor in the loop is below 1, so the full volume is set here.
    source.SetVolume(_volume);
    if (follower)
        follower->SetVolume(_volume);
}

void BgmManager::PlayLoopOnly(std::shared_ptr<const engine::AudioClip> loopClip, int fadeinMs)
{
    PlayAsync(_loopAudioSource, std::move(loopClip), DspTime(), fadeinMs).Forget();
}

void BgmManager::PlayWithIntro(
    std::shared_ptr<const engine::AudioClip> introClip, std::shared_ptr<const engine::AudioClip> loopClip, int fadeinMs)
{
    // Read before the clip is moved away below. As an example, 441000 frames at 44100 Hz are 10 s.
    const float introLength = float(introClip->SampleFrames()) / float(introClip->Frequency());
    // One clock reading serves both starts; with a 10 s intro at clock 100 the loop begins at 110,
    // right where the intro ends.
    const double now = DspTime();
    // The loop follows the fade, so a fade-in longer than the intro carries on into it.
    PlayAsync(_introAudioSource, std::move(introClip), now, fadeinMs, &_loopAudioSource).Forget();
    _loopAudioSource.SetClip(std::move(loopClip));
    _loopAudioSource.PlayAt(now + double(introLength));
}

// The mixer's clock, the time base for the PlayAt calls; the fades use the frame loop's time
// instead.
double BgmManager::DspTime() const
{
    return Loop().Service<engine::AudioMixer>().DspTime();
}

} // namespace ostrel
