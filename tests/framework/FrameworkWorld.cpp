/*
 * Builds a test world around one frame loop and puts the replaced services back when it goes. The
 * constructor installs the world's preference store and sounds, keeps the former ones for the
 * destructor, then adds both asset providers and registers templates and scenes. StartOnTitle
 * waits through FramesUntil, which runs frames until a condition holds, so a condition that stays
 * false ends as a test failure instead of a hang.
 */
#include "FrameworkWorld.h"

#include "StandInScreens.h"

#include "framework/FrameworkAssets.h"
#include "framework/RootPresenter.h"

#include "framework/ClassName.h"

#include <gtest/gtest.h>

namespace ostrel::testing {

FrameworkWorld::FrameworkWorld()
{
    _previousPreferences = engine::PreferenceStore::Install(preferences);
    _previousSounds = IInterfaceSounds::Install(sounds);
    auto& assetSystem = loop.Service<engine::AssetSystem>();
    assetSystem.AddProvider(templates);
    assetSystem.AddProvider(assets);
    auto& scenes = loop.Service<engine::SceneManager>();
    FrameworkAssets::Register(*templates, scenes);
    StandInScreens::Register(*templates, scenes);
}

FrameworkWorld::~FrameworkWorld()
{
    IInterfaceSounds::Install(_previousSounds);
    engine::PreferenceStore::Install(_previousPreferences);
}

bool FrameworkWorld::FramesUntil(const std::function<bool()>& done, int limit)
{
    for (int i = 0; i < limit; ++i) {
        if (done())
            return true;
        Frame();
    }
    // Checked once more after the last frame, so with a limit of 1 a condition fulfilled by that
    // single frame still counts.
    bool reached = done();
    EXPECT_TRUE(reached) << "still not done after " << limit << " frames";
    return reached;
}

void FrameworkWorld::StartOnTitle()
{
    loop.Service<engine::SceneManager>().LoadSceneAsync(StandInScreens::TitleSceneName).Forget();
    FramesUntil([] { return StandInScreens::Log().Contains("TitlePresenter.OnDidAppear"); });
}

std::string FrameworkWorld::CurrentScreen() const
{
    auto application = App();
    if (!application || !application->CurrentPresenter())
        return "none";
    const RootPresenter& current = *application->CurrentPresenter();
    return SimpleClassName(typeid(current));
}

} // namespace ostrel::testing
