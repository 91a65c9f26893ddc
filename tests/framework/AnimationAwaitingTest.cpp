/*
 * Checks the ways game code waits for animations and timelines: by a notifier component on the
 * animator's node, by watching the animator, by texts sent from clip events, and by signals or the
 * stop of a director. Stage and Timeline each own a frame loop and one animated node. Tests start
 * an animation, run fixed frames of 1/60 second and compare how many passed before the wait ended,
 * so the expected numbers depend on the order of work within a frame.
 */
#include "framework/AnimatorExitNotifier.h"
#include "framework/AnimatorExtension.h"
#include "framework/AnimatorStringNotifier.h"
#include "framework/PlayableDirectorExtension.h"
#include "framework/SignalReactor.h"

#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/anim/PlayableDirector.h"
#include "engine/anim/TimelineAsset.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Node.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace ostrel {
namespace {

using engine::AnimationClip;
using engine::Animator;
using engine::AnimatorController;

constexpr float kFrame = 1.0f / 60.0f;

struct Stage {
    engine::FrameLoop loop;
    std::shared_ptr<AnimationClip> open = std::make_shared<AnimationClip>("open", 0.5f);
    // Shorter than a frame of about 0.0167 seconds, so it is entered and played through in a
    // single step.
    std::shared_ptr<AnimationClip> flash = std::make_shared<AnimationClip>("flash", 0.005f);
    engine::Node& node = engine::Node::Create("Dialog");
    // Controller() reads open and flash, so both must be declared above this member.
    Animator& animator = node.AddComponent<Animator>(Controller());

    std::shared_ptr<AnimatorController> Controller()
    {
        auto controller = std::make_shared<AnimatorController>("Dialog");
        controller->AddBool("Close", false);
        controller->AddState("Idle");
        controller->AddState("DialogView_open", open);
        controller->AddState("Flash", flash);
        // Same clip as Flash, but tagged: the tag belongs to the state, while end events belong to
        // the clip that the states share.
        controller->AddState("FlashHeld", flash).tag = "LastState";
        controller->AddState("Held", std::make_shared<AnimationClip>("held", 0.25f)).tag = "LastState";
        controller->AddState("DialogView_close", std::make_shared<AnimationClip>("close", 1.0f));
        // Lets a test have another state take over in the middle of the opening by setting Close.
        controller->AddTransition("DialogView_open", "DialogView_close", {{"Close", true}});
        return controller;
    }

