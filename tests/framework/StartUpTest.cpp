#include "FrameworkWorld.h"
#include "StandInScreens.h"

#include "framework/ApplicationActivator.h"
#include "framework/RootPresenter.h"

#include "engine/core/SceneRegistry.h"

#include <gtest/gtest.h>

namespace ostrel {
namespace {

using testing::FrameworkWorld;

TEST(StartUp, TheTitleSceneStartsTheApplicationOnItsRootView)
{
    FrameworkWorld world;
    world.StartOnTitle();
    ASSERT_TRUE(world.App());
    EXPECT_EQ(world.CurrentScreen(), "TitlePresenter");
    EXPECT_FALSE(world.App()->IsExecutingTransition());
    EXPECT_EQ(world.App()->CurrentPresenter()->FrozenCount(), 0);
    EXPECT_EQ(StandInScreens::Log().Calls(),
        (std::vector<std::string> {"TitlePresenter.LoadAsync", "TitlePresenter.LoadAsync.done",
            "TitlePresenter.AppearAsync", "TitlePresenter.OnDidAppear"}))
        << "the first screen is shown without a fade: nothing disappears";
}

} // namespace
} // namespace ostrel
