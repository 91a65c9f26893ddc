#pragma once

#include "engine/assets/AudioClip.h"

#include <memory>

namespace engine {
class Node;
class TemplateRegistry;
} // namespace engine

namespace ostrel {

// The sound managers' templates: "Prefab/BgmManager" (an intro source and a looping loop
// source) and "Prefab/SeManager" (the three interface sounds, short tones made here).
class SoundAssets {
public:
    static void Register(engine::TemplateRegistry& templates);

    static void BuildBgmManager(engine::Node& root);
    static void BuildSeManager(engine::Node& root);

    // A tone of the pitch fading out over the length, at 48 kHz mono.
    static std::shared_ptr<const engine::AudioClip> Tone(float hertz, int milliseconds);
};

} // namespace ostrel
