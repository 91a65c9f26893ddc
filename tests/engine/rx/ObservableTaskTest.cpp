/*
 * Covers the bridge from push streams to awaitable tasks: ToTask settles with the last value when
 * the stream ends, FirstAsync with the first value at once. Scripts of short tokens drive a
 * Subject, and Outcome turns the resulting task into text that the case tables can compare. The
 * later tests await such tasks inside coroutines, checking where the coroutine resumes and what
 * happens to its frame when the stream or the loop goes away first.
 */
#include "engine/async/Cancellation.h"
#include "engine/async/Task.h"
#include "engine/rx/FrameStreams.h"
#include "engine/rx/Subject.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>

namespace engine {
namespace {

// What a task holds: "pending", "value:<n>", "empty", "canceled" or "error:<message>".
std::string Outcome(Task<int>& task)
{
    // Checked first so that GetResult, which rethrows what the task failed with, is called on
    // completed tasks only.
    if (!task.IsCompleted())
        return "pending";
    // The two specific types are caught ahead of std::exception, so neither can be reported as an
    // "error:" text.
    try {
        return "value:" + std::to_string(task.GetResult());
    } catch (const EmptyStreamException&) {
        return "empty";
    } catch (const OperationCanceledException&) {
        return "canceled";
    } catch (const std::exception& error) {
        return std::string("error:") + error.what();
    }
}

struct TaskCase {
    const char* script; // n emits n, c completes, e fails, x cancels the token; "!" first cancels before starting
    const char* toTask;
    const char* firstAsync;
};

TEST(ObservableTaskTest, ToTaskAndFirstAsyncOutcomes)
{
    // The columns part where a value comes before the ending. In "1 e" ToTask still waits for the
    // end and gets the error, while FirstAsync has already settled on 1. In "1 x 2 c" the
    // cancellation likewise comes too late for FirstAsync, and "1 2" leaves ToTask pending because
    // nothing ends the stream.
    const TaskCase cases[] = {
        {"1 2 c", "value:2", "value:1"},
        {"c", "empty", "empty"},
        {"e", "error:scripted", "error:scripted"},
        {"1 e", "error:scripted", "value:1"},
        {"1 2", "pending", "value:1"},
        {"", "pending", "pending"},
        {"x 1 c", "canceled", "canceled"},
        {"1 x 2 c", "canceled", "value:1"},
        {"! 1 c", "canceled", "canceled"},
    };
    for (const auto& test : cases) {
        for (bool first : {false, true}) {
            SCOPED_TRACE(std::string(test.script) + (first ? " FirstAsync" : " ToTask"));
            Subject<int> subject;
            CancellationTokenSource cancellation;
            std::istringstream script(test.script);
            std::string token;
            // Takes the "!" out of the script here, since the loop below would hand it to
            // std::stoi, which throws on it.
            if (std::string(test.script).starts_with("!")) {
                cancellation.Cancel();
                script >> token;
            }
            auto stream = subject.AsObservable();
            // The task has to be subscribed before the first token plays, as a Subject does not
            // repeat earlier values.
            Task<int> task = first ? stream.FirstAsync(cancellation.Token()) : stream.ToTask(cancellation.Token());
            while (script >> token) {
                if (token == "c")
                    subject.OnCompleted();
                else if (token == "e")
                    subject.OnError(std::make_exception_ptr(std::runtime_error("scripted")));
                else if (token == "x")
                    cancellation.Cancel();
                else
                    subject.OnNext(std::stoi(token));
            }
            std::string outcome = Outcome(task);
            EXPECT_EQ(outcome, first ? test.firstAsync : test.toTask);
            // A finished task leaves the stream.
            if (outcome != "pending") {
                EXPECT_FALSE(subject.HasObservers());
            }
        }
    }
}

// Where the observer fails: with no error callback, an error goes back to the emitter; the other
// kinds throw from the callback they name.
enum class Thrower { WithoutErrorHandler, InOnError, InOnCompleted, EndsTheStreamThenThrowsInOnNext };

struct ThrowingObserverCase {
    const char* name;
    Thrower kind;
    int throwers; // subscribed ahead of a recording observer and the two tasks
    const char* script; // as above: n emits n, c completes, e fails
    const char* thrown; // what reaches the emitter
    const char* seen; // what the recording observer received
    const char* toTask;
    const char* firstAsync;
};

TEST(ObservableTaskTest, AThrowingObserverDoesNotKeepTheEndingFromTheOthers)
{
    // With two throwers only "thrower 1" is expected: the first exception reaches the emitter and
    // the second is dropped, yet the observers behind them still get the ending.
    const ThrowingObserverCase cases[] = {
        {"an error without a handler", Thrower::WithoutErrorHandler, 1, "e", "scripted", "error ", "error:scripted",
            "error:scripted"},
        {"a throwing error handler", Thrower::InOnError, 1, "1 e", "thrower 1", "1 error ", "error:scripted",
            "value:1"},
        {"a throwing completion handler", Thrower::InOnCompleted, 1, "1 c", "thrower 1", "1 done ", "value:1",
            "value:1"},
        {"two throwing completion handlers", Thrower::InOnCompleted, 2, "c", "thrower 1", "done ", "empty", "empty"},
        {"a value handler that ends the stream, then throws", Thrower::EndsTheStreamThenThrowsInOnNext, 1, "1",
            "thrower 1", "1 done ", "value:1", "value:1"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        Subject<int> subject;
        for (int i = 1; i <= test.throwers; ++i) {
            auto fail = [i] { throw std::runtime_error("thrower " + std::to_string(i)); };
            switch (test.kind) {
            case Thrower::WithoutErrorHandler:
                subject.Subscribe([](const int&) {});
                break;
            case Thrower::InOnError:
                subject.Subscribe([](const int&) {}, [fail](std::exception_ptr) { fail(); });
                break;
            case Thrower::InOnCompleted:
                subject.Subscribe([](const int&) {}, {}, fail);
                break;
            case Thrower::EndsTheStreamThenThrowsInOnNext:
                // Completion is requested while 1 is still being delivered, and then the callback
                // throws. The recording observer must get both the 1 and the ending, hence "1 done
                // ".
                subject.Subscribe([&subject, fail](const int&) {
                    subject.OnCompleted();
                    fail();
                });
                break;
            }
        }
        // Subscribed after the throwers on purpose: observers are called in subscription order, so
        // each of these sits behind a failing one.
        std::string seen;
        subject.Subscribe([&](const int& v) { seen += std::to_string(v) + " "; },
            [&](std::exception_ptr) { seen += "error "; }, [&] { seen += "done "; });
        Task<int> toTask = subject.AsObservable().ToTask();
        Task<int> firstAsync = subject.AsObservable().FirstAsync();

        std::string thrown;
        std::istringstream script(test.script);
        for (std::string token; script >> token;) {
            // The try is inside the loop so the script goes on after a throw. Messages are joined
            // without a separator, so a second exception would show up as extra text in the
            // comparison.
            try {
                if (token == "c")
                    subject.OnCompleted();
                else if (token == "e")
                    subject.OnError(std::make_exception_ptr(std::runtime_error("scripted")));
                else
                    subject.OnNext(std::stoi(token));
            } catch (const std::runtime_error& error) {
                thrown += error.what();
            }
        }
        EXPECT_EQ(thrown, test.thrown);
        EXPECT_EQ(seen, test.seen);
        EXPECT_EQ(Outcome(toTask), test.toTask);
        EXPECT_EQ(Outcome(firstAsync), test.firstAsync);
        EXPECT_FALSE(subject.HasObservers());
    }
}

Task<int> AwaitNextClick(Observable<int> clicks, std::string& trace)
{
    // Runs as soon as the coroutine is called, up to the co_await. The trace is held by reference
    // and must outlive the frame.
    trace += "waiting ";
    int value = co_await clicks.FirstAsync();
    trace += "got" + std::to_string(value) + " ";
    co_return value * 10;
}

TEST(ObservableTaskTest, TheAwaitingFrameResumesInsideTheEmission)
{
    Subject<int> clicks;
    std::string trace;
    clicks.Subscribe([&](const int& v) { trace += "first-observer" + std::to_string(v) + " "; });
    // Started between the two plain observers so that its subscription is second in order. "got4"
    // landing between their entries proves that OnNext resumes the coroutine directly, not in a
    // later frame.
    auto task = AwaitNextClick(clicks.AsObservable(), trace);
    clicks.Subscribe([&](const int& v) { trace += "last-observer" + std::to_string(v) + " "; });
    clicks.OnNext(4);
    EXPECT_EQ(trace, "waiting first-observer4 got4 last-observer4 ");
    EXPECT_EQ(task.GetResult(), 40);
}

// Lives inside the coroutine frame, so its destructor reveals when the frame is destroyed. It
// would also run on a normal finish, which is why the tests check the separate resumed flag as
// well.
struct DestroyFlag {
    bool& destroyed;
    ~DestroyFlag() { destroyed = true; }
};

Task<int> AwaitForever(Observable<int> stream, bool& destroyed, bool& resumed)
{
    DestroyFlag flag {destroyed};
    int value = co_await stream.ToTask();
    resumed = true;
    co_return value;
}

TEST(ObservableTaskTest, AStreamThatGoesAwayAbandonsTheAwaitingFrame)
{
    auto subject = std::make_unique<Subject<int>>();
    bool destroyed = false;
    bool resumed = false;
    FrameLoop loop;
    auto task = AwaitForever(subject->AsObservable(), destroyed, resumed);
    // A value alone does not settle ToTask, so the coroutine stays suspended.
    subject->OnNext(1);
    EXPECT_FALSE(destroyed);
    subject.reset();
    loop.RunFrame(1.0f / 60.0f); // frames may be destroyed from the loop rather than inline
    EXPECT_TRUE(destroyed);
    EXPECT_FALSE(resumed);
    // The frame is gone but the task was given no result, so it stays incomplete instead of
    // reporting a cancellation or an error.
    EXPECT_FALSE(task.IsCompleted());
}

TEST(ObservableTaskTest, ALoopThatGoesAwayAbandonsFramesAwaitingItsTimers)
{
    bool destroyed = false;
    bool resumed = false;
    // Declared outside the block so that the task handle outlives the loop; the frame must go
    // although the handle is still held.
    Task<int> task;
    {
        FrameLoop loop;
        // Ten seconds cannot pass in the single frame run below, so the timer is still waiting
        // when the loop is destroyed. Select only adapts int64_t to the int stream that the
        // coroutine takes.
        task = AwaitForever(Timer(10.0).Select([](const int64_t& v) { return int(v); }), destroyed, resumed);
        loop.RunFrame(1.0f / 60.0f);
        EXPECT_FALSE(destroyed);
    }
    EXPECT_TRUE(destroyed);
    EXPECT_FALSE(resumed);
}

Task<int64_t> AwaitTimer(int64_t& resumedInFrame)
{
    int64_t value = co_await Timer(0.1).ToTask();
    resumedInFrame = FrameLoop::Current().GetTime().FrameCount();
    co_return value;
}

TEST(ObservableTaskTest, AwaitingATimerResumesInItsFrame)
{
    FrameLoop loop;
    int64_t resumedInFrame = 0;
    auto task = AwaitTimer(resumedInFrame);
    for (int i = 0; i < 10; ++i)
        loop.RunFrame(1.0f / 60.0f);
    // 0.1 s is six steps of 1/60 s. The timer emits 0 and completes in that same frame, so ToTask
    // settles there too.
    EXPECT_EQ(resumedInFrame, 6);
    EXPECT_EQ(task.GetResult(), 0);
}

} // namespace
} // namespace engine
