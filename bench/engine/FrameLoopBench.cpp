// Per-frame cost of the loop: empty (the baseline), with many idle pending waits, with many
// updating components.
#include "engine/async/FrameAwaitables.h"
#include "engine/async/Task.h"
#include "engine/core/Component.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Node.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// A fixed step, so simulated time advances alike however fast the machine runs the frames.
constexpr float Step = 1.0f / 60.0f;
constexpr int Count = 10000;

void EmptyLoop(benchmark::State& state)
{
    // Built outside the timed loop, so set-up is not part of the figure.
    engine::FrameLoop loop;
    for (auto _ : state)
        loop.RunFrame(Step);
}
BENCHMARK(EmptyLoop)->Unit(benchmark::kMicrosecond);

// 3,600,000 ms, or 216,000 frames at this step.
engine::Task<void> WaitAnHour()
{
    co_await engine::Delay(60 * 60 * 1000);
}

// Idle waits of every kind that waits on a deadline: delays scaled and unscaled, frame
// delays, with and without a token.
engine::Task<void> WaitLong(int kind, engine::CancellationToken token)
{
    // Consecutive kinds share the load evenly: 100,000 waits give 25,000 of each.
    switch (kind % 4) {
    case 0:
        co_await engine::Delay(60 * 60 * 1000);
        break;
    case 1:
        co_await engine::Delay(60 * 60 * 1000, true, token);
        break;
    case 2:
        co_await engine::DelayFrame(1'000'000, token);
        break;
    default:
        co_await engine::DelayFrame(1'000'000);
        break;
    }
}

void LoopWithPendingDelays(benchmark::State& state)
{
    // Locals are destroyed in reverse order, so the waits go first, then the token source, and the
    // loop they wait on goes last.
    engine::FrameLoop loop;
    engine::CancellationTokenSource source;
    std::vector<engine::Task<void>> waits;
    for (int i = 0; i < state.range(0); ++i)
        waits.push_back(WaitLong(i, source.Token()));
    for (auto _ : state)
        loop.RunFrame(Step);
}
BENCHMARK(LoopWithPendingDelays)->Arg(100'000)->Unit(benchmark::kMicrosecond);

// Holds a reference to the caller's counter, which must therefore outlive the coroutine; the
// caller declares it before the tasks.
engine::Task<void> YieldForever(long& resumes)
{
    // Has no exit of its own: each resume adds one and waits again.
    for (;;) {
        co_await engine::Yield();
        ++resumes;
    }
}

// Every waiting frame resumes and waits again each frame.
void LoopWithYieldingTasks(benchmark::State& state)
{
    engine::FrameLoop loop;
    long resumes = 0;
    std::vector<engine::Task<void>> tasks;
    for (int i = 0; i < Count; ++i)
        tasks.push_back(YieldForever(resumes));
    for (auto _ : state)
        loop.RunFrame(Step);
    // Makes the count observable, so the increments can't be dropped as unused work.
    benchmark::DoNotOptimize(resumes);
}
BENCHMARK(LoopWithYieldingTasks)->Unit(benchmark::kMicrosecond);

// The smallest possible update, so the figure shows the cost of reaching a component rather than
// of its work.
class Counter final : public engine::Component {
public:
    long updates = 0;

protected:
    void Update() override { ++updates; }
};

void LoopWithUpdatingComponents(benchmark::State& state)
{
    engine::FrameLoop loop;
    auto& root = engine::Node::Create("Root");
    for (int i = 0; i < Count; ++i)
        engine::Node::Create("Item", &root).AddComponent<Counter>();
    // An untimed frame, which keeps whatever the new components do only on their first frame out
    // of the measurement.
    loop.RunFrame(Step);
    for (auto _ : state)
        loop.RunFrame(Step);
}
BENCHMARK(LoopWithUpdatingComponents)->Unit(benchmark::kMicrosecond);

void LoopWithComponentsAndPendingDelays(benchmark::State& state)
{
    engine::FrameLoop loop;
    auto& root = engine::Node::Create("Root");
    // Pairs 10,000 waits with 10,000 components, to show whether the two loads add up in one loop.
    std::vector<engine::Task<void>> waits;
    for (int i = 0; i < Count; ++i) {
        engine::Node::Create("Item", &root).AddComponent<Counter>();
        waits.push_back(WaitAnHour());
    }
    loop.RunFrame(Step);
    for (auto _ : state)
        loop.RunFrame(Step);
}
BENCHMARK(LoopWithComponentsAndPendingDelays)->Unit(benchmark::kMicrosecond);

} // namespace
