#include "engine/async/ThreadPool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>

namespace engine {
namespace {

constexpr float Step = 1.0f / 60.0f;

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
    SetUnobservedFaultHandler([&](std::exception_ptr) {
        handledOn = std::this_thread::get_id();
        ++faults;
    });
    RunOnThreadPool([] { throw std::runtime_error("decode failed"); }).Forget();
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
    std::atomic<std::thread::id> destroyedOn;
    {
        FrameLoop loop;
        std::shared_ptr<int> capture(new int(1), [&destroyedOn](int* p) {
            destroyedOn = std::this_thread::get_id();
            delete p;
        });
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
            for (int i = 0; i < 8; ++i)
                co_await RunOnThreadPool([] {});
            continued = *keep == 0;
        };
        task = wait(std::move(probe));
        loop.RunFrame(Step);
        release = true;
    }
    EXPECT_FALSE(continued);
    EXPECT_TRUE(watch.expired()) << "the waiting frame and its locals are gone";
    EXPECT_FALSE(task.IsCompleted());
}

} // namespace
} // namespace engine
