/*
 * Drives a PlayableDirector through play, pause, stop, seeking and the end of its timeline, and
 * checks its state, time, events and signals. Most tests build a Sequence, fill its timeline, hand
 * it over with Use and then step an AnimWorld. One log collects the director's events and another
 * the signals a Reactor receives, so order and repeats are checked as well as the final state.
 * Receivers may also control the director from inside a signal, and several tests depend on that.
 */
#include "AnimWorld.h"

#include "engine/anim/PlayableDirector.h"
#include "engine/anim/TimelineAsset.h"
#include "engine/core/Node.h"
#include "engine/ui/CanvasGroup.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace engine {
namespace {

using testing::AnimWorld;
using Log = std::vector<std::string>;

// Logs each signal before running the action, so the action already sees the current signal in the
// log. Nothing touches the director after the action returns, which lets an action destroy it.
class Reactor final : public Component, public SignalReceiver {
public:
    void OnSignal(const TimelineSignal& signal, PlayableDirector& director) override
    {
        signals.push_back(signal.name);
        if (action)
            action(director);
    }

    Log signals;
    std::function<void(PlayableDirector&)> action;
};

// The members initialize in order of declaration: the node has to come before the two components
// added to it. The subscriptions capture this, so a Sequence must stay where it was constructed.
struct Sequence {
    std::shared_ptr<TimelineAsset> timeline = std::make_shared<TimelineAsset>("sequence", 3.0);
    Node& node = Node::Create("Sequence");
    PlayableDirector& director = node.AddComponent<PlayableDirector>();
    Reactor& reactor = node.AddComponent<Reactor>();
    Log events;

