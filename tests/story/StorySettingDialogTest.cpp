/*
 * Opens the story's setting dialog, taps its volume slider and closes it in three ways. The music
 * rate must follow the tap at once and survive the closing, while the stored volume stays as it
 * was.
 */
#include "DialogWorld.h"

#include "story/StorySettingDialogPresenter.h"

#include "sound/BgmManager.h"

#include "engine/ui/Slider.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ostrel {
namespace {

using testing::DialogWorld;

constexpr const char* SliderPath = "StorySettingDialogView/WindowCanvas/Window/VolumeSlider";

enum class Close { Button, Outside, BackKey };

TEST(StorySettingDialog, MovesTheMusicRateAtOnceWithoutStoringIt)
{
    // Each way of closing gets a new world, so the rate starts at 0.8 again and the list of sounds
    // is empty.
    for (Close close : {Close::Button, Close::Outside, Close::BackKey}) {
        DialogWorld world;
        // Set before the manager is initialized, which takes its starting rate from here.
        world.volumes->bgm = 0.8f;
        testing::Await(world, BgmManager::InitializeAsync());
        BgmManager& bgm = *BgmManager::Instance();
        ASSERT_FLOAT_EQ(bgm.CurrentVolumeRate(), 0.8f);

        auto opening = world.Open<StorySettingDialogPresenter>();
        world.Frame();
        engine::Node& track = *world.input.Find(SliderPath);
        EXPECT_FLOAT_EQ(track.GetComponent<engine::Slider>()->Value(), 0.8f) << "shows the current rate";

        // A quarter of the way along the track.
        engine::Rect rect = track.GetRectTransform()->WorldRect();
        world.input.TapAt({rect.x + rect.width * 0.25f, rect.y + rect.height * 0.5f});
        world.Frame();
        EXPECT_NEAR(bgm.CurrentVolumeRate(), 0.25f, 1e-4f) << "applied at once";

        switch (close) {
        case Close::Button:
            world.input.Tap("StorySettingDialogView/WindowCanvas/Window/CloseButton");
            break;
        case Close::Outside:
            world.input.TapAt({50.0f, 50.0f});
            break;
        case Close::BackKey:
            world.input.PressBack();
            break;
        }
        world.FramesUntil([&] { return opening.IsCompleted(); });
        opening.GetResult();
        // Compares the whole list: each way of closing plays the sound once, and the tap on the
        // slider adds none.
        EXPECT_EQ(world.sounds->played, std::vector<std::string> {"Back"});
        EXPECT_NEAR(bgm.CurrentVolumeRate(), 0.25f, 1e-4f) << "kept after closing";
        EXPECT_FLOAT_EQ(world.volumes->bgm, 0.8f) << "not stored";
        EXPECT_FALSE(world.preferences->HasKey("BgmVolume"));
    }
}

} // namespace
} // namespace ostrel
