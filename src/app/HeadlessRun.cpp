/*
 * Runs the client for a fixed number of frames and reports which root screen is up. Presenters,
 * client services, the connection and templates are all set up before the first scene is
 * requested, since starting that scene starts the application. After each frame the current
 * presenter's class name is compared with the last one seen, so output has a line per change, not
 * per frame.
 */
#include "app/HeadlessRun.h"

#include "app/ClientServices.h"

#include "home/HomeAssets.h"
#include "home/StorySelectPresenter.h"
#include "home/TitlePresenter.h"
#include "home/TitleView.h"

#include "story/StoryAssets.h"
#include "story/StoryDialogAssets.h"

#include "sound/SoundAssets.h"

#include "framework/Application.h"
#include "framework/ClassName.h"
#include "framework/CommonRootPresenter.h"
#include "framework/FrameworkAssets.h"
#include "framework/PresenterRegistry.h"
#include "framework/RootPresenter.h"

#include "masterdata/MessagePackResolverInitializer.h"

#include "server/Connection.h"

#include "engine/assets/AssetSystem.h"
#include "engine/assets/ContentDirectoryProvider.h"
#include "engine/core/FrameLoop.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/TemplateRegistry.h"

#include <memory>
#include <ostream>
#include <string>

namespace ostrel {
namespace {

// Empty while there is no application or it has no presenter. The typeid is taken through a
// reference to a polymorphic class, so it names the actual screen rather than RootPresenter.
std::string ScreenUp()
{
    auto application = Application::Instance();
    if (!application || !application->CurrentPresenter())
        return {};
    const RootPresenter& current = *application->CurrentPresenter();
    return SimpleClassName(typeid(current));
}

} // namespace

int RunHeadless(const HeadlessRunOptions& options, std::ostream& out)
{
    MessagePackResolverInitializer::SetupMessagePackResolver();
    PresenterRegistry::Register<TitlePresenter>();
    PresenterRegistry::Register<CommonRootPresenter>();
    PresenterRegistry::Register<StorySelectPresenter>();

    engine::FrameLoop loop;
    ClientServices::Install(options.data);
    Connection::Setup();
    auto templates = std::make_shared<engine::TemplateRegistry>();
    auto& assets = loop.Service<engine::AssetSystem>();
    assets.AddProvider(templates);
    if (options.content)
        assets.AddProvider(std::make_shared<engine::ContentDirectoryProvider>(*options.content));
    auto& scenes = loop.Service<engine::SceneManager>();
    FrameworkAssets::Register(*templates, scenes);
    SoundAssets::Register(*templates);
    StoryDialogAssets::Register(*templates);
    StoryAssets::Register(*templates);
    HomeAssets::Register(*templates, scenes);

    out << "ostrel: starting on " << TitleView::SceneName << " headless at " << options.framesPerSecond << " fps\n";
    // Nothing waits for this load; the loop below notices the screen by polling.
    scenes.LoadSceneAsync(std::string(TitleView::SceneName)).Forget();
    // Each frame advances by the same step whatever the real clock says: at 60 fps, 60 frames make
    // about one second.
    const float step = 1.0f / static_cast<float>(options.framesPerSecond);
    std::string shown;
    for (int64_t frame = 0; frame < options.frames; ++frame) {
        loop.RunFrame(step);
        std::string up = ScreenUp();
        if (up != shown) {
            out << "  frame " << loop.GetTime().FrameCount() << ": " << (up.empty() ? "no screen" : up) << " is up\n";
            shown = up;
        }
        // The index starts at 0, so the last call reports done equal to total.
        if (options.onFrame)
            options.onFrame(frame + 1, options.frames);
    }
    out << "ostrel: after " << loop.GetTime().FrameCount() << " frames (" << loop.GetTime().TimeSinceStart()
        << " s of virtual time) the screen up is " << (shown.empty() ? "none" : shown) << "\n";
    // Disposed here while the loop, a local, still exists.
    if (auto application = Application::Instance())
        application->Dispose();
    return 0;
}

} // namespace ostrel
