#pragma once

#include <memory>

namespace engine {
class BuiltInResources;
class GameObjectTemplate;
class Scene;
class SceneManager;
} // namespace engine

namespace Splash {

struct SplashSetting;

// The client's first scene and what it shows: its camera and SplashAnimation, the entry
// template, and the built-in setting with its pictures and sound, made in code.
class SplashScene {
public:
    static constexpr const char* SceneName = "SplashScene";
    static constexpr const char* ChimeAudio = "Splash/Chime";

    // Registers the scene and the built-in resources it reads.
    static void Register(engine::SceneManager& scenes, engine::BuiltInResources& resources);

    static void Build(engine::Scene& scene);
    static std::shared_ptr<const engine::GameObjectTemplate> EntryTemplate();
    // The studio's emblem on white, then the game's hand mirror with a chime, then the title
    // scene.
    static std::shared_ptr<const SplashSetting> DefaultSetting();
};

} // namespace Splash