    Sequence()
    {
        director.Played().Subscribe([this] { events.push_back("played"); });
        director.Paused().Subscribe([this] { events.push_back("paused"); });
        director.Stopped().Subscribe([this] { events.push_back("stopped"); });
        director.AddSignalReceiver(reactor);
    }
    // Kept apart from the constructor so that a test can add signals, or swap in another timeline,
    // before the director gets it.
    void Use() { director.SetTimeline(timeline); }
};

TEST(PlayableDirector, PauseSignalsStopPlaybackAtTheirTimeAndResumeGoesOnToTheNext)
{
    AnimWorld world;
    Sequence sequence;
    // Added latest first on purpose: signals must fire by time, not in the order they were added.
    sequence.timeline->AddSignal(2.0, "Pause");
    sequence.timeline->AddSignal(1.0, "Pause");
    sequence.Use();
    sequence.director.SetPlayOnAwake(true);
    sequence.reactor.action = [](PlayableDirector& director) { director.Pause(); };

    int frames = world.FramesUntil([&] { return sequence.director.State() == DirectorState::Paused; });
    EXPECT_EQ(frames, 60);
    // Compared exactly, not within a tolerance: a pause made from a signal leaves the time on the
    // signal itself, with no remainder of the frame added.
    EXPECT_EQ(sequence.director.Time(), 1.0);
    EXPECT_EQ(sequence.reactor.signals, (Log {"Pause"}));
    world.Frames(30);
    EXPECT_EQ(sequence.director.Time(), 1.0);

    // Resuming at 1.0 must not fire the signal at 1.0 again, otherwise the director would pause on
    // the spot and never reach 2.0.
    sequence.director.Resume();
    frames = world.FramesUntil([&] { return sequence.director.State() == DirectorState::Paused; });
    EXPECT_EQ(frames, 60);
    EXPECT_EQ(sequence.director.Time(), 2.0);
    EXPECT_EQ(sequence.reactor.signals, (Log {"Pause", "Pause"}));

    sequence.director.Resume();
    // 120 frames are 2 s, but only 1 s is left from 2.0 to the end at 3.0, so the second half runs
    // against the end.
    world.Frames(120);
    EXPECT_EQ(sequence.director.State(), DirectorState::Playing); // holds at its end
    EXPECT_EQ(sequence.director.Time(), 3.0);
    EXPECT_EQ(sequence.reactor.signals.size(), 2u);
    EXPECT_EQ(sequence.events, (Log {"played", "paused", "played", "paused", "played"}));
}

TEST(PlayableDirector, SignalsPassedInOneFrameFireInOrderWithoutControl)
{
    AnimWorld world;
    Sequence sequence;
    sequence.timeline->AddSignal(0.0, "a");
    sequence.timeline->AddSignal(0.5, "c");
    sequence.timeline->AddSignal(0.25, "b");
    sequence.Use();
    std::vector<double> times;
    // Reads the time from inside each delivery, which shows that the director stands at the
    // signal's own time then and not at the end of the frame.
    sequence.reactor.action = [&](PlayableDirector& director) { times.push_back(director.Time()); };
    sequence.director.Play();
    // One step of 0.6 s passes 0.0, 0.25 and 0.5 together. The time then goes on to 0.6, compared
    // with a tolerance because the step is a float and the time a double.
    world.Frame(0.6f);
    EXPECT_EQ(sequence.reactor.signals, (Log {"a", "b", "c"}));
    EXPECT_EQ(times, (std::vector<double> {0.0, 0.25, 0.5}));
    EXPECT_NEAR(sequence.director.Time(), 0.6, 1e-6);
}

// A list of calls with the events and final state it must give. The name becomes part of the
// test's name, so it must be unique in its suite and hold only letters, digits or underscores.
struct ControlCase {
    const char* name;
    std::function<void(PlayableDirector&)> calls;
    Log events;
    DirectorState state;
};

class DirectorControl : public ::testing::TestWithParam<ControlCase> { };

TEST_P(DirectorControl, EmitsOnlyOnChanges)
{
    AnimWorld world;
    Sequence sequence;
    sequence.Use();
    // No frame is run: events and state must be up to date as soon as each call returns.
    GetParam().calls(sequence.director);
    EXPECT_EQ(sequence.events, GetParam().events);
    EXPECT_EQ(sequence.director.State(), GetParam().state);
}

INSTANTIATE_TEST_SUITE_P(Calls, DirectorControl,
    ::testing::Values(ControlCase {"PlayTwice",
                          [](PlayableDirector& d) {
                              d.Play();
                              d.Play();
                          },
                          {"played"}, DirectorState::Playing},
        ControlCase {"PauseResume",
            [](PlayableDirector& d) {
                d.Play();
                d.Pause();
                d.Pause();
                d.Resume();
                d.Resume();
            },
            {"played", "paused", "played"}, DirectorState::Playing},
        ControlCase {"PlayResumesAPause",
            [](PlayableDirector& d) {
                d.Play();
                d.Pause();
                d.Play();
            },
            {"played", "paused", "played"}, DirectorState::Playing},
        ControlCase {"StoppedIgnoresPauseResumeStop",
            [](PlayableDirector& d) {
                d.Pause();
                d.Resume();
                d.Stop();
            },
            {}, DirectorState::Stopped},
        ControlCase {"StopFromPaused",
            [](PlayableDirector& d) {
                d.Play();
                d.Pause();
                d.Stop();
                d.Stop();
            },
            {"played", "paused", "stopped"}, DirectorState::Stopped}),
    [](const auto& info) { return std::string(info.param.name); });

// The expected outcome of 1.5 s of play on a 1 s timeline that has a signal at each end.
struct WrapCase {
    const char* name;
    DirectorWrapMode mode;
    double time;
    DirectorState state;
    Log signals;
    Log events;
};

class DirectorWrap : public ::testing::TestWithParam<WrapCase> { };

TEST_P(DirectorWrap, DecidesWhatHappensAtTheEnd)
{
    AnimWorld world;
    Sequence sequence;
    sequence.timeline = std::make_shared<TimelineAsset>("short", 1.0);
    sequence.timeline->AddSignal(0.0, "start");
    sequence.timeline->AddSignal(1.0, "end");
    sequence.Use();
    sequence.director.SetWrapMode(GetParam().mode);
    sequence.director.Play();
    // 90 frames are 1.5 s. Hold stays at 1.0 and still counts as playing, None goes back to 0.0
    // and stops, and Loop wraps to 1.5 - 1.0 = 0.5, passing the start signal a second time without
    // another played event.
    world.Frames(90);
    EXPECT_NEAR(sequence.director.Time(), GetParam().time, 1e-5);
    EXPECT_EQ(sequence.director.State(), GetParam().state);
    EXPECT_EQ(sequence.reactor.signals, GetParam().signals);
    EXPECT_EQ(sequence.events, GetParam().events);
}

INSTANTIATE_TEST_SUITE_P(Modes, DirectorWrap,
    ::testing::Values(
        WrapCase {"Hold", DirectorWrapMode::Hold, 1.0, DirectorState::Playing, {"start", "end"}, {"played"}},
        WrapCase {"None", DirectorWrapMode::None, 0.0, DirectorState::Stopped, {"start", "end"}, {"played", "stopped"}},
        WrapCase {"Loop", DirectorWrapMode::Loop, 0.5, DirectorState::Playing, {"start", "end", "start"}, {"played"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PlayableDirector, PlayOnAwakeStartsAtTheFirstActiveAdvanceUnlessControlledBefore)
{
    AnimWorld world;
    Sequence idle;
    idle.Use();
    Sequence awake;
    awake.Use();
    awake.director.SetPlayOnAwake(true);
    awake.node.SetActive(false);
    Sequence stopped;
    stopped.Use();
    stopped.director.SetPlayOnAwake(true);
    // The director is already stopped, so this changes no state, yet it counts as control and
    // cancels the pending play on awake.
    stopped.director.Stop();

    world.Frames(5);
    EXPECT_EQ(idle.director.State(), DirectorState::Stopped);
    EXPECT_EQ(awake.director.State(), DirectorState::Stopped);
    EXPECT_EQ(stopped.director.State(), DirectorState::Stopped);

    awake.node.SetActive(true);
    world.Frame();
    EXPECT_EQ(awake.director.State(), DirectorState::Playing);
    // Just one frame has been played: the five frames spent inactive are not caught up.
    EXPECT_NEAR(awake.director.Time(), 1.0 / 60.0, 1e-6);
}

TEST(PlayableDirector, AnimationTracksFollowTheTime)
{
    AnimWorld world;
    Sequence sequence;
    Node& picture = Node::CreateRect("Picture", &sequence.node);
    auto& group = picture.AddComponent<CanvasGroup>();
    auto clip = std::make_shared<AnimationClip>("fade", 1.0f);
    // The alpha equals the clip's time in seconds, so each value checked below tells directly
    // where in the clip the track stands.
    clip->SetCurve("", AnimatedProperty::Alpha, AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f));
    sequence.timeline->AddAnimationTrack({"Picture", clip, 1.0});
    sequence.Use();
    group.SetAlpha(0.7f);
    sequence.director.Play();
    world.Frames(30);
    EXPECT_FLOAT_EQ(group.Alpha(), 0.7f); // before the track's start
    // 90 frames in all put the director at 1.5 s, which is 0.5 s into a track that starts at 1.0.
    world.Frames(60);
    EXPECT_NEAR(group.Alpha(), 0.5f, 1e-4f);
    // Setting the time applies the tracks at once, with no frame between. 2.5 is 1.5 s into a 1 s
    // clip, so its last value holds; going back to 1.25 gives 0.25.
    sequence.director.SetTime(2.5);
    EXPECT_FLOAT_EQ(group.Alpha(), 1.0f);
    sequence.director.SetTime(1.25);
    EXPECT_NEAR(group.Alpha(), 0.25f, 1e-4f);
}

// What the first receiver does to the director during a delivery, and what the receiver registered
// after it still gets.
struct TakeOverCase {
    const char* name;
    std::function<void(PlayableDirector&)> action;
    // A gone director is never handed to the receivers after it.
    Log bystander;
};

class DirectorTakeOver : public ::testing::TestWithParam<TakeOverCase> { };

// A receiver that ends or reshapes the director at the first of two signals at one time:
// the second is not delivered, and nothing reads what the receiver let go.
TEST_P(DirectorTakeOver, StopsDeliveringSafely)
{
    AnimWorld world;
    auto timeline = std::make_shared<TimelineAsset>("doomed", 2.0);
    timeline->AddSignal(0.5, "first");
    timeline->AddSignal(0.5, "second");
    Node& node = Node::Create("Doomed");
    auto& director = node.AddComponent<PlayableDirector>(timeline);
    // The receivers sit on a node of their own, so their logs can still be read once the
    // director's node is destroyed.
    Node& other = Node::Create("Other");
    auto& reactor = other.AddComponent<Reactor>();
    auto& bystander = other.AddComponent<Reactor>();
    director.AddSignalReceiver(reactor);
    director.AddSignalReceiver(bystander);
    reactor.action = [&](PlayableDirector& d) {
        // The action runs for the first signal only. Were the second one delivered by mistake, it
        // would show up in the log without a second take-over.
        if (reactor.signals.size() == 1)
            GetParam().action(d);
    };
    timeline.reset(); // the director holds the only reference
    director.Play();
    // Both signals at 0.5 s fall due around frame 30, so 40 frames leave time for a wrong late
    // delivery to show.
    world.Frames(40);
    EXPECT_EQ(reactor.signals, (Log {"first"}));
    EXPECT_EQ(bystander.signals, GetParam().bystander);
}

// Replacing or moving leaves the director in place, so the bystander still gets the first signal.
// Moving to 1.5 skips the second one, which lies at 0.5.
INSTANTIATE_TEST_SUITE_P(Actions, DirectorTakeOver,
    ::testing::Values(TakeOverCase {"DestroysIt", [](PlayableDirector& d) { DestroyNow(d.GetNode()); }, {}},
        TakeOverCase {"ReplacesTheTimeline",
            [](PlayableDirector& d) { d.SetTimeline(std::make_shared<TimelineAsset>("next", 1.0)); }, {"first"}},
        TakeOverCase {"MovesIt", [](PlayableDirector& d) { d.SetTime(1.5); }, {"first"}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace engine
