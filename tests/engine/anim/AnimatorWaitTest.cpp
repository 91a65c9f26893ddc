// The two ways screens wait for an animator, built on the engine as the client builds them:
// polling the state each frame, and an end event placed on the playing clip at run time.
#include "AnimWorld.h"

#include "engine/anim/Animator.h"
#include "engine/async/FrameAwaitables.h"
#include "engine/async/Task.h"
#include "engine/core/Node.h"

#include <gtest/gtest.h>

#include <string>

namespace engine {
namespace {

using testing::AnimWorld;

Task<void> PlayAndPoll(Animator& animator, std::string state, int& checks)
{
    ObjectPtr<Animator> handle(animator);
    animator.Play(state, 0, 0.0f);
    co_await Yield(LoopPhase::EndOfFrame);
    int hash = animator.GetCurrentAnimatorStateInfo(0).fullPathHash;
    // Named, not a temporary of the co_await: g++ 12 destroys such a temporary twice.
    auto done = [&checks, handle, hash] {
        ++checks;
        if (!handle)
            return true;
        auto info = handle->GetCurrentAnimatorStateInfo(0);
        return info.fullPathHash != hash || info.normalizedTime >= 1.0f;
    };
    co_await WaitUntil(done);
}

// Places an end event on the clip layer 0 plays, after the animation phase, once the state
// is under way.
class EndNotifier final : public Component, public AnimationEventReceiver {
public:
    explicit EndNotifier(Animator& animator) : _animator(animator) { }

    void OnAnimationEvent(const AnimationEvent& event) override
    {
        if (event.functionName == "OnFinished")
            finishedFrame = FrameLoop::Current().GetTime().FrameCount();
    }

    int64_t finishedFrame = -1;

protected:
    void LateUpdate() override
    {
        if (_placed || _animator.GetCurrentAnimatorStateInfo(0).normalizedTime >= 1.0f)
            return;
        _placed = true;
        for (auto& info : _animator.GetCurrentAnimatorClipInfo(0))
            info.clip->AddEvent({info.clip->Length(), "OnFinished", ""});
    }

private:
    Animator& _animator;
    bool _placed = false;
};

Task<void> PlayAndWaitForEvent(Animator& animator, EndNotifier& notifier, std::string state)
{
    animator.Play(state);
    co_await WaitUntil([&notifier] { return notifier.finishedFrame >= 0; });
}

struct Stage {
    Node& node = Node::Create("Stage");
    Animator& animator = node.AddComponent<Animator>(Controller());

    static std::shared_ptr<AnimatorController> Controller()
    {
        auto controller = std::make_shared<AnimatorController>("Stage");
        controller->AddBool("Next", false);
        controller->AddState("Default");
        controller->AddState("Flash", std::make_shared<AnimationClip>("flash", 0.005f));
        controller->AddState("Shake", std::make_shared<AnimationClip>("shake", 0.5f));
        controller->AddState("After", std::make_shared<AnimationClip>("after", 1.0f));
        controller->AddTransition("Shake", "After", {{"Next", true}});
        return controller;
    }
};

TEST(AnimatorWait, PollingEndsOnTheFirstCheckForAStateShorterThanAFrame)
{
    AnimWorld world;
    Stage stage;
    int checks = 0;
    auto wait = PlayAndPoll(stage.animator, "Flash", checks);
    world.Frames(2);
    EXPECT_TRUE(wait.IsCompleted());
    EXPECT_EQ(checks, 1);
}

TEST(AnimatorWait, PollingEndsWhenAnotherStateTakesOver)
{
    AnimWorld world;
    Stage stage;
    int checks = 0;
    auto wait = PlayAndPoll(stage.animator, "Shake", checks);
    world.Frames(10);
    EXPECT_FALSE(wait.IsCompleted());
    stage.animator.SetBool("Next", true);
    world.Frames(2); // the hand-over in this frame's animation phase, seen at the next check
    EXPECT_TRUE(wait.IsCompleted());
    EXPECT_TRUE(stage.animator.GetCurrentAnimatorStateInfo(0).IsName("After"));
}

TEST(AnimatorWait, PollingEndsWhenTheAnimatorGoes)
{
    AnimWorld world;
    Stage stage;
    int checks = 0;
    auto wait = PlayAndPoll(stage.animator, "Shake", checks);
    world.Frames(3);
    DestroyNow(stage.node);
    world.Frame();
    EXPECT_TRUE(wait.IsCompleted());
}

TEST(AnimatorWait, EndEventPlacedAtRunTimeEndsTheWaitWhenTheClipEnds)
{
    AnimWorld world;
    Stage stage;
    auto& notifier = stage.node.AddComponent<EndNotifier>(stage.animator);
    int64_t start = world.loop.GetTime().FrameCount();
    auto wait = PlayAndWaitForEvent(stage.animator, notifier, "Shake");
    int frames = world.FramesUntil([&] { return wait.IsCompleted(); });
    EXPECT_EQ(notifier.finishedFrame - start, 30); // 0.5 s
    EXPECT_EQ(frames, 31); // seen at the next frame's update
}

} // namespace
} // namespace engine
