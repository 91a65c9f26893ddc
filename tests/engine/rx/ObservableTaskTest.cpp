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
    if (!task.IsCompleted())
        return "pending";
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
            if (std::string(test.script).starts_with("!")) {
                cancellation.Cancel();
                script >> token;
            }
            auto stream = subject.AsObservable();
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

Task<int> AwaitNextClick(Observable<int> clicks, std::string& trace)
{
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
    auto task = AwaitNextClick(clicks.AsObservable(), trace);
    clicks.Subscribe([&](const int& v) { trace += "last-observer" + std::to_string(v) + " "; });
    clicks.OnNext(4);
    EXPECT_EQ(trace, "waiting first-observer4 got4 last-observer4 ");
    EXPECT_EQ(task.GetResult(), 40);
}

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
    subject->OnNext(1);
    EXPECT_FALSE(destroyed);
    subject.reset();
    loop.RunFrame(1.0f / 60.0f); // frames may be destroyed from the loop rather than inline
    EXPECT_TRUE(destroyed);
    EXPECT_FALSE(resumed);
    EXPECT_FALSE(task.IsCompleted());
}

TEST(ObservableTaskTest, ALoopThatGoesAwayAbandonsFramesAwaitingItsTimers)
{
    bool destroyed = false;
    bool resumed = false;
    Task<int> task;
    {
        FrameLoop loop;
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
    EXPECT_EQ(resumedInFrame, 6);
    EXPECT_EQ(task.GetResult(), 0);
}

} // namespace
} // namespace engine
