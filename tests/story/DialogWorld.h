#pragma once

#include "framework/Application.h"
#include "framework/DialogPresenter.h"
#include "framework/IInterfaceSounds.h"
#include "framework/LocatorParameters.h"

#include "sound/ISoundVolumes.h"

#include "engine/assets/MemoryAssetProvider.h"
#include "engine/assets/VideoClip.h"
#include "engine/async/Task.h"
#include "engine/core/FrameLoop.h"
#include "engine/scene/TemplateRegistry.h"
#include "engine/services/MemoryPreferenceStore.h"
#include "engine/ui/InputSimulator.h"

#include <functional>
#include <memory>
#include <optional>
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

// Stored volumes the test sets.
class StoredVolumes final : public ISoundVolumes {
public:
    float BgmVolume() const override { return bgm; }
    std::optional<float> SeVolume() const override { return std::nullopt; }

    float bgm = 1.0f;
};

// A frame loop on virtual time with the framework's and the story dialogs' templates, an
// application started on a bare root screen, recorded interface sounds and stored volumes the
// test sets. The movie dialog plays the given movie, or the stand-in one.
class DialogWorld {
public:
    explicit DialogWorld(std::shared_ptr<const engine::VideoClip> movie = nullptr);
    ~DialogWorld();
    DialogWorld(const DialogWorld&) = delete;
    DialogWorld& operator=(const DialogWorld&) = delete;

    void Frame() { loop.RunFrame(kFrame); }
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
            Frame();
    }
    // Runs frames until the predicate holds; fails the test after the limit.
    bool FramesUntil(const std::function<bool()>& done, int limit = 600);
    int64_t FrameCount() const { return loop.GetTime().FrameCount(); }

    // Opens the dialog and runs frames until it is on the modal stack.
    template <class T> engine::Task<LocatorParameters> Open(std::optional<LocatorParameters> parameters = {})
    {
        size_t before = ModalCount();
        auto opening = DialogPresenter::ShowModalAsync<T>(std::move(parameters));
        FramesUntil([&] { return ModalCount() > before || opening.IsCompleted(); });
        return opening;
    }
    size_t ModalCount() const;
    // The dialog on top of the modal stack, as T; null when it is not one.
    template <class T> std::shared_ptr<T> Top() const
    {
        const auto& modals = Application::Instance()->ModalPresenters();
        return modals.empty() ? nullptr : std::dynamic_pointer_cast<T>(modals.back());
    }

    engine::FrameLoop loop;
    engine::InputSimulator input {loop};
    std::shared_ptr<engine::TemplateRegistry> templates = std::make_shared<engine::TemplateRegistry>();
    std::shared_ptr<engine::MemoryAssetProvider> assets = std::make_shared<engine::MemoryAssetProvider>();
    std::shared_ptr<engine::MemoryPreferenceStore> preferences = std::make_shared<engine::MemoryPreferenceStore>();
    std::shared_ptr<RecordedSounds> sounds = std::make_shared<RecordedSounds>();
    std::shared_ptr<StoredVolumes> volumes = std::make_shared<StoredVolumes>();

private:
    std::shared_ptr<engine::PreferenceStore> _previousPreferences;
    std::shared_ptr<IInterfaceSounds> _previousSounds;
    std::shared_ptr<ISoundVolumes> _previousVolumes;
};

// Runs a task to completion on the world's frames and returns its result.
template <class T> T Await(DialogWorld& world, engine::Task<T> task, int limit = 600)
{
    world.FramesUntil([&] { return task.IsCompleted(); }, limit);
    return task.GetResult();
}

} // namespace ostrel::testing
