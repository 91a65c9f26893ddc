/*
 * Checks how Animator plays states, follows transitions, writes curve values into nodes and
 * delivers clip events, on virtual time at 60 frames a second. The tests make their AnimWorld
 * first, then the nodes and a controller; those about time step a known number of frames and
 * compare the state info, the node's properties and the EventLog. An expected normalized time is
 * frames / 60 divided by the clip length. Steps added at order 50 of the animation phase run after
 * the advance and before the events are delivered, which lets a test look or interfere between the
 * two.
 */
#include "AnimWorld.h"

#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Node.h"
#include "engine/core/Transform.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>

namespace engine {
namespace {

using testing::AnimWorld;
using testing::EventLog;

// The curve has the empty path, which is the animator's own node, so that node needs a CanvasGroup
// for the fade to show. Equal from and to values hold the alpha still, as "shown" does with 1 and
// 1.
std::shared_ptr<AnimationClip> FadeClip(const char* name, float length, float from, float to)
{
    auto clip = std::make_shared<AnimationClip>(name, length);
    clip->SetCurve("", AnimatedProperty::Alpha, AnimationCurve::Linear(0.0f, from, length, to));
    return clip;
}

// A dialog's animator: "Open" fades in over 0.5 s and hands over to "Shown" at its end;
// "Close" fades out; "Show" = false hides from any state, true shows again.
struct Dialog {
    // The order of the members matters: they are initialised from top to bottom, and Controller()
    // in the animator's initialiser reads the clips. The controller shares these clips, so an
    // event added to one later still fires.
    std::shared_ptr<AnimationClip> open = FadeClip("open", 0.5f, 0.0f, 1.0f);
    std::shared_ptr<AnimationClip> close = FadeClip("close", 0.5f, 1.0f, 0.0f);
    std::shared_ptr<AnimationClip> shown = FadeClip("shown", 1.0f, 1.0f, 1.0f);
    std::shared_ptr<AnimationClip> hidden = FadeClip("hidden", 0.25f, 1.0f, 0.0f);
    Node& node = Node::CreateRect("Dialog");
    CanvasGroup& group = node.AddComponent<CanvasGroup>();
    EventLog& log = node.AddComponent<EventLog>();
    Animator& animator = node.AddComponent<Animator>(Controller());

