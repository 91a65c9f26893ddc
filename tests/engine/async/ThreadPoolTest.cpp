/*
 * Runs real worker threads against a FrameLoop that the test drives by hand, to check that work
 * runs on a worker while its result, its fault and its destruction come back on the thread that
 * runs the frames. Most waits poll: run a frame, sleep briefly, try again up to a limit. Where a
 * test needs the jobs finished at a certain point, WaitForIdleWorkers replaces the guess with a
 * latch.
 */
#include "engine/async/ThreadPool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <latch>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace engine {
namespace {

constexpr float Step = 1.0f / 60.0f;

// Frames must keep running because results are delivered by the loop, and the sleep gives the
// worker time. After 5000 frames it gives up, so a task that never ends fails the caller's next
// check instead of hanging the run.
template <class T> void RunUntilDone(FrameLoop& loop, const Task<T>& task)
{
    for (int frame = 0; frame < 5000 && !task.IsCompleted(); ++frame) {
        loop.RunFrame(Step);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

struct Resumption {
    std::thread::id workerThread;
    std::thread::id resumedThread;
    std::string phase;
    int value = 0;
};

Task<Resumption> AwaitWorker(FrameLoop& loop)
{
    Resumption seen;
    // The worker writes into this coroutine's frame while it is suspended, so the frame must stay
    // alive until the job ends. The coroutine touches "seen" again only after resuming.
    seen.value = co_await RunOnThreadPool([&seen] {
        seen.workerThread = std::this_thread::get_id();
        return 6 * 7;
    });
    seen.resumedThread = std::this_thread::get_id();
    seen.phase = loop.IsInFrame() ? LoopPhaseName(loop.CurrentPhase()) : "between frames";
    co_return seen;
}

TEST(ThreadPoolTest, WorkRunsOnAWorkerAndTheResultResumesOnTheMainThread)
{
    FrameLoop loop;
    auto task = AwaitWorker(loop);
    // Holds even if the worker has already finished, since the result still waits for a frame.
    EXPECT_FALSE(task.IsCompleted()) << "never completes inside the call";
    RunUntilDone(loop, task);
    auto seen = task.GetResult();
    EXPECT_EQ(seen.value, 42);
    EXPECT_NE(seen.workerThread, std::this_thread::get_id());
    EXPECT_EQ(seen.resumedThread, std::this_thread::get_id());
    EXPECT_EQ(seen.phase, "EarlyUpdate");
}

TEST(ThreadPoolTest, AnExceptionOnTheWorkerFaultsTheTask)
{
    FrameLoop loop;
    auto task = RunOnThreadPool([]() -> int { throw std::runtime_error("decode failed"); });
    RunUntilDone(loop, task);
    ASSERT_TRUE(task.IsFaulted());
    EXPECT_THROW(task.GetResult(), std::runtime_error);
}

TEST(ThreadPoolTest, AForgottenWorkerFaultReachesTheHandlerOnTheMainThread)
{
    FrameLoop loop;
    std::thread::id handledOn;
    int faults = 0;
    // The handler captures locals, so it is removed before they go out of scope. The plain int
    // needs no lock as long as the handler runs on this thread, which the last check confirms.
    SetUnobservedFaultHandler([&](std::exception_ptr) {
        handledOn = std::this_thread::get_id();
        ++faults;
    });
    RunOnThreadPool([] { throw std::runtime_error("decode failed"); }).Forget();
    // Forget leaves no task to ask, so the loop watches the fault count.
    for (int frame = 0; frame < 5000 && faults == 0; ++frame) {
        loop.RunFrame(Step);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    SetUnobservedFaultHandler(nullptr);
    EXPECT_EQ(faults, 1);
    EXPECT_EQ(handledOn, std::this_thread::get_id());
}

TEST(ThreadPoolTest, TheWorkIsDestroyedOnTheMainThread)
{
    // Atomic because a release on the wrong thread would write it from a worker.
    std::atomic<std::thread::id> destroyedOn;
    {
        FrameLoop loop;
        std::shared_ptr<int> capture(new int(1), [&destroyedOn](int* p) {
            destroyedOn = std::this_thread::get_id();
            delete p;
        });
        // The move makes the job the sole owner, so the deleter runs on whichever thread destroys
        // the job.
        auto task = RunOnThreadPool([capture = std::move(capture)] { return *capture; });
        RunUntilDone(loop, task);
        EXPECT_EQ(task.GetResult(), 1);
    }
    EXPECT_EQ(destroyedOn.load(), std::this_thread::get_id());
}

TEST(ThreadPoolTest, ALoopDestroyedWithWorkInFlightAbandonsTheWaitingFrames)
{
    std::atomic<bool> release {false};
    bool continued = false;
    // The coroutine will hold the only strong reference, so "watch" expires exactly when its frame
    // is destroyed.
    auto probe = std::make_shared<int>(0);
    std::weak_ptr<int> watch = probe;
    Task<void> task;
    {
        FrameLoop loop;
        auto wait = [&](std::shared_ptr<int> keep) -> Task<void> {
            co_await RunOnThreadPool([&release] {
                while (!release)
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
            });
            // Further round trips through the loop: each would need its own delivery, so the line
            // after them cannot be reached by one late completion.
            for (int i = 0; i < 8; ++i)
                co_await RunOnThreadPool([] {});
            continued = *keep == 0;
        };
        task = wait(std::move(probe));
        loop.RunFrame(Step);
        // The worker must be let go before the loop is destroyed; a destructor that joins it would
        // otherwise wait forever. No frame runs after this, so the result is never delivered.
        release = true;
    }
    EXPECT_FALSE(continued);
    EXPECT_TRUE(watch.expired()) << "the waiting frame and its locals are gone";
    EXPECT_FALSE(task.IsCompleted());
}

// Returns once every worker has finished the job it was running, its completion posted: the
// pool's workers must all take one of these jobs before any of them returns.
void WaitForIdleWorkers(FrameLoop& loop)
{
    ThreadPool& pool = loop.Service<ThreadPool>();
    // Shared ownership keeps the latch alive for workers still leaving arrive_and_wait after this
    // function has returned.
    auto arrived = std::make_shared<std::latch>(static_cast<std::ptrdiff_t>(pool.WorkerCount()));
    for (size_t worker = 0; worker < pool.WorkerCount(); ++worker)
        pool.Enqueue([arrived] {
            arrived->arrive_and_wait();
            return ThreadPool::Completion([] {});
        });
    // Waits without counting down: the count equals the number of workers, and this thread is not
    // one of them.
    arrived->wait();
}

TEST(ThreadPoolTest, TheResultResumesInALaterFrameHoweverQuickTheWorker)
{
    // Frame 2 is where the call is made; the worker is done before the frame goes on.
    const struct {
        const char* name;
        std::optional<LoopPhase> phase; // none: between frames 2 and 3
    } cases[] = {{"input, before the main-thread queue", LoopPhase::Input},
        {"early update, before the main-thread queue", LoopPhase::EarlyUpdate}, {"update", LoopPhase::Update},
        {"between frames", std::nullopt}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FrameLoop loop;
        int64_t resumedIn = -1;
        auto call = [&]() -> Task<void> {
            co_await RunOnThreadPool(loop, [] { return 1; });
            resumedIn = loop.GetTime().FrameCount();
        };
        std::vector<Task<void>> tasks;
        // Once this returns, the completion is already posted. In the two cases that run before
        // the main-thread queue, that queue could deliver it in frame 2, yet the coroutine must
        // not resume before frame 3.
        auto callAndWait = [&] {
            tasks.push_back(call());
            WaitForIdleWorkers(loop);
        };
        if (c.phase)
            loop.AddStep(*c.phase, -2000, [&] {
                if (loop.GetTime().FrameCount() == 2)
                    callAndWait();
            });
        for (int frame = 1; frame <= 4; ++frame) {
            loop.RunFrame(Step);
            // The frame count still reads 2 here, and the next queue to run belongs to frame 3.
            if (frame == 2 && !c.phase)
                callAndWait();
        }
        EXPECT_EQ(resumedIn, 3);
    }
}

TEST(ThreadPoolTest, ABurstOfJobsReachesEveryWorkerAndAsleepWorkersWakeForTheNext)
{
    // Wake-ups are passed from worker to worker: a lost one hangs the latch or strands a job.
    FrameLoop loop;
    ThreadPool& pool = loop.Service<ThreadPool>();
    constexpr int Burst = 1000;
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        // Gives idle workers time to fall asleep, so the burst has to wake them.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        WaitForIdleWorkers(loop);
        // "ran" is incremented on the workers and must be atomic; "completed" changes only in
        // completions, which the loop runs on this thread.
        std::atomic<int> ran = 0;
        int completed = 0;
        for (int job = 0; job < Burst; ++job)
            pool.Enqueue([&ran, &completed] {
                ++ran;
                return ThreadPool::Completion([&completed] { ++completed; });
            });
        for (int frame = 0; frame < 5000 && completed < Burst; ++frame) {
            loop.RunFrame(Step);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_EQ(ran.load(), Burst);
        EXPECT_EQ(completed, Burst);
    }
}

TEST(ThreadPoolTest, WorkGivenToALoopResumesInThatLoop)
{
    FrameLoop loop;
    FrameLoop newer;
    auto task = RunOnThreadPool(loop, [] { return 7; });
    // The result is posted by now, so if "newer" could deliver it, the three frames below would do
    // so. A single frame of the right loop is then enough.
    WaitForIdleWorkers(loop);
    for (int frame = 0; frame < 3; ++frame)
        newer.RunFrame(Step);
    EXPECT_FALSE(task.IsCompleted());
    loop.RunFrame(Step);
    ASSERT_TRUE(task.IsCompleted());
    EXPECT_EQ(task.GetResult(), 7);
}

} // namespace
} // namespace engine