    void Frame() { loop.RunFrame(kFrame); }
    // Runs frames until the task has ended, at most limit; returns the frames run.
    template <class Task> int FramesUntilDone(const Task& task, int limit = 200)
    {
        int frames = 0;
        // The limit keeps a wait that never ends from hanging the test; the returned count then
        // equals the limit and fails the comparison.
        while (!task.IsCompleted() && frames < limit) {
            Frame();
            ++frames;
        }
        return frames;
    }
    int FinishedEvents(const AnimationClip& clip) const
    {
        int count = 0;
        // Each matching name adds 1, as the comparison turns into 0 or 1.
        for (const auto& event : clip.Events())
            count += event.functionName == AnimatorExitNotifier::FinishedEventName;
        return count;
    }
};

TEST(AnimatorExitNotifierTest, CompletesTheFrameAfterTheClipReachesItsEnd)
{
    Stage stage;
    // Run before the wait begins, so it is not part of the count of 31.
    stage.Frame();
    auto wait = AnimatorExitNotifier::PlayAsync(stage.animator, "DialogView_open");
    EXPECT_NE(stage.node.GetComponent<AnimatorExitNotifier>(), nullptr);
    // The clip's 0.5 s end is passed in the 30th frame's animation; the wait sees it in the next.
    EXPECT_EQ(stage.FramesUntilDone(wait), 31);
    EXPECT_TRUE(wait.IsSucceeded());
    // The notifier lives only as long as its wait: PlayAsync adds it to the node, and it is gone
    // once the clip has ended.
    EXPECT_EQ(stage.node.GetComponent<AnimatorExitNotifier>(), nullptr);
}

TEST(AnimatorExitNotifierTest, AClipCarriesOneEndEventHoweverOftenItIsAwaited)
{
    Stage stage;
    for (int play = 0; play < 3; ++play) {
        auto wait = AnimatorExitNotifier::PlayAsync(stage.animator, "DialogView_open");
        EXPECT_EQ(stage.FramesUntilDone(wait), 31) << "play " << play;
    }
    // The clip outlives each notifier and keeps its event, so later plays have to reuse the event
    // found there; adding one per play would leave three.
    EXPECT_EQ(stage.FinishedEvents(*stage.open), 1);
}

TEST(AnimatorExitNotifierTest, StatesTaggedLastStateEndAtTheirEndEvenWhenShorterThanAFrame)
{
    struct Case {
        const char* state;
        int frames;
    };
    // Held lasts 0.25 seconds, which is 15 frames, and FlashHeld is through in its first; the wait
    // sees either end one frame later, giving 16 and 2.
    for (const Case& c : {Case {"Held", 16}, Case {"FlashHeld", 2}}) {
        Stage stage;
        auto wait = AnimatorExitNotifier::PlayAsync(stage.animator, c.state);
        EXPECT_EQ(stage.FramesUntilDone(wait), c.frames) << c.state;
        EXPECT_TRUE(wait.IsSucceeded()) << c.state;
    }
}

TEST(AnimatorExitNotifierTest, TheWaitEndsWhenTheAnimatorGoes)
{
    struct Case {
        const char* name;
        bool wholeNode;
    };
    for (const Case& c : {Case {"node destroyed", true}, Case {"animator destroyed", false}}) {
        Stage stage;
        auto wait = AnimatorExitNotifier::PlayAsync(stage.animator, "DialogView_open");
        stage.Frame();
        stage.Frame();
        if (c.wholeNode)
            engine::DestroyNow(stage.node);
        else
            engine::DestroyNow(stage.animator);
        // The wait does not hang on a missing animator: the next frame ends it, and as a success,
        // not as a cancellation.
        EXPECT_EQ(stage.FramesUntilDone(wait), 1) << c.name;
        EXPECT_TRUE(wait.IsSucceeded()) << c.name;
        stage.Frame();
        // With only the animator gone the node is still there and must have lost its notifier; in
        // the other case the node itself is destroyed and cannot be asked.
        if (!c.wholeNode) {
            EXPECT_EQ(stage.node.GetComponent<AnimatorExitNotifier>(), nullptr) << c.name;
        }
    }
}

TEST(AnimatorExitNotifierTest, ACancelledWaitLeavesTheNotifierToFinish)
{
    Stage stage;
    engine::CancellationTokenSource cancellation;
    auto wait = AnimatorExitNotifier::PlayAsync(stage.animator, "DialogView_open", cancellation.Token());
    stage.Frame();
    cancellation.Cancel();
    EXPECT_EQ(stage.FramesUntilDone(wait), 1);
    EXPECT_TRUE(wait.IsCanceled());
    // The token ends only the caller's wait. The notifier goes on and removes itself at the clip's
    // end: 2 frames have passed, and 30 more go beyond the 31 it needs.
    ASSERT_NE(stage.node.GetComponent<AnimatorExitNotifier>(), nullptr);
    for (int i = 0; i < 30; ++i)
        stage.Frame();
    EXPECT_EQ(stage.node.GetComponent<AnimatorExitNotifier>(), nullptr);
}

TEST(AnimatorExtensionTest, EndsWhenPlayedThroughTakenOverOrGone)
{
    enum class Then { Nothing, CloseAfterTenFrames, DestroyAfterTenFrames };
    struct Case {
        const char* name;
        const char* state;
        Then then;
        int frames;
    };
    // The totals include the ten frames run before the change: the takeover is noticed after two
    // more, 10 + 2 = 12, and the destruction after one, 10 + 1 = 11.
    const Case cases[] = {
        // Entered in the first frame and already through by its end, where the first check is.
        {"shorter than a frame", "Flash", Then::Nothing, 1},
        {"played through", "DialogView_open", Then::Nothing, 31},
        {"another state takes over", "DialogView_open", Then::CloseAfterTenFrames, 12},
        {"animator destroyed", "DialogView_open", Then::DestroyAfterTenFrames, 11},
    };
    for (const Case& c : cases) {
        Stage stage;
        auto wait = AnimatorExtension::PlayAsync(stage.animator, c.state, {});
        int frames = 0;
        if (c.then != Then::Nothing) {
            for (; frames < 10; ++frames)
                stage.Frame();
            if (c.then == Then::CloseAfterTenFrames)
                stage.animator.SetBool("Close", true);
            else
                engine::DestroyNow(stage.node);
        }
        frames += stage.FramesUntilDone(wait);
        EXPECT_EQ(frames, c.frames) << c.name;
        EXPECT_TRUE(wait.IsSucceeded()) << c.name;
    }
}

TEST(AnimatorStringNotifierTest, HandsEventTextsToItsActionWhenOneIsSet)
{
    Stage stage;
    auto& notifier = stage.node.AddComponent<AnimatorStringNotifier>();
    // Added after the controller was built; this works because the state and the stage share the
    // clip.
    stage.open->AddEvent({0.1f, "OnAnimationNotified", "shake"});
    stage.open->AddEvent({0.2f, "SomethingElse", "ignored"});
    stage.animator.Play("DialogView_open");
    // Ten frames are about 0.167 seconds, beyond the first event and short of the second.
    for (int i = 0; i < 10; ++i)
        stage.Frame(); // the event at 0.1 s passes without an action
    std::vector<std::string> received;
    notifier.Action = [&](const std::string& value) { received.push_back(value); };
    stage.animator.Play("DialogView_open");
    // Playing the state again starts it from the beginning. 20 frames, about 0.333 seconds, pass
    // both events, and only the one with the function name OnAnimationNotified reaches the action.
    for (int i = 0; i < 20; ++i)
        stage.Frame();
    EXPECT_EQ(received, (std::vector<std::string> {"shake"}));
}

struct Timeline {
    engine::FrameLoop loop;
    std::shared_ptr<engine::TimelineAsset> asset = std::make_shared<engine::TimelineAsset>("title", 1.0);
    engine::Node& node = engine::Node::Create("Timeline");
    engine::PlayableDirector& director = node.AddComponent<engine::PlayableDirector>();

    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
            loop.RunFrame(kFrame);
    }
};