    // Each call builds a new controller over the same clips. "Shown" is added first and is the
    // state an animator starts in without a Play. "Close" has no transition of its own, so it
    // holds its end as long as "Show" is true.
    std::shared_ptr<AnimatorController> Controller()
    {
        auto controller = std::make_shared<AnimatorController>("Dialog");
        controller->AddBool("Show", true);
        controller->AddState("Shown", shown).tag = "LastState";
        controller->AddState("Open", open);
        controller->AddState("Close", close);
        controller->AddState("Hidden", hidden);
        // An exit time of 1.0 is the end of the clip and needs no condition. The empty source in
        // the next line means any state; "Show" starts as true, which keeps that transition off.
        controller->AddTransition("Open", "Shown", {}, 1.0f);
        controller->AddTransition("", "Hidden", {{"Show", false}});
        controller->AddTransition("Hidden", "Shown", {{"Show", true}});
        return controller;
    }
    AnimatorStateInfo Info() const { return animator.GetCurrentAnimatorStateInfo(0); }
};

// Checks the order inside one frame: the advance brings the time to the end, the probe sees it,
// and the event comes after. The event sits exactly at the clip's length, so it must fire although
// no part of the clip lies beyond it.
TEST(Animator, StatePlaysToItsEndAndTheEndEventFiresOnceAfterTheAdvance)
{
    AnimWorld world;
    Dialog dialog;
    dialog.close->AddEvent({dialog.close->Length(), "End", "close"});
    // A step between the advance and the event delivery sees the end reached, no event yet.
    float normalizedAtProbe = 0.0f;
    size_t eventsAtProbe = 0;
    world.loop.AddStep(LoopPhase::Animation, 50, [&] {
        normalizedAtProbe = dialog.Info().normalizedTime;
        eventsAtProbe = dialog.log.entries.size();
    });

    dialog.animator.Play("Close", 0, 0.0f);
    EXPECT_TRUE(dialog.Info().IsName("Close"));
    EXPECT_FLOAT_EQ(dialog.Info().normalizedTime, 0.0f);

    int frames = world.FramesUntil([&] { return dialog.Info().normalizedTime >= 1.0f; });
    EXPECT_EQ(frames, 30); // 0.5 s at 60 frames a second
    ASSERT_EQ(dialog.log.Count("End"), 1);
    EXPECT_EQ(dialog.log.entries[0].parameter, "close");
    EXPECT_EQ(dialog.log.entries[0].phase, LoopPhase::Animation);
    EXPECT_EQ(dialog.log.entries[0].frame, world.loop.GetTime().FrameCount());
    EXPECT_GE(normalizedAtProbe, 1.0f);
    EXPECT_EQ(eventsAtProbe, 0u);
    EXPECT_FLOAT_EQ(dialog.group.Alpha(), 0.0f);

    // Held at its end: time runs on, the pose and the event count stay.
    world.Frames(60);
    EXPECT_EQ(dialog.log.Count("End"), 1);
    // 30 frames and 60 more are 1.5 s, which over the 0.5 s clip gives 3.0: the time of a clip
    // that does not loop is not clamped at 1.
    EXPECT_NEAR(dialog.Info().normalizedTime, 3.0f, 1e-4f);
    EXPECT_TRUE(dialog.Info().IsName("Close"));
    EXPECT_FLOAT_EQ(dialog.group.Alpha(), 0.0f);

    // An event added at run time stays on the clip: the next play fires it again.
    dialog.animator.Play("Close");
    world.Frames(30);
    EXPECT_EQ(dialog.log.Count("End"), 2);
}

// 29 frames are 29/30 of the clip, so nothing has happened yet; the 30th fires the event and takes
// the exit transition. The event must not get lost although "Shown" is already the current state
// when the frame is over.
TEST(Animator, ExitTimeHandsOverAfterTheEndEventOfTheSameAdvance)
{
    AnimWorld world;
    Dialog dialog;
    dialog.open->AddEvent({dialog.open->Length(), "Opened", ""});
    dialog.animator.Play("Open");
    world.Frames(29);
    EXPECT_TRUE(dialog.Info().IsName("Open"));
    EXPECT_EQ(dialog.log.Count("Opened"), 0);

    world.Frame();
    EXPECT_EQ(dialog.log.Count("Opened"), 1);
    EXPECT_TRUE(dialog.Info().IsName("Base Layer.Shown"));
    EXPECT_TRUE(dialog.Info().IsTag("LastState"));
    EXPECT_FLOAT_EQ(dialog.Info().normalizedTime, 0.0f);
    EXPECT_FLOAT_EQ(dialog.group.Alpha(), 1.0f);
}

TEST(Animator, BoolParameterSwitchesStates)
{
    AnimWorld world;
    Dialog dialog;
    world.Frame();
    EXPECT_TRUE(dialog.Info().IsName("Shown"));

    dialog.animator.SetBool("Show", false);
    EXPECT_FALSE(dialog.animator.GetBool("Show"));
    world.Frame();
    EXPECT_TRUE(dialog.Info().IsName("Hidden"));
    // 20 frames are a third of a second, about 1.33 times the 0.25 s clip. Were "Hidden" entered
    // again each frame while "Show" stays false, its time would keep falling back to 0.
    world.Frames(20);
    EXPECT_FLOAT_EQ(dialog.group.Alpha(), 0.0f);
    // The any-state transition does not re-enter the state it leads to.
    EXPECT_GT(dialog.Info().normalizedTime, 1.0f);

    dialog.animator.SetBool(Animator::StringToHash("Show"), true);
    world.Frame();
    EXPECT_TRUE(dialog.Info().IsName("Shown"));
    EXPECT_FLOAT_EQ(dialog.group.Alpha(), 1.0f);
}

// 10 frames are a third of "open" and leave the alpha at 1/3. The 60 frames after the switch would
// be enough for the remaining 20 of "open", so a count of 0 shows that its event was dropped with
// the state.
TEST(Animator, StateReplacedMidPlayNeverReachesItsEnd)
{
    AnimWorld world;
    Dialog dialog;
    dialog.open->AddEvent({dialog.open->Length(), "Opened", ""});
    dialog.close->AddEvent({dialog.close->Length(), "Closed", ""});
    dialog.animator.Play("Open");
    world.Frames(10);
    int openHash = dialog.Info().fullPathHash;
    EXPECT_NEAR(dialog.group.Alpha(), 1.0f / 3.0f, 1e-4f);

    dialog.animator.Play("Close");
    EXPECT_NE(dialog.Info().fullPathHash, openHash);
    EXPECT_FLOAT_EQ(dialog.Info().normalizedTime, 0.0f);
    world.Frames(60);
    EXPECT_EQ(dialog.log.Count("Opened"), 0);
    EXPECT_EQ(dialog.log.Count("Closed"), 1);
    EXPECT_TRUE(dialog.Info().IsName("Close"));
}

// The two speeds multiply: 2 and 3 play a 60-frame clip in 60 / 6 = 10 frames. A negative speed
// never reaches the end, so the expected 200 is the limit given to FramesUntil and has to change
// together with it.
struct SpeedCase {
    float animatorSpeed;
    float stateSpeed;
    int framesToEnd; // a one-second clip; 200 for never
};

class AnimatorSpeed : public ::testing::TestWithParam<SpeedCase> { };

TEST_P(AnimatorSpeed, ScalesPlayback)
{
    AnimWorld world;
    Node& node = Node::CreateRect("Banner");
    node.AddComponent<CanvasGroup>();
    auto controller = std::make_shared<AnimatorController>("Banner");
    controller->AddState("Appear", FadeClip("appear", 1.0f, 0.0f, 1.0f)).speed = GetParam().stateSpeed;
    auto& animator = node.AddComponent<Animator>(controller);
    animator.SetSpeed(GetParam().animatorSpeed);
    animator.Play("Appear");
    int frames = world.FramesUntil([&] { return animator.GetCurrentAnimatorStateInfo(0).normalizedTime >= 1.0f; }, 200);
    EXPECT_EQ(frames, GetParam().framesToEnd);
}

INSTANTIATE_TEST_SUITE_P(Speeds, AnimatorSpeed,
    ::testing::Values(SpeedCase {1.0f, 1.0f, 60}, SpeedCase {6.0f, 1.0f, 10}, SpeedCase {0.5f, 1.0f, 120},
        SpeedCase {2.0f, 3.0f, 10}, SpeedCase {-1.0f, 1.0f, 200}),
    [](const auto& info) {
        // Test names may not hold a sign or a decimal point, so -1 becomes "Minus100" and 0.5
        // becomes "50".
        auto percent = [](float speed) {
            return (speed < 0 ? "Minus" : "") + std::to_string(std::lround(std::abs(speed) * 100));
        };
        return "Animator" + percent(info.param.animatorSpeed) + "PercentState" + percent(info.param.stateSpeed)
            + "Percent";
    });

struct DisableCase {
    const char* name;
    bool keepState;
    bool byNode; // deactivating the node rather than disabling the component
};

class AnimatorDisable : public ::testing::TestWithParam<DisableCase> { };

// 15 of 30 frames bring "Close" to its middle, alpha 0.5. With the state kept, 15 more frames
// after enabling finish it; without, the animator goes back to its starting state at time 0, and
// the next frame writes that state's alpha.
TEST_P(AnimatorDisable, KeepsOrResetsItsState)
{
    AnimWorld world;
    Dialog dialog;
    dialog.animator.SetKeepStateOnDisable(GetParam().keepState);
    dialog.animator.Play("Close");
    dialog.animator.SetBool("Show", true);
    world.Frames(15);
    float alpha = dialog.group.Alpha();
    EXPECT_NEAR(alpha, 0.5f, 1e-4f);

    auto setOn = [&](bool on) {
        if (GetParam().byNode)
            dialog.node.SetActive(on);
        else
            dialog.animator.SetEnabled(on);
    };
    setOn(false);
    world.Frames(60);
    // Nothing advances while disabled.
    EXPECT_FLOAT_EQ(dialog.group.Alpha(), alpha);

    setOn(true);
    if (GetParam().keepState) {
        EXPECT_TRUE(dialog.Info().IsName("Close"));
        EXPECT_NEAR(dialog.Info().normalizedTime, 0.5f, 1e-4f);
        world.Frames(15);
        EXPECT_FLOAT_EQ(dialog.group.Alpha(), 0.0f);
    } else {
        EXPECT_TRUE(dialog.Info().IsName("Shown"));
        EXPECT_FLOAT_EQ(dialog.Info().normalizedTime, 0.0f);
        world.Frame();
        EXPECT_FLOAT_EQ(dialog.group.Alpha(), 1.0f);
    }
}

INSTANTIATE_TEST_SUITE_P(Disabling, AnimatorDisable,
    ::testing::Values(DisableCase {"KeepsStateWhenDisabled", true, false},
        DisableCase {"KeepsStateWhenInactive", true, true}, DisableCase {"ResetsWhenDisabled", false, false},
        DisableCase {"ResetsWhenInactive", false, true}),
    [](const auto& info) { return std::string(info.param.name); });

// Without the keep flag, enabling resets both the state and the parameters to the controller's
// defaults, here "Shown" and true. With it, the same calls made while inactive survive.
TEST(Animator, ReEnablingWithoutKeepStateDropsWhatWasSetMeanwhile)
{
    AnimWorld world;
    Dialog dialog;
    dialog.animator.SetBool("Show", false);
    dialog.node.SetActive(false);
    dialog.animator.Play("Close");
    dialog.animator.SetBool("Show", false);
    dialog.node.SetActive(true);
    EXPECT_TRUE(dialog.animator.GetBool("Show"));
    EXPECT_TRUE(dialog.Info().IsName("Shown"));

    dialog.animator.SetKeepStateOnDisable(true);
    dialog.node.SetActive(false);
    dialog.animator.Play("Close");
    dialog.animator.SetBool("Show", false);
    dialog.node.SetActive(true);
    // No frame runs after enabling, so the any-state transition has had no chance to act: "Show"
    // is false and the state is still "Close".
    EXPECT_FALSE(dialog.animator.GetBool("Show"));
    EXPECT_TRUE(dialog.Info().IsName("Close"));
}

// A path is the chain of child names below the animator's node, joined by slashes. Each curve
// drives a single channel, so the green, the x position and the y scale that no curve reaches must
// stay as they were. Badge starts inactive and must still be found, or the clip could not switch
// it on.
TEST(Animator, CurvesDriveEveryPropertyByPath)
{
    AnimWorld world;
    Node& root = Node::CreateRect("Root");
    Node& panel = Node::CreateRect("Panel", &root);
    Node& icon = Node::CreateRect("Icon", &panel);
    Node& badge = Node::Create("Badge", &root);
    auto& group = panel.AddComponent<CanvasGroup>();
    auto& image = icon.AddComponent<Image>();
    badge.SetActive(false);

    auto clip = std::make_shared<AnimationClip>("all", 1.0f);
    clip->SetCurve("Panel", AnimatedProperty::Alpha, AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f));
    clip->SetCurve("Panel/Icon", AnimatedProperty::ColorR, AnimationCurve::Linear(0.0f, 1.0f, 1.0f, 0.0f));
    clip->SetCurve("Panel/Icon", AnimatedProperty::ColorA, AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 0.5f));
    clip->SetCurve("Panel/Icon", AnimatedProperty::PositionY, AnimationCurve::Linear(0.0f, -100.0f, 1.0f, 100.0f));
    clip->SetCurve("", AnimatedProperty::ScaleX, AnimationCurve::Linear(0.0f, 2.0f, 1.0f, 1.0f));
    // Constant interpolation holds 0 until the key at 0.5, so Badge stays off at the quarter and
    // comes on at the half.
    clip->SetCurve("Badge", AnimatedProperty::Active,
        AnimationCurve({{0.0f, 0.0f}, {0.5f, 1.0f}}, AnimationCurve::Interpolation::Constant));
    // Targets that are missing are skipped.
    clip->SetCurve("Nowhere", AnimatedProperty::Alpha, AnimationCurve::Constant(0.0f));
    clip->SetCurve("Badge", AnimatedProperty::ColorG, AnimationCurve::Constant(0.0f));

