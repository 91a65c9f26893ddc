/*
 * Checks how several coroutines can wait on one task through SharedTask. The tests start forgotten
 * waiters that write to a log, end or drop the underlying TaskCompletionSource, and look at the
 * log straight after. No test runs a frame, so a waiter has to resume inside the TrySet call
 * itself.
 */
#include "engine/async/SharedTask.h"
#include "engine/async/FrameAwaitables.h"
#include "engine/async/TaskCompletionSource.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace engine {
namespace {

// Records how a wait on the shared task ended.
Task<void> Wait(SharedTask shared, std::vector<std::string>& log, std::string name)
{
    try {
        // The cancellation handler stands first, so a cancelled wait is logged as one even if its
        // exception type also derives from std::exception.
        co_await shared.WaitAsync();
        log.push_back(name + " done");
    } catch (const OperationCanceledException&) {
        log.push_back(name + " cancelled");
    } catch (const std::exception& error) {
        log.push_back(name + " " + error.what());
    }
}

class SharedTaskTest : public ::testing::Test {
protected:
    FrameLoop loop;
    // Waiters keep a reference to this across their suspension, so it has to outlive them.
    std::vector<std::string> log;
};

TEST_F(SharedTaskTest, EveryWaiterResumesWhenItEndsAndLaterWaitsContinueAtOnce)
{
    TaskCompletionSource<void> source;
    SharedTask shared(source.Task());
    Wait(shared, log, "first").Forget();
    Wait(shared, log, "second").Forget();
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(shared.IsCompleted());

    source.TrySetResult();
    // Waiters resume in the order in which they began to wait.
    EXPECT_EQ(log, (std::vector<std::string> {"first done", "second done"}));
    Wait(shared, log, "late").Forget();
    EXPECT_EQ(log.back(), "late done");
    EXPECT_TRUE(shared.IsCompleted());
}

TEST_F(SharedTaskTest, EachWaiterGetsTheFaultOrTheCancellation)
{
    for (bool cancel : {false, true}) {
        log.clear();
        TaskCompletionSource<void> source;
        SharedTask shared(source.Task());
        Wait(shared, log, "early").Forget();
        if (cancel)
            source.TrySetCanceled();
        else
            source.TrySetException(std::make_exception_ptr(std::runtime_error("broke")));
        // "early" was suspended and gets the outcome by being resumed; "late" finds the task
        // already ended. Both paths must give the same result.
        Wait(shared, log, "late").Forget();
        const std::string outcome = cancel ? "cancelled" : "broke";
        EXPECT_EQ(log, (std::vector<std::string> {"early " + outcome, "late " + outcome}));
    }
}

TEST_F(SharedTaskTest, AnAbandonedTaskAbandonsItsWaits)
{
    // An optional lets the test destroy the source early, without completing it.
    std::optional<TaskCompletionSource<void>> source;
    source.emplace();
    SharedTask shared(source->Task());
    bool destroyed = false;
    struct Marker {
        bool& destroyed;
        ~Marker() { destroyed = true; }
    };
    // The frame holds its own SharedTask copy and the test holds another, so only the loss of the
    // source can end the wait.
    auto waiter = [](SharedTask shared, bool& destroyed, std::vector<std::string>& log) -> Task<void> {
        Marker marker {destroyed};
        co_await shared.WaitAsync();
        log.push_back("resumed");
    };
    waiter(shared, destroyed, log).Forget();
    // Destroying the waiting frame runs ~Marker, but nothing after the await.
    source.reset();
    EXPECT_TRUE(destroyed);
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(shared.IsCompleted());
}

TEST_F(SharedTaskTest, AWaiterResumedByTheEndMayWaitAgain)
{
    TaskCompletionSource<void> source;
    SharedTask shared(source.Task());
    auto twice = [](SharedTask shared, std::vector<std::string>& log) -> Task<void> {
        co_await shared.WaitAsync();
        // Reached while TrySetResult is still resuming waiters; this wait must continue at once,
        // not join a list that has already been served.
        co_await shared.WaitAsync();
        log.push_back("twice");
    };
    twice(shared, log).Forget();
    source.TrySetResult();
    EXPECT_EQ(log, std::vector<std::string> {"twice"});
}

} // namespace
} // namespace engine
