/*
 * Plays splash sounds by key, creating an audio source for a key on first use and reusing it
 * afterwards. Init registers the player with SplashAnimation, and destroying its object, through
 * Dispose or otherwise, unregisters it.
 */
#include "framework/DefaultAudioPlayer.h"

#include "framework/SplashAnimation.h"

#include "engine/assets/AudioClip.h"
#include "engine/assets/BuiltInResources.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Node.h"
#include "engine/core/SceneRegistry.h"

namespace Splash {

DefaultAudioPlayer& DefaultAudioPlayer::Init(engine::FrameLoop& loop)
{
    engine::Node& node = engine::Node::Create(ObjectName);
    loop.Service<engine::SceneRegistry>().KeepAcrossScenes(node);
    DefaultAudioPlayer& player = node.AddComponent<DefaultAudioPlayer>();
    SplashAnimation::SetAudioPlayer(&player);
    return player;
}

void DefaultAudioPlayer::Preload(const std::string& key)
{
    // Indexing inserts an empty entry for a new key, which is why a failed load erases it below.
    if (_audioSources[key])
        return;
    auto clip = Loop().Service<engine::BuiltInResources>().Load<engine::AudioClip>(key);
    if (!clip) {
        _audioSources.erase(key);
        return;
    }
    // The engine's time scale is never changed during the splash, so the clip plays at its own pitch.
    engine::AudioSource& source = GetNode().AddComponent<engine::AudioSource>();
    source.SetClip(std::move(clip));
    _audioSources[key] = &source;
}

void DefaultAudioPlayer::Play(const std::string& key)
{
    // Loads on demand, so a sound can be played without an earlier Preload.
    Preload(key);
    auto found = _audioSources.find(key);
    if (found != _audioSources.end())
        if (engine::AudioSource* source = found->second.Get())
            source->Play();
}

void DefaultAudioPlayer::Dispose()
{
    engine::Destroy(GetNode());
}

void DefaultAudioPlayer::OnDestroy()
{
    // Another player may have been registered since; only this player's own registration is
    // cleared.
    if (SplashAnimation::AudioPlayer() == this)
        SplashAnimation::SetAudioPlayer(nullptr);
}

} // namespace Splash
