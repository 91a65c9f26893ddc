#pragma once

#include "engine/assets/Texture2D.h"
#include "engine/assets/VideoClip.h"
#include "engine/core/Color.h"

#include <memory>
#include <string>
#include <vector>

namespace Splash {

// Margins around a splash picture, in the picture's pixels.
struct Padding {
    float Left = 0.0f;
    float Right = 0.0f;
    float Top = 0.0f;
    float Bottom = 0.0f;
};

// One logo or video of the splash sequence.
struct SplashEntry {
    std::string Name; // the entry object is named "Splash[Name]"
    float Duration = 1.0f; // seconds fully shown, between the fades
    std::shared_ptr<const engine::VideoClip> Video; // played where video is supported
    std::shared_ptr<const engine::Texture2D> Texture; // shown without a playable video
    std::string Audio; // built-in resource path of an audio clip; empty for none
    engine::Color Background = engine::Color::Black(); // the camera's background while shown
    Splash::Padding Padding;
    bool FadeIn = false; // 0.2 s before Duration
    bool FadeOut = false; // 0.2 s after Duration
    bool Important = false; // a tap never skips it
    float ImportantSeconds = 0.0f; // a tap skips it only from this far into Duration
};

// The built-in resource "SplashSetting": the entries in order and the scene loaded after them.
struct SplashSetting {
    static constexpr const char* ResourcePath = "SplashSetting";

    std::string SceneName;
    std::vector<SplashEntry> Entries;
};

} // namespace Splash
