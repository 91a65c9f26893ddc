/*
 * Drives the framework through taps alone, from the first screen to the common root and back. All
 * steps share one world, so each starts from the state the one before left. Histories, freezes,
 * loaded scenes and sounds are compared at the end to show that the round trip leaves nothing
 * behind.
 */
#include "FrameworkWorld.h"
#include "StandInScreens.h"

#include "framework/CommonRootPresenter.h"

#include "engine/core/SceneRegistry.h"

#include <gtest/gtest.h>

namespace ostrel {
namespace {

using testing::FrameworkWorld;

// A player's road through the framework: the first screen, a question answered by tapping,
// a switch of root screen behind the root transition, and back through the history.
TEST(EndToEnd, StartAskSwitchAndComeBack)
{
    FrameworkWorld world;
    world.StartOnTitle();
    EXPECT_EQ(world.CurrentScreen(), "TitlePresenter");

    world.input.Tap("TitleView/Canvas/StartButton");
    world.FramesUntil([&] { return world.input.Find("MessageDialogView") != nullptr; });
    world.Frames(15);
    world.input.Tap("MessageDialogView/WindowCanvas/Window/Buttons/CloseButtonCell/CloseButton");
    // Long enough for a switch that wrongly started to become visible.
    world.Frames(30);
    EXPECT_EQ(world.CurrentScreen(), "TitlePresenter") << "cancelled: nothing happens";
    EXPECT_EQ(world.sounds->played, (std::vector<std::string> {"Back"}));

    world.input.Tap("TitleView/Canvas/StartButton");
    world.FramesUntil([&] { return world.input.Find("MessageDialogView") != nullptr; });
    world.Frames(15);
    world.input.Tap("MessageDialogView/WindowCanvas/Window/Buttons/OkButtonCell/OkButton");
    bool sawCover = false;
    world.FramesUntil([&] {
        // The cover exists only during the switch, so it is looked for each time the condition is
        // evaluated, and the flag keeps the first sighting.
        sawCover = sawCover || world.loop.Service<engine::SceneRegistry>().PersistentScene().Find("RootTransition");
        return StandInScreens::Log().Contains("StorySelectPresenter.OnDidAppear");
    });
    EXPECT_TRUE(sawCover) << "the switch ran behind the root transition's cover";
    EXPECT_EQ(world.CurrentScreen(), "CommonRootPresenter");
    ASSERT_EQ(world.App()->TransitionHistory().size(), 1u);
    EXPECT_EQ(world.App()->TransitionHistory()[0].Name, "TitlePresenter");

    world.input.Tap("CommonRootView/Canvas/BackButton");
    world.FramesUntil([&] { return world.CurrentScreen() == "TitlePresenter"; });
    // The title becomes current before the transition has fully ended; these frames let the
    // freezes and the running flag clear.
    world.Frames(5);
    EXPECT_TRUE(world.App()->TransitionHistory().empty());
    EXPECT_EQ(world.App()->CurrentPresenter()->FrozenCount(), 0);
    EXPECT_FALSE(world.App()->IsExecutingTransition());
    // Only the new title's scene is left (and the scene kept across loads).
    std::vector<std::string> scenes;
    for (const auto& scene : world.loop.Service<engine::SceneRegistry>().LoadedScenes())
        scenes.push_back(scene->Name());
    EXPECT_EQ(scenes, (std::vector<std::string> {"TitleScene"}));
    // One sound for the cancel and one for the confirmation. The start button and the root's back
    // button add none.
    EXPECT_EQ(world.sounds->played, (std::vector<std::string> {"Back", "Ok2"}));
}

} // namespace
} // namespace ostrel