    auto controller = std::make_shared<AnimatorController>("All");
    controller->AddState("All", clip);
    root.AddComponent<Animator>(controller);

    world.Frames(15); // a quarter through
    // At t = 0.25: red 1 - 0.25 = 0.75, alpha 0.5 x 0.25 = 0.125, y -100 + 200 x 0.25 = -50, scale
    // 2 - 0.25 = 1.75.
    EXPECT_NEAR(group.Alpha(), 0.25f, 1e-4f);
    EXPECT_NEAR(image.GetColor().r, 0.75f, 1e-4f);
    EXPECT_FLOAT_EQ(image.GetColor().g, 1.0f);
    EXPECT_NEAR(image.GetColor().a, 0.125f, 1e-4f);
    EXPECT_NEAR(icon.GetTransform().LocalPosition().y, -50.0f, 1e-3f);
    EXPECT_FLOAT_EQ(icon.GetTransform().LocalPosition().x, 0.0f);
    EXPECT_NEAR(root.GetTransform().LocalScale().x, 1.75f, 1e-4f);
    EXPECT_FLOAT_EQ(root.GetTransform().LocalScale().y, 1.0f);
    EXPECT_FALSE(badge.ActiveSelf());

    world.Frames(15); // half way: the constant curve switches
    EXPECT_TRUE(badge.ActiveSelf());
    world.Frames(60);
    EXPECT_FLOAT_EQ(group.Alpha(), 1.0f);
    EXPECT_FLOAT_EQ(icon.GetTransform().LocalPosition().y, 100.0f);
}

