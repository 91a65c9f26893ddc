#pragma once

#include "framework/Application.h"
#include "framework/IInterfaceSounds.h"

#include "engine/assets/AssetSystem.h"
#include "engine/assets/MemoryAssetProvider.h"
#include "engine/async/Task.h"
#include "engine/core/FrameLoop.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/TemplateRegistry.h"
#include "engine/services/MemoryPreferenceStore.h"
#include "engine/ui/InputSimulator.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ostrel::testing {

inline constexpr float kFrame = 1.0f / 60.0f;

// The interface sounds, as the names of the sounds played.
class RecordedSounds final : public IInterfaceSounds {
public:
    void PlayOk1Effect() override { played.push_back("Ok1"); }
    void PlayOk2Effect() override { played.push_back("Ok2"); }
    void PlayBackEffect() override { played.push_back("Back"); }

    std::vector<std::string> played;
};

// One frame loop on virtual time with the framework's templates and scene, the stand-in
// screens, a preference store in memory and recorded interface sounds. Frames are counted
// from the loop's start.
class FrameworkWorld {
public:
    FrameworkWorld();
    ~FrameworkWorld();
    FrameworkWorld(const FrameworkWorld&) = delete;
    FrameworkWorld& operator=(const FrameworkWorld&) = delete;

    void Frame() { loop.RunFrame(kFrame); }
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
            Frame();
    }
    // Runs frames until the predicate holds; fails the test after the limit.
    bool FramesUntil(const std::function<bool()>& done, int limit = 600);
    int64_t FrameCount() const { return loop.GetTime().FrameCount(); }

    // Loads the stand-in title scene, whose activator starts the application, and runs frames
    // until the title screen has appeared.
    void StartOnTitle();
    std::shared_ptr<Application> App() const { return Application::Instance(); }
    // The simple class name of the current root screen, or "none".
    std::string CurrentScreen() const;

    engine::FrameLoop loop;
    engine::InputSimulator input {loop};
    std::shared_ptr<engine::TemplateRegistry> templates = std::make_shared<engine::TemplateRegistry>();
    std::shared_ptr<engine::MemoryAssetProvider> assets = std::make_shared<engine::MemoryAssetProvider>();
    std::shared_ptr<engine::MemoryPreferenceStore> preferences = std::make_shared<engine::MemoryPreferenceStore>();
    std::shared_ptr<RecordedSounds> sounds = std::make_shared<RecordedSounds>();

private:
    std::shared_ptr<engine::PreferenceStore> _previousPreferences;
    std::shared_ptr<IInterfaceSounds> _previousSounds;
};

// Runs a task to completion on the world's frames and returns its result.
template <class T> T Await(FrameworkWorld& world, engine::Task<T> task, int limit = 600)
{
    world.FramesUntil([&] { return task.IsCompleted(); }, limit);
    return task.GetResult();
}

} // namespace ostrel::testing
