// One frame of 1,000 animators and of 1,000 tweens, each next to a baseline over the same
// objects: the same scene with the animation switched off (what the loop costs anyway), and
// a hand-written loop that sets the same properties directly.
#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/anim/Ease.h"
#include "engine/anim/Tween.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Node.h"
#include "engine/core/Transform.h"
#include "engine/ui/CanvasGroup.h"

#include "common/RatioReporter.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr float Step = 1.0f / 60.0f;
constexpr int Count = 1000;

// A looping one-second pulse: the panel's alpha and its window's scale.
std::shared_ptr<engine::AnimatorController> PulseController()
{
    auto clip = std::make_shared<engine::AnimationClip>("pulse", 1.0f, true);
    clip->SetCurve(
        "", engine::AnimatedProperty::Alpha, engine::AnimationCurve({{0.0f, 0.2f}, {0.5f, 1.0f}, {1.0f, 0.2f}}));
    clip->SetCurve(
        "Window", engine::AnimatedProperty::ScaleX, engine::AnimationCurve({{0.0f, 0.9f}, {0.5f, 1.0f}, {1.0f, 0.9f}}));
    clip->SetCurve(
        "Window", engine::AnimatedProperty::ScaleY, engine::AnimationCurve({{0.0f, 0.9f}, {0.5f, 1.0f}, {1.0f, 0.9f}}));
    auto controller = std::make_shared<engine::AnimatorController>("Pulse");
    controller->AddBool("Show", true);
    controller->AddState("Pulse", clip);
    controller->AddState("Hidden");
    controller->AddTransition("Pulse", "Hidden", {{"Show", false}});
    return controller;
}

struct Panel {
    engine::CanvasGroup* group;
    engine::Transform* window;
    engine::Animator* animator;
};

struct Scene {
    engine::FrameLoop loop;
    std::vector<Panel> panels;
    std::vector<engine::CanvasGroup*> faders;
    std::vector<std::shared_ptr<engine::Tween>> tweens;

    explicit Scene(bool animators, bool tweened)
    {
        auto controller = PulseController();
        auto& root = engine::Node::Create("Root");
        for (int i = 0; i < Count; ++i) {
            auto& panel = engine::Node::CreateRect("Panel", &root);
            auto& window = engine::Node::CreateRect("Window", &panel);
            auto& group = panel.AddComponent<engine::CanvasGroup>();
            auto& animator = panel.AddComponent<engine::Animator>(controller);
            animator.SetEnabled(animators);
            panels.push_back({&group, &window.GetTransform(), &animator});

            auto& fader = engine::Node::CreateRect("Fader", &root).AddComponent<engine::CanvasGroup>();
            faders.push_back(&fader);
            if (tweened)
                tweens.push_back(engine::Tween::Fade(fader, 0.0f, 1.0e9f));
        }
        loop.RunFrame(Step);
    }
};

// The whole frame with the animators running.
void AnimatorsFrame(benchmark::State& state)
{
    Scene scene(true, false);
    for (auto _ : state)
        scene.loop.RunFrame(Step);
}
BENCHMARK(AnimatorsFrame)->Unit(benchmark::kMicrosecond);

// Baseline: the same scene, animators disabled; the difference is what they cost.
void SceneFrameWithoutAnimation(benchmark::State& state)
{
    Scene scene(false, false);
    for (auto _ : state)
        scene.loop.RunFrame(Step);
}
BENCHMARK(SceneFrameWithoutAnimation)->Unit(benchmark::kMicrosecond);

float Pulse(float t, float low, float high)
{
    return t < 0.5f ? low + (high - low) * (t / 0.5f) : high + (low - high) * ((t - 0.5f) / 0.5f);
}

// Baseline: a plain loop over the same components setting the same values, with the state
// and parameter checks an animator makes.
void AnimatorsHandLoop(benchmark::State& state)
{
    Scene scene(false, false);
    std::vector<double> times(Count, 0.0);
    std::vector<bool> show(Count, true);
    for (auto _ : state) {
        for (int i = 0; i < Count; ++i) {
            if (!show[i])
                continue;
            times[i] += Step;
            float t = static_cast<float>(std::fmod(times[i], 1.0));
            Panel& panel = scene.panels[i];
            panel.group->SetAlpha(Pulse(t, 0.2f, 1.0f));
            float s = Pulse(t, 0.9f, 1.0f);
            engine::Vector3 scale = panel.window->LocalScale();
            scale.x = s;
            scale.y = s;
            panel.window->SetLocalScale(scale);
        }
        benchmark::ClobberMemory();
    }
}
BENCHMARK(AnimatorsHandLoop)->Unit(benchmark::kMicrosecond);

// The whole frame with the tweens running (they last far longer than the run).
void TweensFrame(benchmark::State& state)
{
    Scene scene(false, true);
    for (auto _ : state)
        scene.loop.RunFrame(Step);
}
BENCHMARK(TweensFrame)->Unit(benchmark::kMicrosecond);

// Baseline: the same fades written as a loop.
void TweensHandLoop(benchmark::State& state)
{
    Scene scene(false, false);
    std::vector<double> clocks(Count, 0.0);
    for (auto _ : state) {
        for (int i = 0; i < Count; ++i) {
            clocks[i] += Step;
            float progress = engine::EaseProgress(engine::Ease::OutQuad, static_cast<float>(clocks[i] / 1.0e9));
            scene.faders[i]->SetAlpha(1.0f + (0.0f - 1.0f) * progress);
        }
        benchmark::ClobberMemory();
    }
}
BENCHMARK(TweensHandLoop)->Unit(benchmark::kMicrosecond);

// Both at once, as a busy screen would run them.
void AnimatorsAndTweensFrame(benchmark::State& state)
{
    Scene scene(true, true);
    for (auto _ : state)
        scene.loop.RunFrame(Step);
}
BENCHMARK(AnimatorsAndTweensFrame)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    return bench::RunAndCompare(argc, argv, [](const bench::RatioReporter& reporter) {
        reporter.PrintAddedCost("1,000 animators", "AnimatorsFrame", "SceneFrameWithoutAnimation", "AnimatorsHandLoop");
        reporter.PrintAddedCost("1,000 tweens", "TweensFrame", "SceneFrameWithoutAnimation", "TweensHandLoop");
    });
}