TEST(Animator, ClipsAndSubtreesChangedDuringPlayAreResolvedAgain)
{
    AnimWorld world;
    Node& root = Node::CreateRect("Root");
    auto& group = root.AddComponent<CanvasGroup>();
    auto clip = FadeClip("grow", 1.0f, 0.0f, 1.0f);
    auto controller = std::make_shared<AnimatorController>("Grow");
    controller->AddState("Grow", clip);
    auto& animator = root.AddComponent<Animator>(controller);
    world.Frames(30);

    // Curves added to a clip in play: the binding must not read the moved curves.
    for (int i = 0; i < 16; ++i)
        clip->SetCurve("Later", AnimatedProperty::ScaleX, AnimationCurve::Constant(static_cast<float>(i)));
    // In the coming frame, the 31st, the old curve would give about 0.52, so 0.25 proves that the
    // replacement is read.
    clip->SetCurve("", AnimatedProperty::Alpha, AnimationCurve::Constant(0.25f));
    world.Frame();
    EXPECT_FLOAT_EQ(group.Alpha(), 0.25f);

    // A node built after the state began is found when the state is entered again.
    Node& later = Node::Create("Later", &root);
    world.Frame();
    EXPECT_FLOAT_EQ(later.GetTransform().LocalScale().x, 1.0f);
    animator.Play("Grow");
    world.Frame();
    // 15 is the value of the loop's last SetCurve, which wins over the earlier ones for the same
    // path and property.
    EXPECT_FLOAT_EQ(later.GetTransform().LocalScale().x, 15.0f);
}

