#include "GalleryWorld.h"

#include "GalleryMaster.h"

#include "gallery/GalleryAssets.h"
#include "gallery/GalleryPresenter.h"

#include "framework/ApplicationActivator.h"
#include "framework/ClassName.h"
#include "framework/FrameworkAssets.h"
#include "framework/PresenterRegistry.h"
#include "framework/RootPresenter.h"
#include "framework/RootView.h"
#include "framework/TemplateBuilding.h"

#include "engine/assets/AssetSystem.h"
#include "engine/assets/Sprite.h"
#include "engine/assets/TextAsset.h"
#include "engine/assets/Texture2D.h"
#include "engine/scene/SceneManager.h"

#include <gtest/gtest.h>

namespace ostrel::testing {

// Stand-ins named as the screens the gallery leaves for.
class TitleView final : public RootView {
public:
    static constexpr std::string_view SceneName = "GalleryTestTitleScene";
    std::optional<PresenterType> RootPresenterAttribute() const override;
};

class TitlePresenter final : public RootPresenter {
public:
    engine::Task<TransitionResult> LoadAsync(std::optional<ParameterMap>) override
    {
        // The coroutine itself holds no more than a raw this, so the shared pointer keeps the
        // presenter alive across the co_await.
        auto self = shared_from_this();
        co_await InstantiateViewAsync<TitleView>();
        co_return TransitionResult::Ok();
    }
};

class StorySelectView final : public CommonNavigatedView {
public:
    static constexpr std::string_view PrefabPath = "UI/Prefabs/GalleryTestStorySelectView";
};

class StorySelectPresenter final : public CommonNavigatedPresenter {
public:
    ostrel::CommonNavigatedView* CommonNavigatedView() const override { return _view.Get(); }
    ostrel::CommonNavigatedView* View() const override { return _view.Get(); }
    engine::Task<TransitionResult> LoadAsync(
        std::optional<ParameterMap> parameters, ostrel::CommonNavigatedView*) override
    {
        auto self = shared_from_this();
        // Stored before the co_await below, so a test can read them even if instantiating the view
        // fails. A load without parameters stores nullopt, which looks the same as no load at all.
        GalleryWorld::StorySelectParameters() = std::move(parameters);
        _view = co_await View::InstantiateWithPrefabAsync<StorySelectView>();
        co_return TransitionResult::Ok();
    }

private:
    engine::ObjectPtr<StorySelectView> _view;
};

// Defined after both classes because it needs TitlePresenter, whose LoadAsync in turn names
// TitleView.
std::optional<PresenterType> TitleView::RootPresenterAttribute() const
{
    return PresenterType::Of<TitlePresenter>();
}

namespace {

constexpr engine::Rect FullScreen {0.0f, 0.0f, 1080.0f, 1920.0f};

void BuildTitleScene(engine::Scene& scene)
{
    engine::Node& root = engine::Node::CreateIn(scene, "TitleView", engine::TransformKind::Rect);
    UICamera& camera = build::Camera("Camera", root, LayerDepth::UIContentsMain, engine::CameraRenderType::Base);
    engine::Canvas& canvas = build::Canvas("Canvas", root, camera.Camera());
    build::Panel("Background", canvas.GetNode(), FullScreen, {0.2f, 0.2f, 0.3f, 1.0f});
    root.AddComponent<TitleView>().SetBaseCameraData(camera.Camera());
    engine::Node::CreateIn(scene, "Activator").AddComponent<ApplicationActivator>();
}

// Fills a root handed in by the caller, where BuildTitleScene has to create its own. The view
// component goes on that root because StorySelectPresenter instantiates the prefab as a
// StorySelectView.
void BuildStorySelectView(engine::Node& root)
{
    UICamera& camera = build::Camera("Camera", root, LayerDepth::UIContentsMain, engine::CameraRenderType::Base);
    engine::Canvas& canvas = build::Canvas("Canvas", root, camera.Camera());
    build::Panel("Content", canvas.GetNode(), FullScreen, engine::Color::White());
    root.AddComponent<StorySelectView>().SetBaseCameraData(camera.Camera());
}

} // namespace

// The static outlives any single world, so what one test leaves here would still be there for the
// next if the constructor did not reset it.
std::optional<ParameterMap>& GalleryWorld::StorySelectParameters()
{
    static std::optional<ParameterMap> parameters;
    return parameters;
}

GalleryWorld::GalleryWorld()
{
    StorySelectParameters().reset();
    // Install hands back what was there before; the destructor needs both previous objects to undo
    // the swap.
    _previousPreferences = engine::PreferenceStore::Install(preferences);
    _previousSounds = IInterfaceSounds::Install(sounds);
    _currentSaveData.emplace(saveData);
    auto& assetSystem = loop.Service<engine::AssetSystem>();
    // Both providers are still empty here. They are shared pointers, so the pictures and templates
    // added below go into the same objects.
    assetSystem.AddProvider(templates);
    assetSystem.AddProvider(assets);
    for (const std::string& address : GalleryPictureAddresses()) {
        // Sixteen bytes make 2 x 2 pixels of four bytes, all at 255.
        auto texture = std::make_shared<engine::Texture2D>(2, 2, std::vector<uint8_t>(16, 255));
        assets->Add(address, engine::Sprite(texture));
    }
    assets->Add("Master/MasterData_gallery", engine::TextAsset(GalleryMasterFile()));

    auto& scenes = loop.Service<engine::SceneManager>();
    FrameworkAssets::Register(*templates, scenes);
    GalleryAssets::Register(*templates);
    templates->Register(std::string(StorySelectView::PrefabPath), &BuildStorySelectView, engine::TransformKind::Rect);
    // Registration comes before the scene load and the frames below, so the presenters are known
    // by the time a screen asks for one.
    PresenterRegistry::Register<TitlePresenter>();
    PresenterRegistry::Register<CommonRootPresenter>();
    PresenterRegistry::Register<GalleryPresenter>();
    PresenterRegistry::Register<StorySelectPresenter>();
    scenes.RegisterScene(std::string(TitleView::SceneName), &BuildTitleScene);
    // The load is not awaited; the wait below watches the state of the application instead.
    scenes.LoadSceneAsync(std::string(TitleView::SceneName)).Forget();
    // The order of the checks matters: the instance may still be null in the first frames, and the
    // short circuit keeps it from being dereferenced.
    FramesUntil([] {
        auto application = Application::Instance();
        return application && application->CurrentPresenter() && !application->IsExecutingTransition();
    });

    MasterManager::Instance().SetResourceLoader(std::make_shared<AddressableResourceLoader>(assetSystem));
    auto loading = MasterManager::Instance().LoadAsync("gallery");
    // The load advances with the frames, so the loop has to run before the result is taken.
    FramesUntil([&] { return loading.IsCompleted(); });
    loading.GetResult();
}

GalleryWorld::~GalleryWorld()
{
    // Members are destroyed after this body, so the previous objects are back in place before this
    // world lets go of its own recorders.
    IInterfaceSounds::Install(_previousSounds);
    engine::PreferenceStore::Install(_previousPreferences);
}

// Checks before each frame and once more after the last: with a limit of 600 that is up to 600
// frames and 601 checks, and a condition that already holds costs no frame. A timeout is a
// non-fatal test failure, so the caller goes on and gets false.
bool GalleryWorld::FramesUntil(const std::function<bool()>& done, int limit)
{
    for (int i = 0; i < limit; ++i) {
        if (done())
            return true;
        Frame();
    }
    bool reached = done();
    EXPECT_TRUE(reached) << "still not done after " << limit << " frames";
    return reached;
}

void GalleryWorld::Settle()
{
    // Long enough for any fade of these screens to end.
    for (int i = 0; i < 60; ++i)
        Frame();
    FramesUntil([] { return !Application::Instance()->IsExecutingTransition(); });
}

void GalleryWorld::OpenGallery()
{
    auto switching = Application::Instance()->SwitchPresenterAsync(
        GalleryPresenter::RootPresenterLocator(), RootTransitionType::Default, false);
    FramesUntil([&] { return switching.IsCompleted(); });
    ASSERT_TRUE(switching.GetResult());
    Settle();
    // ASSERT returns from this function only, so a failure here does not by itself stop the
    // calling test.
    ASSERT_NE(std::dynamic_pointer_cast<GalleryPresenter>(Page()), nullptr);
}

std::shared_ptr<CommonNavigatedPresenter> GalleryWorld::Page() const
{
    auto root = std::dynamic_pointer_cast<CommonRootPresenter>(Application::Instance()->CurrentPresenter());
    return root ? root->CurrentPage() : nullptr;
}

std::string GalleryWorld::RootName() const
{
    auto current = Application::Instance()->CurrentPresenter();
    // Dereferencing inside typeid gives the presenter's dynamic class, not the static type of the
    // pointer.
    return current ? SimpleClassName(typeid(*current)) : "";
}

size_t GalleryWorld::ModalCount() const
{
    return Application::Instance()->ModalPresenters().size();
}

void GalleryWorld::Tap(const engine::Node& node)
{
    input.Tap(node);
    Settle();
}

void GalleryWorld::Back()
{
    input.PressBack();
    Settle();
}

} // namespace ostrel::testing
