#pragma once

#include "framework/ISplashAudioPlayer.h"
#include "framework/SplashSetting.h"

#include "engine/core/Component.h"
#include "engine/core/ObjectPtr.h"

#include <memory>
#include <vector>

#include "engine/core/Camera.h"

namespace engine {
class GameObjectTemplate;
class Node;
} // namespace engine

namespace Splash {

// The first scene's sequence of splash entries: each in turn fades in, shows for its duration
// and fades out, over the camera's background colour for it; a tap skips a skippable entry to
// its fade-out. Time left over at the end of an entry goes on into the next one in the same
// frame. After the last entry the audio player is disposed and the setting's scene replaces
// this one, asked for once.
class SplashAnimation final : public engine::Component {
public:
    static constexpr float FadeTime = 0.2f;

    // The player of the entries' sounds, or null.
    static ISplashAudioPlayer* AudioPlayer();
    static void SetAudioPlayer(ISplashAudioPlayer* player);

    // The object each entry is shown by: a mesh renderer and a disabled video player.
    void SetEntryTemplate(std::shared_ptr<const engine::GameObjectTemplate> entryTemplate);
    // The camera whose background the entries colour.
    void SetMainCamera(engine::Camera* camera) { _mainCamera = camera; }

    // The entry objects, one per entry in order (for tests: their names, fades and videos).
    const std::vector<engine::ObjectPtr<engine::Node>>& Objects() const { return _objects; }
    int Step() const { return _step; }
    float TimeInEntry() const { return _time; }

    void CheckForVideoSupport();
    bool ShouldPlayVideo(const SplashEntry& entry) const;
    // The object's renderer draws only while the rate is above 0, at alpha `rate`.
    static void Fade(engine::Node& object, float rate);

protected:
    void OnEnable() override;
    void Update() override;

private:
    void BuildObject(const SplashEntry& entry);
    void SetSize(engine::Node& object, const SplashEntry& entry) const;
    void RunStep(float deltaTime);
    void Finish();
    bool TappedThisFrame() const;
    void SetBackground(engine::Color color);
    engine::Color Background() const;

    std::shared_ptr<const engine::GameObjectTemplate> _entryTemplate;
    engine::ObjectPtr<engine::Camera> _mainCamera;
    std::shared_ptr<const SplashSetting> _setting;
    std::vector<engine::ObjectPtr<engine::Node>> _objects;
    int _step = 0;
    float _time = 0.0f;
    bool _supportedVideo = true;
    // The entry whose shown time has begun: its video and sound start once.
    int _shownStep = -1;
    bool _finished = false;
};

} // namespace Splash
