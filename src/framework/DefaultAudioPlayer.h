#pragma once

#include "framework/ISplashAudioPlayer.h"

#include "engine/core/Component.h"
#include "engine/core/ObjectPtr.h"

#include <map>
#include <string>

namespace engine {
class AudioSource;
class FrameLoop;
} // namespace engine

namespace Splash {

// The splash's audio player: one audio source per sound on its own object, which lives until
// the sequence ends.
class DefaultAudioPlayer final : public engine::Component, public ISplashAudioPlayer {
public:
    static constexpr const char* ObjectName = "Splash[DefaultAudioPlayer]";

    // Before the first scene loads: makes the player's object (kept across that scene's load)
    // and registers the player as SplashAnimation's.
    static DefaultAudioPlayer& Init(engine::FrameLoop& loop);

    // A key whose clip is not a built-in resource gets no source and plays nothing.
    void Preload(const std::string& key) override;
    void Play(const std::string& key) override;
    // Destroys the player's object.
    void Dispose() override;

protected:
    void OnDestroy() override;

private:
    std::map<std::string, engine::ObjectPtr<engine::AudioSource>> _audioSources;
};

} // namespace Splash
