/*
 * Steps tweens through simulated frames and checks the values they write, when they end and which
 * callbacks fire. The tween tests each build a fresh AnimWorld, start a tween through a Tween
 * factory and advance by whole frames of one sixtieth of a second, so results depend on frame
 * counts and not on real time. Callback order is gathered as strings in a Log that the callbacks
 * share. The tests from EaseEnds on need no world: they call EaseProgress directly, first at and
 * beyond the ends of its range, then at chosen points.
 */
#include "AnimWorld.h"

#include "engine/anim/Ease.h"
#include "engine/anim/Tween.h"
#include "engine/anim/TweenRunner.h"
#include "engine/core/Node.h"
#include "engine/core/Transform.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace engine {
namespace {

using testing::AnimWorld;
using Log = std::vector<std::string>;

// Both callbacks write to one log, so the order of its entries is the order in which they ran. The
// log is captured by reference and must outlive any call of them.
void Record(Tween& tween, Log& log)
{
    tween.OnComplete([&log] { log.push_back("complete"); }).OnKill([&log] { log.push_back("kill"); });
}

TEST(Tween, CompletesAtItsEndWithTheExactValueThenKills)
{
    AnimWorld world;
    Node& button = Node::CreateRect("Button");
    Transform& transform = button.GetTransform();
    Log log;
    auto tween = Tween::Scale(transform, 0.94f, 0.07f);
    Record(*tween, log);
    EXPECT_EQ(transform.LocalScale(), Vector3::One()); // starts at the next animation phase

    world.Frames(4); // 0.0667 s of 0.07 s
    EXPECT_TRUE(tween->IsActive());
    EXPECT_GT(transform.LocalScale().x, 0.94f);
    EXPECT_LT(transform.LocalScale().x, 1.0f);
    EXPECT_TRUE(log.empty());

    // The fifth frame brings the time to about 0.083 s, past the 0.07 s duration. Exact equality
    // holds only if the end value itself is written, not a value interpolated near or past the
    // end.
    world.Frame();
    EXPECT_EQ(transform.LocalScale(), Vector3(0.94f, 0.94f, 0.94f));
    EXPECT_FALSE(tween->IsActive());
    EXPECT_TRUE(tween->IsComplete());
    EXPECT_EQ(log, (Log {"complete", "kill"}));
    // The runner drops the tween in the frame it ends, while the test's shared pointer keeps the
    // object readable.
    EXPECT_EQ(world.loop.Service<TweenRunner>().ActiveCount(), 0u);

    world.Frames(10);
    EXPECT_EQ(log.size(), 2u);
    // Callbacks added once it has ended never run; Kill does nothing.
    tween->OnComplete([&log] { log.push_back("late"); });
    tween->Kill(true);
    world.Frame();
    EXPECT_EQ(log.size(), 2u);
}

// One way of stopping a fade halfway: the argument for Kill, the callbacks it should fire in
// order, and the alpha that should remain.
struct KillCase {
    const char* name;
    bool complete;
    Log expected;
    float alpha;
};

class TweenKill : public ::testing::TestWithParam<KillCase> { };

TEST_P(TweenKill, EndsEarly)
{
    AnimWorld world;
    Node& node = Node::CreateRect("Cover");
    auto& group = node.AddComponent<CanvasGroup>();
    Log log;
    auto tween = Tween::Fade(group, 0.0f, 1.0f);
    tween->SetEase(Ease::Linear);
    Record(*tween, log);
    // Thirty frames are half of the one-second fade, so with a linear ease alpha has gone from 1
    // to 0.5.
    world.Frames(30);
    EXPECT_NEAR(group.Alpha(), 0.5f, 1e-4f);

    tween->Kill(GetParam().complete);
    // No frame runs between the kill and these checks, so Kill must update the state and fire the
    // callbacks before it returns.
    EXPECT_FALSE(tween->IsActive());
    EXPECT_EQ(tween->IsComplete(), GetParam().complete);
    EXPECT_EQ(log, GetParam().expected);
    // Sixty frames are more than the half second left, so a tween that was still running would
    // reach 0 and fail the case that expects 0.5.
    world.Frames(60);
    EXPECT_NEAR(group.Alpha(), GetParam().alpha, 1e-4f);
    EXPECT_EQ(log, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Kills, TweenKill,
    ::testing::Values(KillCase {"KeepsTheValueAndSkipsCompletion", false, {"kill"}, 0.5f},
        KillCase {"CompletesFirstWhenAsked", true, {"complete", "kill"}, 0.0f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Tween, DelayWaitsAndTakesTheStartValueWhenItBegins)
{
    AnimWorld world;
    Node& node = Node::CreateRect("Panel");
    Transform& transform = node.GetTransform();
    auto tween = Tween::LocalMove(transform, {100.0f, 0.0f, 0.0f}, 0.5f);
    tween->SetDelay(0.25f).SetEase(Ease::Linear);
    // Ten frames are about 0.167 s, still inside the 0.25 s delay, so nothing may have moved.
    world.Frames(10);
    EXPECT_EQ(transform.LocalPosition(), Vector3::Zero());
    // Moved during the delay: the tween starts from here.
    transform.SetLocalPosition({50.0f, 0.0f, 0.0f});
    world.Frames(5 + 15); // the delay's end, then half the tween
    // Halfway from 50 to 100 is 75. A start value taken at creation would have been 0 and would
    // give 50 here.
    EXPECT_NEAR(transform.LocalPosition().x, 75.0f, 1e-3f);
    world.Frames(15);
    EXPECT_FLOAT_EQ(transform.LocalPosition().x, 100.0f);
    EXPECT_TRUE(tween->IsComplete());
}

TEST(Tween, DestroyedTargetKillsWithoutCompleting)
{
    AnimWorld world;
    Node& node = Node::CreateRect("Icon");
    auto& image = node.AddComponent<Image>();
    Log log;
    auto tween = Tween::ColorTo(image, Color::Black(), 1.0f);
    Record(*tween, log);
    world.Frames(5);
    // The tween was made for a component of this node, so its next step has to end it instead of
    // writing to a destroyed image.
    DestroyNow(node);
    world.Frame();
    EXPECT_FALSE(tween->IsActive());
    EXPECT_FALSE(tween->IsComplete());
    EXPECT_EQ(log, (Log {"kill"}));
}

TEST(Tween, CallbacksTakenBackDoNotRun)
{
    AnimWorld world;
    Node& node = Node::CreateRect("Icon");
    auto& image = node.AddComponent<Image>();
    Log log;
    auto tween = Tween::Fade(image, 0.0f, 0.0f);
    // The callback below captures both ids by reference and reads them only when it runs, after
    // the assignments have filled them in.
    Tween::CallbackId second = 0;
    // The first callback takes back the second before its turn, and itself.
    Tween::CallbackId first = tween->AddCompleteCallback([&] {
        log.push_back("first");
        // This removal happens while the complete callbacks are being run, so the tween must cope
        // with its callbacks changing in the middle of the pass.
        tween->RemoveCompleteCallback(second);
        tween->RemoveCompleteCallback(first);
    });
    second = tween->AddCompleteCallback([&] { log.push_back("second"); });
    auto removed = tween->AddKillCallback([&] { log.push_back("removed kill"); });
    tween->RemoveKillCallback(removed);
    world.Frame(); // a zero duration ends on the first step
    EXPECT_FLOAT_EQ(image.Alpha(), 0.0f);
    EXPECT_EQ(log, (Log {"first"}));
}

TEST(Tween, RunsOnItsTargetsLoopOrTheOneItIsGiven)
{
    AnimWorld world;
    Node& node = Node::Create("Node");
    // This loop is made after the world's. If tweens ran on the newest loop, the ten frames below,
    // about 0.167 s, would finish both 0.1 s tweens.
    FrameLoop newer;
    float value = 0.0f;
    auto scale = Tween::Scale(node.GetTransform(), 2.0f, 0.1f);
    auto number = Tween::To(
        world.loop, [&] { return value; }, [&](float v) { value = v; }, 1.0f, 0.1f);
    for (int frame = 0; frame < 10; ++frame)
        newer.RunFrame(testing::kFrame);
    EXPECT_TRUE(scale->IsActive());
    EXPECT_TRUE(number->IsActive());
    world.Frames(10);
    EXPECT_EQ(node.GetTransform().LocalScale(), Vector3(2.0f, 2.0f, 2.0f));
    EXPECT_FLOAT_EQ(value, 1.0f);
}

TEST(Tween, FactoriesDriveTheirProperties)
{
    AnimWorld world;
    Node& parent = Node::Create("Parent");
    parent.GetTransform().SetLocalPosition({10.0f, 0.0f, 0.0f});
    Node& node = Node::Create("Child", &parent);
    Node& ui = Node::CreateRect("Ui");
    auto& image = ui.AddComponent<Image>();
    float value = 2.0f;
    // The returned pointers are dropped here, yet the tweens must still reach their ends, so
    // something other than the caller has to keep them alive.
    Tween::Move(node.GetTransform(), {30.0f, 5.0f, 0.0f}, 0.2f);
    Tween::Scale(node.GetTransform(), Vector3(2.0f, 3.0f, 1.0f), 0.2f);
    // OutBack goes past its end value on the way, so the exact colour check also shows that the
    // overshoot does not remain.
    Tween::ColorTo(image, Color {0.5f, 0.25f, 0.0f, 1.0f}, 0.2f)->SetEase(Ease::OutBack);
    Tween::To(
        world.loop, [&] { return value; }, [&](float v) { value = v; }, 4.0f, 0.2f)
        ->SetEase(Ease::InOutSine);
    world.Frames(12);
    EXPECT_EQ(node.GetTransform().WorldPosition(), Vector3(30.0f, 5.0f, 0.0f));
    // Move works in world space: with the parent at x = 10, a world x of 30 is a local x of 20.
    EXPECT_EQ(node.GetTransform().LocalPosition(), Vector3(20.0f, 5.0f, 0.0f));
    EXPECT_EQ(node.GetTransform().LocalScale(), Vector3(2.0f, 3.0f, 1.0f));
    EXPECT_EQ(image.GetColor(), (Color {0.5f, 0.25f, 0.0f, 1.0f}));
    EXPECT_FLOAT_EQ(value, 4.0f);
}

TEST(Tween, TweensMadeInACallbackStartNextFrame)
{
    AnimWorld world;
    Node& node = Node::CreateRect("Button");
    Transform& transform = node.GetTransform();
    std::shared_ptr<Tween> back;
    Tween::Scale(transform, 0.5f, 0.0f)->OnComplete([&] { back = Tween::Scale(transform, 1.0f, 0.0f); });
    world.Frame();
    ASSERT_TRUE(back);
    // Had the new zero-length tween been stepped in the frame that created it, it would already
    // have ended and the scale would be 1.
    EXPECT_TRUE(back->IsActive());
    EXPECT_FLOAT_EQ(transform.LocalScale().x, 0.5f);
    world.Frame();
    EXPECT_FLOAT_EQ(transform.LocalScale().x, 1.0f);
}

class EaseEnds : public ::testing::TestWithParam<Ease> { };

// For test names: the eases in declaration order.
std::string EaseName(Ease ease)
{
    // Indexed by the enum's value, so the names must keep the order of the enum. An ease without
    // an entry here would read past the array.
    static constexpr const char* names[]
        = {"Linear", "InSine", "OutSine", "InOutSine", "InQuad", "OutQuad", "InOutQuad", "InCubic", "OutCubic",
            "InOutCubic", "InExpo", "OutExpo", "InOutExpo", "InBack", "OutBack", "InOutBack"};
    return names[static_cast<size_t>(ease)];
}

TEST_P(EaseEnds, StartAtZeroAndEndAtOne)
{
    EXPECT_EQ(EaseProgress(GetParam(), 0.0f), 0.0f);
    EXPECT_EQ(EaseProgress(GetParam(), 1.0f), 1.0f);
    // Progress outside 0 to 1 is clamped to the nearer end.
    EXPECT_EQ(EaseProgress(GetParam(), -0.5f), 0.0f);
    EXPECT_EQ(EaseProgress(GetParam(), 2.0f), 1.0f);
    // Close to the ends the curve must nearly meet the exact end values, so a jump there fails.
    // The tolerance leaves room for steep curves: OutExpo at 0.001 is already about 0.007.
    EXPECT_NEAR(EaseProgress(GetParam(), 0.999f), 1.0f, 0.02f);
    EXPECT_NEAR(EaseProgress(GetParam(), 0.001f), 0.0f, 0.02f);
}

INSTANTIATE_TEST_SUITE_P(All, EaseEnds,
    ::testing::Values(Ease::Linear, Ease::InSine, Ease::OutSine, Ease::InOutSine, Ease::InQuad, Ease::OutQuad,
        Ease::InOutQuad, Ease::InCubic, Ease::OutCubic, Ease::InOutCubic, Ease::InExpo, Ease::OutExpo, Ease::InOutExpo,
        Ease::InBack, Ease::OutBack, Ease::InOutBack),
    [](const auto& info) { return EaseName(info.param); });

struct EaseCase {
    Ease ease;
    float t;
    float expected;
};

class EaseValues : public ::testing::TestWithParam<EaseCase> { };

TEST_P(EaseValues, Match)
{
    EXPECT_NEAR(EaseProgress(GetParam().ease, GetParam().t), GetParam().expected, 1e-4f);
}

// InOutQuad at 0.25 is 2 × 0.25² = 0.125, and at 0.75 it is 1 − 2 × 0.25² = 0.875. InBack dips
// below 0 and OutBack mirrors it above 1: 1 + 0.0876975.
INSTANTIATE_TEST_SUITE_P(Points, EaseValues,
    ::testing::Values(EaseCase {Ease::Linear, 0.3f, 0.3f}, EaseCase {Ease::InQuad, 0.5f, 0.25f},
        EaseCase {Ease::OutQuad, 0.5f, 0.75f}, EaseCase {Ease::InOutQuad, 0.25f, 0.125f},
        EaseCase {Ease::InOutQuad, 0.75f, 0.875f}, EaseCase {Ease::OutCubic, 0.5f, 0.875f},
        EaseCase {Ease::InOutSine, 0.5f, 0.5f}, EaseCase {Ease::OutSine, 0.5f, 0.70710678f},
        EaseCase {Ease::InBack, 0.5f, -0.0876975f}, EaseCase {Ease::OutBack, 0.5f, 1.0876975f},
        EaseCase {Ease::OutExpo, 0.5f, 0.96875f}),
    [](const auto& info) {
        // The point is written as a whole percentage because test names may not contain a dot. It
        // also keeps names unique where one ease has two points, as InOutQuad does.
        return EaseName(info.param.ease) + "At" + std::to_string(std::lround(info.param.t * 100)) + "Percent";
    });

} // namespace
} // namespace engine
