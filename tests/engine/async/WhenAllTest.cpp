/*
 * Checks WhenAll against members that end in known frames. The helpers wait a number of frames and
 * then return, throw or cancel, so a test can choose the order of completion independently of the
 * order of arguments. RunUntilDone tells in which frame the combined task ended, and the fixture
 * counts unobserved faults to show that WhenAll also takes charge of those it does not pass on.
 */
#include "engine/async/WhenAll.h"
#include "engine/async/FrameAwaitables.h"
#include "engine/async/TaskCompletionSource.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

namespace engine {
namespace {

constexpr float Step = 1.0f / 60.0f;

// The delay counts from the call, since a task starts at once: made before the first frame,
// ValueAfter(4, 4) ends in frame 4.
Task<int> ValueAfter(int frames, int value)
{
    co_await DelayFrame(frames);
    co_return value;
}

// Keeps only the pointer, so the message must outlive the wait; the string literals used here do.
Task<void> FailAfter(int frames, const char* message)
{
    co_await DelayFrame(frames);
    throw std::runtime_error(message);
}

Task<std::string> TextAfter(int frames, std::string text)
{
    co_await DelayFrame(frames);
    co_return text;
}

Task<void> CancelAfter(int frames)
{
    co_await DelayFrame(frames);
    throw OperationCanceledException();
}

class WhenAllTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetUnobservedFaultHandler([this](std::exception_ptr) { ++unobserved; });
    }
    void TearDown() override { SetUnobservedFaultHandler(nullptr); }

    // Runs frames until the task completes; returns the frame it completed in.
    template <class T> int64_t RunUntilDone(const Task<T>& task)
    {
        // The limit is on the loop's total frame count, so a stuck task returns 20 and fails the
        // comparison. Cases that share a loop share this budget: those of the last test need 3 + 2
        // + 1 + 0 = 6 frames.
        while (!task.IsCompleted() && loop.GetTime().FrameCount() < 20)
            loop.RunFrame(Step);
        return loop.GetTime().FrameCount();
    }

    FrameLoop loop;
    int unobserved = 0;
};

TEST_F(WhenAllTest, MixedTypesCompleteWithTheLastAndKeepPositionsWithUnitForVoid)
{
    // The lambda's closure dies at the end of this statement while its coroutine still waits, so
    // its body must not use a capture.
    auto mixed = WhenAll(TextAfter(1, "one"), ValueAfter(4, 4), [&]() -> Task<void> { co_await DelayFrame(2); }());
    EXPECT_EQ(RunUntilDone(mixed), 4);
    auto [text, number, unit] = mixed.GetResult();
    EXPECT_EQ(text, "one");
    EXPECT_EQ(number, 4);
    EXPECT_EQ(unit, Unit {});
}

TEST_F(WhenAllTest, AVectorGivesResultsInTaskOrderWhateverTheCompletionOrder)
{
    // These end in the order 0, 10, 20, 30, but the results must keep the order of the vector.
    std::vector<Task<int>> tasks;
    tasks.push_back(ValueAfter(3, 30));
    tasks.push_back(ValueAfter(1, 10));
    tasks.push_back(Task<int>::FromResult(0));
    tasks.push_back(ValueAfter(2, 20));
    auto all = WhenAll(std::move(tasks));
    EXPECT_EQ(RunUntilDone(all), 3);
    EXPECT_EQ(all.GetResult(), (std::vector<int> {30, 10, 0, 20}));

    // With no member to wait for, the task is complete on return.
    auto none = WhenAll(std::vector<Task<void>> {});
    EXPECT_TRUE(none.IsSucceeded());
}

TEST_F(WhenAllTest, OneFailureFailsItOnlyAfterEveryTaskHasEnded)
{
    auto all = WhenAll(ValueAfter(4, 1), FailAfter(1, "early fault"));
    loop.RunFrame(Step);
    EXPECT_FALSE(all.IsCompleted()) << "the fault came, but a member still runs";
    EXPECT_EQ(RunUntilDone(all), 4);
    ASSERT_TRUE(all.IsFaulted());
    EXPECT_THROW(all.GetResult(), std::runtime_error);
    EXPECT_EQ(unobserved, 0);
}

TEST_F(WhenAllTest, TheFirstFaultInArgumentOrderWinsAndBeatsCancellations)
{
    struct Case {
        const char* name;
        // Holds functions, not tasks: a task starts when it is made, and the delays of a case must
        // count from its own turn.
        std::vector<std::function<Task<void>()>> members;
        std::string expected;
    };
    const Case cases[] = {
        {"faults in argument order", {[] { return FailAfter(3, "first"); }, [] { return FailAfter(1, "second"); }},
            "first"},
        {"fault beats an earlier cancellation", {[] { return CancelAfter(1); }, [] { return FailAfter(2, "fault"); }},
            "fault"},
        {"only cancellations", {[] { return CancelAfter(1); }, [] { return Task<void>::CompletedTask(); }}, "canceled"},
        {"all succeed", {[] { return Task<void>::CompletedTask(); }, [] { return Task<void>::CompletedTask(); }}, "ok"},
    };
    for (const auto& c : cases) {
        std::vector<Task<void>> tasks;
        for (const auto& member : c.members)
            tasks.push_back(member());
        // In the first case the second member fails in frame 1 and the first in frame 3, yet
        // "first" is the fault passed on: position decides, not time.
        auto all = WhenAll(std::move(tasks));
        RunUntilDone(all);
        std::string outcome;
        try {
            all.GetResult();
            outcome = "ok";
        } catch (const OperationCanceledException&) {
            outcome = "canceled";
        } catch (const std::runtime_error& error) {
            outcome = error.what();
        }
        EXPECT_EQ(outcome, c.expected) << c.name;
    }
    // "second" was never rethrown to anyone, so WhenAll itself must have marked it as observed.
    EXPECT_EQ(unobserved, 0) << "the faults that lost count as observed";
}

} // namespace
} // namespace engine
