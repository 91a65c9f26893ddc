/*
 * Checks that waiting on a tween ends when the tween does, by completion or by being killed, and
 * that the button effects take their set times. Frames have a fixed length, so durations are
 * compared as whole frame counts.
 */
#include "framework/TweenTask.h"
#include "framework/ButtonEffectFunction.h"

#include "engine/anim/Tween.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Node.h"
#include "engine/core/Transform.h"

#include <gtest/gtest.h>

namespace ostrel {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

struct TweenWorld {
    engine::FrameLoop loop;
    engine::Node& node = engine::Node::Create("Button");

    // Returns 0 for a task that is already complete. The limit turns a task that never ends into a
    // wrong count instead of a hang.
    template <class Task> int FramesUntilDone(const Task& task, int limit = 100)
    {
        int frames = 0;
        while (!task.IsCompleted() && frames < limit) {
            loop.RunFrame(kFrame);
            ++frames;
        }
        return frames;
    }
};

TEST(TweenTaskTest, CompletesWhenTheTweenCompletesOrIsKilled)
{
    TweenWorld world;
    auto tween = engine::Tween::Scale(world.node.GetTransform(), 0.5f, 0.1f);
    auto wait = TweenTask::ToAwaitable(tween);
    // 0.1 s at 60 frames a second is 6 frames.
    EXPECT_EQ(world.FramesUntilDone(wait), 6);
    EXPECT_TRUE(wait.IsSucceeded());
    EXPECT_TRUE(TweenTask::ToAwaitable(tween).IsSucceeded()) << "an ended tween completes at once";

    auto killed = engine::Tween::Scale(world.node.GetTransform(), 1.0f, 1.0f);
    auto waitOnKilled = TweenTask::ToAwaitable(killed);
    world.loop.RunFrame(kFrame);
    // One frame into a one-second tween it is far from its end, so the wait can succeed through
    // the kill alone. It does so inside Kill, with no further frame.
    killed->Kill();
    EXPECT_TRUE(waitOnKilled.IsSucceeded());
    EXPECT_FALSE(killed->IsComplete());
}

TEST(TweenTaskTest, PressAndUpTakeTheirTimes)
{
    struct Case {
        bool press;
        float scale;
        int frames;
    };
    // 0.07 s and 0.25 s at sixty frames a second, the last step setting the end exactly.
    for (const Case& c : {Case {true, 0.94f, 5}, Case {false, 1.0f, 15}}) {
        TweenWorld world;
        // The start differs from both targets, so reaching 0.94 or 1.0 takes a real change. 0.07 x
        // 60 = 4.2 rounds up to 5 frames, and 0.25 x 60 is exactly 15.
        world.node.GetTransform().SetLocalScale({0.5f, 0.5f, 0.5f});
        auto& transform = world.node.GetTransform();
        auto wait = c.press ? ButtonEffectFunction::DoPressAsync(transform, c.scale)
                            : ButtonEffectFunction::DoUpAsync(transform, c.scale);
        EXPECT_EQ(world.FramesUntilDone(wait), c.frames);
        EXPECT_EQ(transform.LocalScale().x, c.scale);
    }
}

} // namespace
} // namespace ostrel