TEST(Animator, LoopingClipFiresItsEventsEveryCycle)
{
    AnimWorld world;
    Node& node = Node::Create("Looper");
    auto& log = node.AddComponent<EventLog>();
    auto clip = std::make_shared<AnimationClip>("loop", 0.25f, true);
    clip->AddEvent({0.0f, "Start", ""});
    clip->AddEvent({0.1f, "Tick", ""});
    auto controller = std::make_shared<AnimatorController>("Loop");
    controller->AddState("Loop", clip);
    auto& animator = node.AddComponent<Animator>(controller);

    // A cycle is 15 frames. "Start" sits at 0 and fires with the first advance too, so four full
    // cycles and the beginning of the fifth make 5, while the fifth "Tick" is still 0.1 s away.
    // The normalized time counts cycles and does not wrap.
    world.Frames(60); // one second: four cycles, the fifth begins at exactly 1 s
    EXPECT_EQ(log.Count("Tick"), 4);
    EXPECT_EQ(log.Count("Start"), 5);
    EXPECT_NEAR(animator.GetCurrentAnimatorStateInfo(0).normalizedTime, 4.0f, 1e-4f);
    EXPECT_TRUE(animator.GetCurrentAnimatorStateInfo(0).loop);
}

// One frame of 1/60 s is far longer than the 0.001 s clip, so a single advance runs past the end
// and must still fire the event. A clip of length 0, like a state without a clip, counts as
// finished with a time of 1, and its event fires once, not in each of the three frames.
TEST(Animator, StateShorterThanAFrameEndsOnTheFirstAdvance)
{
    AnimWorld world;
    Node& node = Node::Create("Blink");
    auto& log = node.AddComponent<EventLog>();
    auto shortClip = std::make_shared<AnimationClip>("short", 0.001f);
    shortClip->AddEvent({0.001f, "End", ""});
    auto empty = std::make_shared<AnimationClip>("empty", 0.0f);
    empty->AddEvent({0.0f, "Empty", ""});
    auto controller = std::make_shared<AnimatorController>("Blink");
    controller->AddState("Idle");
    controller->AddState("Short", shortClip);
    controller->AddState("Empty", empty);
    auto& animator = node.AddComponent<Animator>(controller);
    EXPECT_FLOAT_EQ(animator.GetCurrentAnimatorStateInfo(0).normalizedTime, 1.0f); // no clip

    animator.Play("Short");
    world.Frame();
    EXPECT_GE(animator.GetCurrentAnimatorStateInfo(0).normalizedTime, 1.0f);
    EXPECT_EQ(log.Count("End"), 1);

    animator.Play("Empty");
    world.Frames(3);
    EXPECT_FLOAT_EQ(animator.GetCurrentAnimatorStateInfo(0).normalizedTime, 1.0f);
    EXPECT_EQ(log.Count("Empty"), 1);
}

