#pragma once

#include <string>

namespace Splash {

// Plays the splash entries' sounds, by built-in resource path.
class ISplashAudioPlayer {
public:
    virtual ~ISplashAudioPlayer() = default;
    virtual void Preload(const std::string& key) = 0;
    virtual void Play(const std::string& key) = 0;
    virtual void Dispose() = 0;
};

} // namespace Splash
