#pragma once

#include "story/DialogWorld.h"
#include "story/StorySaveData.h"

#include "framework/AddressableResourceLoader.h"
#include "framework/Application.h"
#include "framework/CommonNavigatedPresenter.h"
#include "framework/CommonRootPresenter.h"
#include "masterdata/MasterManager.h"

#include "engine/assets/MemoryAssetProvider.h"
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

// The application on the stand-in title screen, with the gallery's templates, the harbour
// master data, its pictures in memory, recorded interface sounds and the test's save data.
// The title and the story select are stand-ins of their classes that record how they were
// reached.
class GalleryWorld {
public:
    GalleryWorld();
    ~GalleryWorld();
    GalleryWorld(const GalleryWorld&) = delete;
    GalleryWorld& operator=(const GalleryWorld&) = delete;

    void Frame() { loop.RunFrame(kFrame); }
    bool FramesUntil(const std::function<bool()>& done, int limit = 600);
    // Runs frames until nothing is in transition and no dialog is loading or leaving.
    void Settle();

    // Switches to the gallery and waits until it is shown.
    void OpenGallery();
    // The page the common root shows, or null.
    std::shared_ptr<CommonNavigatedPresenter> Page() const;
    std::string RootName() const;
    size_t ModalCount() const;
    template <class T> std::shared_ptr<T> Top() const
    {
        const auto& modals = Application::Instance()->ModalPresenters();
        return modals.empty() ? nullptr : std::dynamic_pointer_cast<T>(modals.back());
    }
    // Taps the node and runs frames until the tap has been delivered and handled.
    void Tap(const engine::Node& node);
    void Back();

    // The parameters the stand-in story select was last loaded with.
    static std::optional<ParameterMap>& StorySelectParameters();

    engine::FrameLoop loop;
    engine::InputSimulator input {loop};
    MasterManager::ScopedInstance master;
    std::shared_ptr<engine::TemplateRegistry> templates = std::make_shared<engine::TemplateRegistry>();
    std::shared_ptr<engine::MemoryAssetProvider> assets = std::make_shared<engine::MemoryAssetProvider>();
    std::shared_ptr<engine::MemoryPreferenceStore> preferences = std::make_shared<engine::MemoryPreferenceStore>();
    std::shared_ptr<RecordedSounds> sounds = std::make_shared<RecordedSounds>();
    std::shared_ptr<StorySaveData> saveData = std::make_shared<StorySaveData>();

private:
    std::shared_ptr<engine::PreferenceStore> _previousPreferences;
    std::shared_ptr<IInterfaceSounds> _previousSounds;
    std::optional<ScopedSaveData> _currentSaveData;
};

} // namespace ostrel::testing
