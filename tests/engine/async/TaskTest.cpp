/*
 * Pins down how Task and TaskCompletionSource behave together: a coroutine runs inside the call
 * that creates it, suspends at an await that is not finished, and resumes inside the TrySet call.
 * The helper coroutines take a task as a gate, so a test can pass a completed one for the
 * synchronous path or one from a source to hold the coroutine at its await. The last tests cover
 * faults that nobody observes; their handler is global, so it is put back with nullptr afterwards.
 */
#include "engine/async/Task.h"
#include "engine/async/TaskCompletionSource.h"
#include "engine/log/LogCapture.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace engine {
namespace {

using Trace = std::vector<std::string>;

Task<int> Immediate(int value, Trace& trace)
{
    trace.push_back("body");
    co_return value;
}

Task<int> AwaitSource(Task<int> source, Trace& trace)
{
    trace.push_back("before await");
    int value = co_await std::move(source);
    trace.push_back("resumed with " + std::to_string(value));
    co_return value * 2;
}

// With a completed gate the throw happens inside the call; with a pending one it happens on
// resumption. Both must end up in the task.
Task<void> Throws(Task<void> gate)
{
    co_await std::move(gate);
    throw std::runtime_error("inner failure");
}

Task<std::string> Rethrows(Task<void> gate)
{
    // The await throws here, so the fault has to cross from a Task<void> into a Task<std::string>.
    co_await Throws(std::move(gate));
    co_return "unreachable";
}

// Writes through the reference when it resumes, so the caller's string must outlive the wait.
Task<void> CatchFrom(Task<std::string> task, std::string& caught)
{
    try {
        co_await std::move(task);
    } catch (const std::runtime_error& error) {
        caught = error.what();
    }
}

TEST(TaskTest, StartsEagerlyAndCompletesSynchronouslyWithoutSuspension)
{
    Trace trace;
    auto task = Immediate(7, trace);
    trace.push_back("after call");
    EXPECT_EQ(trace, (Trace {"body", "after call"}));
    ASSERT_TRUE(task.IsCompleted());
    EXPECT_TRUE(task.IsSucceeded());
    EXPECT_EQ(task.GetResult(), 7);
}

TEST(TaskTest, AwaitingACompletedTaskContinuesInTheSameCall)
{
    Trace trace;
    auto task = AwaitSource(Task<int>::FromResult(21), trace);
    // No "suspended" gap exists: the whole body has run before AwaitSource returns, and 21 * 2 is
    // ready as the result.
    EXPECT_EQ(trace, (Trace {"before await", "resumed with 21"}));
    EXPECT_EQ(task.GetResult(), 42);
}

TEST(TaskTest, SuspendsUntilTheSourceCompletesAndResumesInsideTrySetResult)
{
    Trace trace;
    TaskCompletionSource<int> source;
    auto task = AwaitSource(source.Task(), trace);
    EXPECT_FALSE(task.IsCompleted());
    EXPECT_EQ(trace, (Trace {"before await"}));
    trace.push_back("setting");
    // The waiting coroutine runs to its end before this returns, which is why "resumed with 5"
    // stands between "setting" and "set".
    EXPECT_TRUE(source.TrySetResult(5));
    trace.push_back("set");
    EXPECT_EQ(trace, (Trace {"before await", "setting", "resumed with 5", "set"}));
    // A second completion is refused and leaves the first value in place, so the result is 5 * 2 =
    // 10.
    EXPECT_FALSE(source.TrySetResult(6));
    EXPECT_EQ(task.GetResult(), 10);
}

TEST(TaskTest, ExceptionsTravelThroughEveryAwaitWithTheirType)
{
    TaskCompletionSource<void> gate;
    std::string caught;
    // Three coroutines now wait in a chain: Throws on the gate, Rethrows on Throws, and CatchFrom
    // on Rethrows. The single TrySetResult below runs all of them to their end.
    auto rethrowing = Rethrows(gate.Task());
    auto catcher = CatchFrom(std::move(rethrowing), caught);
    EXPECT_FALSE(catcher.IsCompleted());
    gate.TrySetResult();
    EXPECT_EQ(caught, "inner failure");
    EXPECT_TRUE(catcher.IsSucceeded());
}

TEST(TaskTest, AFailureBeforeTheFirstSuspensionFaultsTheTaskInsteadOfThrowingFromTheCall)
{
    auto task = Throws(Task<void>::CompletedTask());
    // The exception is stored in the task and comes out at GetResult, so callers need no try block
    // around the call itself.
    ASSERT_TRUE(task.IsFaulted());
    EXPECT_THROW(task.GetResult(), std::runtime_error);
}

Task<void> CancelsItself()
{
    throw OperationCanceledException();
    // Never reached, but it makes this function a coroutine. Without it the throw would leave the
    // call instead of ending the task.
    co_return;
}

TEST(TaskTest, OperationCanceledMakesTheTaskCanceledNotFaulted)
{
    auto task = CancelsItself();
    EXPECT_TRUE(task.IsCanceled());
    EXPECT_FALSE(task.IsFaulted());
    EXPECT_THROW(task.GetResult(), OperationCanceledException);
}

Task<std::unique_ptr<int>> MoveOnly(Task<void> gate)
{
    co_await std::move(gate);
    co_return std::make_unique<int>(3);
}

TEST(TaskTest, CarriesMoveOnlyResults)
{
    TaskCompletionSource<void> gate;
    auto task = MoveOnly(gate.Task());
    gate.TrySetResult();
    // The result is moved out of the task; a unique_ptr could not be copied.
    auto value = task.GetResult();
    ASSERT_TRUE(value);
    EXPECT_EQ(*value, 3);
}

// Takes the task by reference so that both awaits use the same one: std::move is only a cast, and
// the first await takes the result.
Task<int> AwaitTwice(Task<int>& task)
{
    int first = co_await std::move(task);
    int second = co_await std::move(task);
    co_return first + second;
}

TEST(TaskTest, AResultIsTakenOnlyOnce)
{
    auto read = Task<int>::FromResult(1);
    EXPECT_EQ(read.GetResult(), 1);
    EXPECT_THROW(read.GetResult(), std::logic_error);

    auto awaited = Task<int>::FromResult(1);
    auto twice = AwaitTwice(awaited);
    // The logic_error is thrown by the second await inside the coroutine, so it arrives as the
    // fault of the outer task.
    EXPECT_THROW(twice.GetResult(), std::logic_error);

    // A pending task throws on GetResult instead of blocking, and a source gives out its task only
    // once.
    TaskCompletionSource<int> pending;
    auto early = pending.Task();
    EXPECT_THROW(early.GetResult(), std::logic_error);
    EXPECT_THROW((void)pending.Task(), std::logic_error);
}

TEST(TaskTest, CompletionSourceOutcomes)
{
    struct Case {
        const char* name;
        void (*complete)(TaskCompletionSource<int>&);
        bool succeeded, faulted, canceled;
    };
    const Case cases[] = {
        {"result", [](TaskCompletionSource<int>& s) { s.TrySetResult(1); }, true, false, false},
        {"exception",
            [](TaskCompletionSource<int>& s) { s.TrySetException(std::make_exception_ptr(std::runtime_error("x"))); },
            false, true, false},
        {"canceled", [](TaskCompletionSource<int>& s) { s.TrySetCanceled(); }, false, false, true},
        {"canceled through an exception",
            [](TaskCompletionSource<int>& s) {
                s.TrySetException(std::make_exception_ptr(OperationCanceledException()));
            },
            false, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TaskCompletionSource<int> source;
        // Copies of a source share one state: completing the copy ends the task taken from the
        // original, and the original then refuses a result.
        auto copy = source;
        auto task = source.Task();
        c.complete(copy);
        EXPECT_TRUE(task.IsCompleted());
        EXPECT_EQ(task.IsSucceeded(), c.succeeded);
        EXPECT_EQ(task.IsFaulted(), c.faulted);
        EXPECT_EQ(task.IsCanceled(), c.canceled);
        EXPECT_FALSE(source.TrySetResult(2)) << "the first completion wins";
        if (c.succeeded)
            EXPECT_EQ(task.GetResult(), 1);
        else if (c.canceled)
            EXPECT_THROW(task.GetResult(), OperationCanceledException);
        else
            EXPECT_THROW(task.GetResult(), std::runtime_error);
    }
}

class UnobservedFaultTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The handler captures the fixture, so TearDown must remove it before the fixture is
        // destroyed.
        SetUnobservedFaultHandler([this](std::exception_ptr fault) {
            try {
                // Rethrowing is the way to reach the message behind an exception_ptr.
                std::rethrow_exception(fault);
            } catch (const std::exception& error) {
                reported.push_back(error.what());
            }
        });
    }
    void TearDown() override { SetUnobservedFaultHandler(nullptr); }

