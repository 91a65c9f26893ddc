/*
 * Checks what becomes of suspended coroutines once nothing can resume them: their frames are
 * destroyed, locals included, and their tasks stay incomplete. The tests hang chains of tasks on a
 * completion source or a frame loop, drop that root, and compare a trace written by the coroutine
 * bodies and by Probe destructors. A "continued" entry means a body was resumed, a "~" entry that
 * its locals went away.
 */
#include "engine/async/FrameAwaitables.h"
#include "engine/async/Task.h"
#include "engine/async/TaskCompletionSource.h"
#include "engine/async/WhenAll.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {
namespace {

using Trace = std::vector<std::string>;

// Records its own destruction, standing for the locals of a frame.
struct Probe {
    Trace* trace;
    std::string name;
    ~Probe() { trace->push_back("~" + name); }
};

// The wait is moved down through Outer and Middle to here, so only this frame suspends on it
// directly; the two callers suspend on their callee's task. The trace is held by reference and
// must outlive the frames.
Task<int> Inner(Task<int> wait, Trace& trace)
{
    Probe probe {&trace, "inner"};
    int value = co_await std::move(wait);
    trace.push_back("inner continued");
    co_return value;
}

Task<int> Middle(Task<int> wait, Trace& trace)
{
    Probe probe {&trace, "middle"};
    int value = co_await Inner(std::move(wait), trace);
    trace.push_back("middle continued");
    co_return value;
}

Task<int> Outer(Task<int> wait, Trace& trace)
{
    Probe probe {&trace, "outer"};
    int value = co_await Middle(std::move(wait), trace);
    trace.push_back("outer continued");
    co_return value;
}

Task<int> NextFrameValue()
{
    co_await NextFrame();
    co_return 1;
}

// There is no "continued" entry, so equality also proves that no body was resumed during the
// teardown.
const Trace ChainDestroyed {"~inner", "~middle", "~outer"};

TEST(AbandonTest, DroppingTheLastCompletionSourceDestroysTheWholeChainInnermostFirst)
{
    Trace trace;
    std::optional<TaskCompletionSource<int>> source(std::in_place);
    auto copy = *source;
    auto task = Outer(source->Task(), trace);
    source.reset();
    EXPECT_TRUE(trace.empty()) << "a copy of the source still holds the chain";
    // Assigning a fresh source releases the last one that could complete the chain, which triggers
    // the destruction.
    copy = TaskCompletionSource<int>();
    EXPECT_EQ(trace, ChainDestroyed);
    EXPECT_FALSE(task.IsCompleted());
    EXPECT_THROW(task.GetResult(), std::logic_error);
}

TEST(AbandonTest, DestroyingTheLoopDestroysTheChainsWaitingOnIt)
{
    Trace trace;
    Task<int> task;
    {
        FrameLoop loop;
        task = Outer(NextFrameValue(), trace);
        EXPECT_TRUE(trace.empty());
    }
    EXPECT_EQ(trace, ChainDestroyed);
    EXPECT_FALSE(task.IsCompleted());
}

TEST(AbandonTest, DroppingTheTaskHandleLetsTheChainRunOn)
{
    Trace trace;
    TaskCompletionSource<int> source;
    // Each Probe dies at its body's co_return, before the awaiting body runs, hence "~inner" ahead
    // of "middle continued".
    Outer(source.Task(), trace).Forget();
    source.TrySetResult(4);
    EXPECT_EQ(trace, (Trace {"inner continued", "~inner", "middle continued", "~middle", "outer continued", "~outer"}));
}

Task<int> Link(Task<int> inner)
{
    co_return co_await std::move(inner) + 1;
}

// Large enough that destroying or resuming the links through nested calls would be likely to
// exhaust the stack.
constexpr int LongChain = 100000;

TEST(AbandonTest, AVeryLongChainIsDestroyedWithoutDeepRecursion)
{
    std::optional<TaskCompletionSource<int>> source(std::in_place);
    Task<int> chain = source->Task();
    for (int link = 0; link < LongChain; ++link)
        chain = Link(std::move(chain));
    source.reset();
    EXPECT_FALSE(chain.IsCompleted());
}

TEST(AbandonTest, AVeryLongChainCompletesWithoutDeepRecursion)
{
    TaskCompletionSource<int> source;
    Task<int> chain = source.Task();
    for (int link = 0; link < LongChain; ++link)
        chain = Link(std::move(chain));
    source.TrySetResult(0);
    // Each link adds 1 to the 0 set at the source, so 100000 links give 100000.
    EXPECT_EQ(chain.GetResult(), LongChain);
}

Task<void> AwaitAndRecord(Task<int> task, Trace& trace)
{
    Probe probe {&trace, "awaiter"};
    trace.push_back("awaiting");
    co_await std::move(task);
    trace.push_back("awaiter continued");
}

TEST(AbandonTest, AwaitingAnAbandonedTaskAbandonsTheAwaiterLaterNotInsideItsOwnResumption)
{
    FrameLoop loop;
    Trace trace;
    std::optional<TaskCompletionSource<int>> source(std::in_place);
    auto abandoned = source->Task();
    // The task is abandoned before it is awaited, so the awaiter's teardown falls to RunFrame,
    // after the call has returned.
    source.reset();
    auto awaiter = AwaitAndRecord(std::move(abandoned), trace);
    trace.push_back("call returned");
    loop.RunFrame(1.0f / 60.0f);
    EXPECT_EQ(trace, (Trace {"awaiting", "call returned", "~awaiter"}));
    EXPECT_FALSE(awaiter.IsCompleted());
}

Task<int> HoldUntilNextFrame(std::shared_ptr<int> keep)
{
    co_await NextFrame();
    co_return *keep;
}

Task<int> FirstOfBoth(Task<std::tuple<int, int>> both)
{
    co_return std::get<0>(co_await std::move(both));
}

TEST(AbandonTest, AWhenAllWithAnAbandonedMemberIsAbandonedAndReleasesTheOthers)
{
    FrameLoop loop;
    Trace trace;
    auto kept = std::make_shared<int>(0);
    std::weak_ptr<int> watch = kept;
    std::optional<TaskCompletionSource<int>> source(std::in_place);
    // The only strong reference moves into the HoldUntilNextFrame coroutine, so watch expires only
    // once that frame lets go of it.
    auto all = AwaitAndRecord(FirstOfBoth(WhenAll(source->Task(), HoldUntilNextFrame(std::move(kept)))), trace);
    source.reset();
    EXPECT_EQ(trace, (Trace {"awaiting", "~awaiter"}));
    for (int frame = 0; frame < 3; ++frame)
        loop.RunFrame(1.0f / 60.0f);
    EXPECT_TRUE(watch.expired());
    EXPECT_FALSE(all.IsCompleted());
}

} // namespace
} // namespace engine