TEST(SignalReactorTest, PauseSignalsPauseTheDirectorAndTellTheLoader)
{
    Timeline timeline;
    timeline.asset->AddSignal(0.5, "Pause");
    timeline.asset->AddSignal(0.75, "Other");
    timeline.director.SetTimeline(timeline.asset);
    auto& reactor = timeline.node.AddComponent<Timelines::SignalReactor>();
    reactor.SetPlayableDirector(timeline.director);
    int pauses = 0;
    reactor.OnPause = [&] { ++pauses; };
    timeline.director.Play();
    // 40 frames would reach about 0.667 seconds, but the pause holds the time at the signal's own
    // 0.5 and not at the end of the frame that passed it.
    timeline.Frames(40);
    EXPECT_EQ(timeline.director.State(), engine::DirectorState::Paused);
    EXPECT_DOUBLE_EQ(timeline.director.Time(), 0.5);
    EXPECT_EQ(pauses, 1);
    reactor.Resume();
    // From 0.5, 20 frames lead to about 0.833: past the signal named Other, which pauses nothing,
    // and short of the timeline's end. The pause signal at 0.5 does not fire a second time on
    // leaving it.
    timeline.Frames(20);
    EXPECT_EQ(pauses, 1);
    EXPECT_EQ(timeline.director.State(), engine::DirectorState::Playing);

    reactor.OnPause = nullptr;
    reactor.Pause(); // without a handler it only pauses
    EXPECT_EQ(timeline.director.State(), engine::DirectorState::Paused);
}

TEST(PlayableDirectorExtensionTest, PlayAsStreamPlaysFromAStopAndEmitsTheDirectorWhenItStops)
{
    Timeline timeline;
    timeline.director.SetTimeline(timeline.asset);
    // With this mode the director stops by itself at its end, which is what makes the stream emit.
    // The timeline takes 60 frames, so 70 go past it.
    timeline.director.SetWrapMode(engine::DirectorWrapMode::None);
    std::vector<std::string> events;
    auto subscription = PlayableDirectorExtension::PlayAsStream(timeline.director)
                            .Subscribe(
                                [&](const engine::ObjectPtr<engine::PlayableDirector>& director) {
                                    events.push_back(director.Get() == &timeline.director ? "director" : "other");
                                },
                                {}, [&] { events.push_back("completed"); });
    EXPECT_EQ(timeline.director.State(), engine::DirectorState::Playing);
    timeline.Frames(70);
    EXPECT_EQ(events, (std::vector<std::string> {"director", "completed"}));

    auto second = PlayableDirectorExtension::PlayAsStream(timeline.director).Subscribe([] {});
    timeline.Frames(10);
    // Only 10 of the 60 frames have run, so it is the disposal that stops the director, not the
    // timeline's end.
    second->Dispose();
    EXPECT_EQ(timeline.director.State(), engine::DirectorState::Stopped);
}

} // namespace
} // namespace ostrel