    Trace reported;
};

TEST_F(UnobservedFaultTest, ReportsFaultsNobodyCanObserveAndNothingElse)
{
    {
        TaskCompletionSource<void> gate;
        // Forgotten while still pending: there is nothing to report until the gate opens and the
        // coroutine throws.
        Throws(gate.Task()).Forget();
        EXPECT_TRUE(reported.empty());
        gate.TrySetResult();
        EXPECT_EQ(reported, (Trace {"inner failure"})) << "forgotten, then faulted";
    }
    reported.clear();
    Throws(Task<void>::CompletedTask()).Forget();
    EXPECT_EQ(reported, (Trace {"inner failure"})) << "faulted, then forgotten";

    reported.clear();
    {
        // Asking IsFaulted does not count as observing the fault; the report comes when the task
        // is destroyed at the end of this block.
        auto dropped = Throws(Task<void>::CompletedTask());
        EXPECT_TRUE(dropped.IsFaulted());
    }
    EXPECT_EQ(reported, (Trace {"inner failure"})) << "dropped without being awaited";

    reported.clear();
    {
        // Reading the result, or awaiting the task inside a coroutine that catches, counts as
        // observing. A forgotten cancellation is not a fault at all.
        auto read = Throws(Task<void>::CompletedTask());
        EXPECT_THROW(read.GetResult(), std::runtime_error);
        std::string caught;
        CatchFrom(Rethrows(Task<void>::CompletedTask()), caught).Forget();
        EXPECT_EQ(caught, "inner failure");
        CancelsItself().Forget();
        auto made = Task<void>::FromException(std::make_exception_ptr(std::runtime_error("made faulted")));
        EXPECT_THROW(made.GetResult(), std::runtime_error);
    }
    EXPECT_TRUE(reported.empty()) << "observed faults and cancellations are not reported";
}

TEST(UnobservedFaultLogTest, TheDefaultHandlerAndAThrowingOneWriteToTheLog)
{
    LogCapture capture;
    Throws(Task<void>::CompletedTask()).Forget();
    // An exception from the handler must not escape through Forget. It is logged in place of the
    // fault, so "inner failure" appears for the first and third calls but not for this one.
    SetUnobservedFaultHandler([](std::exception_ptr) { throw std::logic_error("handler failure"); });
    Throws(Task<void>::CompletedTask()).Forget();
    // Passing nullptr brings back the default handler, as the third log line shows.
    SetUnobservedFaultHandler(nullptr);
    Throws(Task<void>::CompletedTask()).Forget();
    EXPECT_EQ(capture.Lines(),
        (std::vector<LogLine> {{LogLevel::Error, "Unobserved task fault: inner failure"},
            {LogLevel::Error, "The unobserved-fault handler threw"},
            {LogLevel::Error, "Unobserved task fault: inner failure"}}));
}

} // namespace
} // namespace engine
