/*
 * Checks the effector that shows an effect where the screen is touched: there is a single
 * instance, it starts switched off and it outlives scene changes. Time passes in fixed steps of a
 * sixtieth of a second, so lifetimes are checked by counting frames. Effects are children of the
 * effector's node, after its camera, and are counted there.
 */
#include "FrameworkWorld.h"

#include "framework/TouchEffector.h"

#include "engine/core/FrameLoop.h"
#include "engine/core/Node.h"
#include "engine/core/Transform.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/InputSimulator.h"

#include <gtest/gtest.h>

namespace ostrel {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Members are initialised in the order of declaration, so the frame loop exists before the
// effector is set up.
struct Stage {
    engine::FrameLoop loop;
    TouchEffector& effector = TouchEffector::Initialize();

    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
            loop.RunFrame(kFrame);
    }
    size_t Effects() const { return effector.GetNode().ChildCount() - 1; } // less the camera
};

TEST(TouchEffectorTest, StartsOffKeptAcrossScenesAndSingle)
{
    Stage stage;
    EXPECT_EQ(TouchEffector::Instance(), &stage.effector);
    EXPECT_FALSE(stage.effector.GetNode().ActiveSelf());
    EXPECT_EQ(&TouchEffector::Initialize(), &stage.effector);

    engine::Node& second = engine::Node::Create("TouchEffector");
    TouchEffector::Build(second);
    // The handle turns false once its node is destroyed, which a plain reference could not show.
    engine::ObjectPtr<engine::Node> secondHandle(second);
    stage.Frames(1);
    EXPECT_FALSE(secondHandle) << "a second effector removes itself";

    auto& scenes = stage.loop.Service<engine::SceneManager>();
    scenes.RegisterScene("Next", [](engine::Scene&) {});
    auto load = scenes.LoadSceneAsync("Next");
    stage.Frames(2);
    EXPECT_EQ(TouchEffector::Instance(), &stage.effector);
}

TEST(TouchEffectorTest, WhileOnAFirstTouchShowsAnEffectForItsLifetime)
{
    Stage stage;
    engine::InputSimulator input(stage.loop);
    input.TapAt({200.0f, 300.0f});
    stage.Frames(2);
    EXPECT_EQ(stage.Effects(), 0u) << "off: nothing shown";

    stage.effector.SetActive(true);
    EXPECT_TRUE(stage.effector.GetNode().ActiveSelf());
    input.TapAt({200.0f, 300.0f});
    stage.Frames(1);
    ASSERT_EQ(stage.Effects(), 1u);
    EXPECT_EQ(stage.effector.GetNode().Child(1).GetTransform().LocalPosition().z, 100.0f);
    // With the frame of the touch this makes 90 frames, 90 / 60 = 1.5 s, and the effect is still
    // there.
    stage.Frames(89);
    EXPECT_EQ(stage.Effects(), 1u);
    stage.Frames(2); // 1.5 s after the touch the effect goes at the end of the frame
    EXPECT_EQ(stage.Effects(), 0u);
}

TEST(TouchEffectorTest, SwitchingOffWaitsForTheEffectsShown)
{
    Stage stage;
    stage.effector.SetActive(true);
    stage.effector.SetActive(false);
    // 95 frames are about 1.58 s and 97 about 1.62 s, so the node goes inactive between the two
    // checks, although no effect was ever shown.
    stage.Frames(95);
    EXPECT_TRUE(stage.effector.GetNode().ActiveSelf());
    stage.Frames(2); // 1.6 s
    EXPECT_FALSE(stage.effector.GetNode().ActiveSelf());
}

TEST(TouchEffectorTest, TheApplicationsStartUpInstallsItSwitchedOff)
{
    testing::FrameworkWorld world;
    EXPECT_EQ(TouchEffector::Instance(), nullptr);
    world.StartOnTitle();
    ASSERT_NE(TouchEffector::Instance(), nullptr);
    EXPECT_FALSE(TouchEffector::Instance()->GetNode().ActiveSelf());
}

} // namespace
} // namespace ostrel
