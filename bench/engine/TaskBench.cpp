// Task create/await/complete cycles next to the same work done with callbacks: the shape the
// code would take without tasks, with its pending outcome in a shared heap object as a
// completion source keeps it (the baseline), and with a bare std::function.
#include "engine/async/Task.h"
#include "engine/async/TaskCompletionSource.h"

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>

namespace {

constexpr int Cycles = 100000;

engine::Task<int> AddOne(engine::Task<int> source)
{
    co_return co_await std::move(source) + 1;
}

// A source is created, a coroutine starts and suspends on it, the source completes and the
// coroutine resumes, finishes and hands its result over.
void TaskSuspendAndComplete(benchmark::State& state)
{
    for (auto _ : state) {
        long sum = 0;
        for (int i = 0; i < Cycles; ++i) {
            engine::TaskCompletionSource<int> source;
            auto task = AddOne(source.Task());
            source.TrySetResult(i);
            sum += task.GetResult();
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * Cycles);
}
BENCHMARK(TaskSuspendAndComplete)->Unit(benchmark::kMillisecond);

struct SharedOutcome {
    int value = 0;
    std::function<void(int)> continuation;
};

// Baseline: the outcome is made on the heap and shared, the waiting code leaves its
// continuation in it, the producer fills it and runs the continuation, which hands its result on.
void SharedStateCallback(benchmark::State& state)
{
    for (auto _ : state) {
        long sum = 0;
        for (int i = 0; i < Cycles; ++i) {
            auto outcome = std::make_shared<SharedOutcome>();
            outcome->continuation = [&sum](int value) { sum += value + 1; };
            benchmark::DoNotOptimize(outcome.get());
            outcome->value = i;
            auto continuation = std::move(outcome->continuation);
            continuation(outcome->value);
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * Cycles);
}
BENCHMARK(SharedStateCallback)->Unit(benchmark::kMillisecond);

// Awaiting an already completed task: no suspension at all.
void TaskAlreadyCompleted(benchmark::State& state)
{
    for (auto _ : state) {
        long sum = 0;
        for (int i = 0; i < Cycles; ++i)
            sum += AddOne(engine::Task<int>::FromResult(i)).GetResult();
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * Cycles);
}
BENCHMARK(TaskAlreadyCompleted)->Unit(benchmark::kMillisecond);

// The floor: a pending callback slot is filled with a continuation, then called; no shared state.
void FunctionCallbackChain(benchmark::State& state)
{
    for (auto _ : state) {
        long sum = 0;
        std::function<void(int)> done = [&sum](int value) { sum += value; };
        for (int i = 0; i < Cycles; ++i) {
            std::function<void(int)> pending;
            pending = [&done](int value) { done(value + 1); };
            benchmark::DoNotOptimize(pending);
            pending(i);
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * Cycles);
}
BENCHMARK(FunctionCallbackChain)->Unit(benchmark::kMillisecond);

} // namespace