// Layer 0 is the base layer with "Idle", and AddLayer returns 1 for "Eyes". A layer of -1 makes
// Play look for the layer that holds the state, and the base layer stays in "Idle".
TEST(Animator, LayerMinusOnePicksTheLayerThatHasTheState)
{
    AnimWorld world;
    Node& node = Node::Create("Face");
    auto controller = std::make_shared<AnimatorController>("Face");
    controller->AddState("Idle", std::make_shared<AnimationClip>("idle", 1.0f));
    int eyes = controller->AddLayer("Eyes");
    controller->AddState("Open", std::make_shared<AnimationClip>("open", 1.0f), eyes);
    controller->AddState("Blink", std::make_shared<AnimationClip>("blink", 1.0f), eyes);
    auto& animator = node.AddComponent<Animator>(controller);

    animator.Play("Blink", -1, 0.5f);
    EXPECT_EQ(animator.GetLayerIndex("Eyes"), 1);
    EXPECT_TRUE(animator.GetCurrentAnimatorStateInfo(1).IsName("Eyes.Blink"));
    EXPECT_FALSE(animator.GetCurrentAnimatorStateInfo(1).IsName("Base Layer.Blink"));
    EXPECT_FLOAT_EQ(animator.GetCurrentAnimatorStateInfo(1).normalizedTime, 0.5f);
    EXPECT_TRUE(animator.GetCurrentAnimatorStateInfo(0).IsName("Idle"));
    ASSERT_EQ(animator.GetCurrentAnimatorClipInfo(1).size(), 1u);
    EXPECT_EQ(animator.GetCurrentAnimatorClipInfo(1)[0].clip->Name(), "blink");

    // HasState looks where Play would.
    EXPECT_TRUE(animator.HasState("Blink"));
    EXPECT_TRUE(animator.HasState("Blink", 1));
    // Asking about a wrong layer, an empty name or an animator without a controller gives false,
    // where Play throws for an unknown state, an unknown layer and a missing controller.
    EXPECT_FALSE(animator.HasState("Blink", 0));
    EXPECT_FALSE(animator.HasState("Blink", 2));
    EXPECT_FALSE(animator.HasState(""));
    EXPECT_FALSE(Node::Create("Bare").AddComponent<Animator>().HasState("Idle"));
}

struct MisuseCase {
    const char* name;
    std::function<void(Animator&, AnimatorController&)> act;
    enum Kind { InvalidArgument, OutOfRange, LogicError } kind;
};

class AnimatorMisuse : public ::testing::TestWithParam<MisuseCase> { };

TEST_P(AnimatorMisuse, Throws)
{
    AnimWorld world;
    Node& node = Node::Create("Node");
    auto controller = std::make_shared<AnimatorController>("Small");
    controller->AddBool("Flag");
    controller->AddState("Idle");
    auto& animator = node.AddComponent<Animator>(controller);
    auto act = [&] { GetParam().act(animator, *controller); };
    switch (GetParam().kind) {
    case MisuseCase::InvalidArgument:
        EXPECT_THROW(act(), std::invalid_argument);
        break;
    case MisuseCase::OutOfRange:
        EXPECT_THROW(act(), std::out_of_range);
        break;
    case MisuseCase::LogicError:
        EXPECT_THROW(act(), std::logic_error);
        break;
    }
}

