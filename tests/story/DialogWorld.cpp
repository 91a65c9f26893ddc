/*
 * Builds a small running application for dialog tests: a scene with a bare screen on which dialogs
 * can open. The constructor swaps in the test's preferences, sounds and volumes, registers
 * templates and assets, loads the scene and runs frames until the application is ready for use.
 * The destructor puts the earlier services back.
 */
#include "DialogWorld.h"

#include "story/StoryDialogAssets.h"

#include "sound/SoundAssets.h"

#include "framework/ApplicationActivator.h"
#include "framework/FrameworkAssets.h"
#include "framework/PresenterRegistry.h"
#include "framework/RootPresenter.h"
#include "framework/RootView.h"
#include "framework/TemplateBuilding.h"

#include "engine/assets/AssetSystem.h"
#include "engine/scene/SceneManager.h"

#include <gtest/gtest.h>

namespace ostrel::testing {
namespace {

constexpr const char* SceneName = "DialogTestScene";

class BareRootView final : public RootView {
public:
    // Defined only after the presenter, since view and presenter each name the other.
    std::optional<PresenterType> RootPresenterAttribute() const override;
};

// The screen under the dialogs; it does nothing itself.
class BareRootPresenter final : public RootPresenter {
public:
    engine::Task<TransitionResult> LoadAsync(std::optional<ParameterMap>) override
    {
        // Held in the coroutine's frame, this keeps the presenter alive while the view is being
        // instantiated.
        auto self = shared_from_this();
        co_await InstantiateViewAsync<BareRootView>();
        co_return TransitionResult::Ok();
    }
};

std::optional<PresenterType> BareRootView::RootPresenterAttribute() const
{
    return PresenterType::Of<BareRootPresenter>();
}

void BuildScene(engine::Scene& scene)
{
    engine::Node& root = engine::Node::CreateIn(scene, "BareRootView", engine::TransformKind::Rect);
    UICamera& camera = build::Camera("Camera", root, LayerDepth::UIContentsMain, engine::CameraRenderType::Base);
    engine::Canvas& canvas = build::Canvas("Canvas", root, camera.Camera());
    build::Panel("Background", canvas.GetNode(), {0.0f, 0.0f, 1080.0f, 1920.0f}, {0.2f, 0.2f, 0.3f, 1.0f});
    // The camera has to exist by now, as the root view is given it as its base camera.
    root.AddComponent<BareRootView>().SetBaseCameraData(camera.Camera());
    engine::Node::CreateIn(scene, "Activator").AddComponent<ApplicationActivator>();
}

} // namespace

DialogWorld::DialogWorld(std::shared_ptr<const engine::VideoClip> movie)
{
    // Each Install returns what was there before, which is kept for the destructor. The swaps come
    // before the scene loads, so the application starts with the test's services in place.
    _previousPreferences = engine::PreferenceStore::Install(preferences);
    _previousSounds = IInterfaceSounds::Install(sounds);
    _previousVolumes = ISoundVolumes::Install(volumes);
    auto& assetSystem = loop.Service<engine::AssetSystem>();
    assetSystem.AddProvider(templates);
    assetSystem.AddProvider(assets);
    auto& scenes = loop.Service<engine::SceneManager>();
    FrameworkAssets::Register(*templates, scenes);
    SoundAssets::Register(*templates);
    StoryDialogAssets::Register(*templates, std::move(movie));
    PresenterRegistry::Register<BareRootPresenter>();
    // The scene must be registered under its name before it can be loaded by that name. The load
    // is not awaited; it advances with the frames run below.
    scenes.RegisterScene(SceneName, &BuildScene);
    scenes.LoadSceneAsync(SceneName).Forget();
    FramesUntil([] {
        auto application = Application::Instance();
        // The order matters: the application may not exist in the first frames, and a presenter
        // alone is not enough while its transition is still running.
        return application && application->CurrentPresenter() && !application->IsExecutingTransition();
    });
}

DialogWorld::~DialogWorld()
{
    // Restored in the reverse order of installing.
    ISoundVolumes::Install(_previousVolumes);
    IInterfaceSounds::Install(_previousSounds);
    engine::PreferenceStore::Install(_previousPreferences);
}

bool DialogWorld::FramesUntil(const std::function<bool()>& done, int limit)
{
    // The condition is tested before each frame, so one that already holds costs no time, and once
    // more after the last frame. Running out marks the test as failed but still returns false, so
    // the caller goes on.
    for (int i = 0; i < limit; ++i) {
        if (done())
            return true;
        Frame();
    }
    bool reached = done();
    EXPECT_TRUE(reached) << "still not done after " << limit << " frames";
    return reached;
}

size_t DialogWorld::ModalCount() const
{
    // Needs a live Application, which the constructor has waited for.
    return Application::Instance()->ModalPresenters().size();
}

} // namespace ostrel::testing