// Called inside a case's act, so the controller is built and handed over within the EXPECT_THROW.
// The default target exists; a case breaks one thing: the target, the parameter name, or the need
// for a condition or exit time.
std::shared_ptr<AnimatorController> WithTransition(
    std::vector<AnimatorCondition> conditions, std::optional<float> exitTime, const char* to = "B")
{
    auto controller = std::make_shared<AnimatorController>("Broken");
    controller->AddBool("Flag");
    controller->AddState("A");
    controller->AddState("B");
    controller->AddTransition("A", to, std::move(conditions), exitTime);
    return controller;
}

// A controller is closed to new states once an animator uses it, unlike a clip, whose curves may
// change in play. A transition needs a condition or an exit time, as otherwise nothing would ever
// set it off.
INSTANTIATE_TEST_SUITE_P(Cases, AnimatorMisuse,
    ::testing::Values(MisuseCase {"UnknownState", [](Animator& a, AnimatorController&) { a.Play("Missing"); },
                          MisuseCase::InvalidArgument},
        MisuseCase {
            "UnknownLayer", [](Animator& a, AnimatorController&) { a.Play("Idle", 3); }, MisuseCase::OutOfRange},
        MisuseCase {"UnknownParameter", [](Animator& a, AnimatorController&) { a.SetBool("Other", true); },
            MisuseCase::InvalidArgument},
        MisuseCase {"NoController",
            [](Animator& a, AnimatorController&) {
                a.SetController(nullptr);
                a.Play("Idle");
            },
            MisuseCase::LogicError},
        MisuseCase {"ControllerChangedInUse", [](Animator&, AnimatorController& c) { c.AddState("Late"); },
            MisuseCase::LogicError},
        MisuseCase {"TransitionToUnknownState",
            [](Animator& a, AnimatorController&) { a.SetController(WithTransition({}, 1.0f, "C")); },
            MisuseCase::InvalidArgument},
        MisuseCase {"TransitionOnUnknownParameter",
            [](Animator& a, AnimatorController&) {
                a.SetController(WithTransition({{"Nope", true}}, std::nullopt));
            },
            MisuseCase::InvalidArgument},
        MisuseCase {"TransitionWithoutTrigger",
            [](Animator& a, AnimatorController&) { a.SetController(WithTransition({}, std::nullopt)); },
            MisuseCase::InvalidArgument}),
    [](const auto& info) { return std::string(info.param.name); });

// Destroys the other receiver on its node when it gets an event.
class Destroyer final : public Component, public AnimationEventReceiver {
public:
    // DestroyNow acts at once, in the middle of the delivery, which is the situation the test
    // below needs.
    void OnAnimationEvent(const AnimationEvent&) override
    {
        if (auto* victim = GetNode().GetComponent<EventLog>())
            DestroyNow(*victim);
    }
};

// Events at time 0 are due in the first advance, so one frame is enough. The third animator uses
// kept's clips through kept.Controller() and thus has the same "Begin" event. The delivery must
// check again that an animator or receiver still exists before using it.
TEST(Animator, EventsSkipReceiversAndAnimatorsDestroyedBeforeDelivery)
{
    AnimWorld world;
    Dialog kept;
    Dialog gone;
    kept.close->AddEvent({0.0f, "Begin", ""});
    gone.close->AddEvent({0.0f, "Begin", ""});
    // On this node the destroyer comes before the log, so the log goes before its turn;
    // calling it anyway would touch freed memory.
    Node& node = Node::CreateRect("Third");
    node.AddComponent<CanvasGroup>();
    node.AddComponent<Destroyer>();
    // An ObjectPtr turns empty once its object is destroyed, so the log can still be asked about
    // after its end; a plain reference could not.
    ObjectPtr<EventLog> doomedLog(node.AddComponent<EventLog>());
    auto& animator = node.AddComponent<Animator>(kept.Controller());

    kept.animator.Play("Close");
    gone.animator.Play("Close");
    animator.Play("Close");
    ObjectPtr<EventLog> goneLog(gone.log);
    // -1 differs from any count, so the 0 expected later also proves that the step ran.
    int goneEvents = -1;
    // Between the advance and the delivery, one dialog goes.
    world.loop.AddStep(LoopPhase::Animation, 50, [&] {
        if (goneLog) {
            goneEvents = goneLog->Count("Begin");
            DestroyNow(gone.node);
        }
    });
    world.Frame();

    EXPECT_EQ(kept.log.Count("Begin"), 1);
    EXPECT_EQ(goneEvents, 0);
    EXPECT_FALSE(doomedLog);
}

} // namespace
} // namespace engine
