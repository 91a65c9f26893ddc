/*
 * Exercises the freeze counter that decides whether a presenter starts a task, queues it or drops
 * it. Probe opens the protected operations, and the fixture's Step and Release let a test hold a
 * task open for as long as it likes: a step notes its name when it starts and then waits on the
 * gate of that name. The tests read the order of starts and the counter between such calls. Most
 * expectations hold without running a frame, because starting, finishing and thawing continue
 * inside the call that causes them.
 */
#include "FrameworkWorld.h"

#include "framework/Presenter.h"

#include "engine/async/FrameAwaitables.h"
#include "engine/async/TaskCompletionSource.h"
#include "engine/rx/Disposable.h"
#include "engine/rx/Subject.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace ostrel {
namespace {

using testing::FrameworkWorld;

// A presenter whose protected operations a test can reach.
class Probe final : public Presenter {
public:
    template <class F> void Run(F function) { ExecuteTask(std::move(function)); }
    void Later(TaskFunction function) { ExecuteTaskLater(std::move(function)); }
    engine::Task<void> Internal(TaskFunction function) { return ExecuteTaskInternal(std::move(function)); }
    template <class T, class Handler> void Subscribe(const engine::Observable<T>& stream, Handler handler)
    {
        SubscribeEventToTask(stream, std::move(handler));
    }
    engine::Task<void> Self(engine::Task<void> task) { return SelfTaskCompletion(std::move(task)); }
    void Adopt(std::shared_ptr<Presenter> child) { AddChild(std::move(child)); }
    void Own(engine::DisposablePtr disposable) { Disposables().push_back(std::move(disposable)); }
};

class Freeze : public ::testing::Test {
protected:
    // A step that waits until the test lets it go.
    Presenter::TaskFunction Step(const std::string& name)
    {
        // The name is noted when the function is called, not when it is handed over, so a queued
        // or dropped step leaves no trace in the list.
        return [this, name]() -> engine::Task<void> {
            started.push_back(name);
            // The gate is made on first use and shared by name, so steps that must be released
            // separately need different names.
            return gates[name].Task();
        };
    }
    void Release(const std::string& name) { gates[name].TrySetResult(); }

    FrameworkWorld world;
    std::shared_ptr<Probe> parent = std::make_shared<Probe>();
    std::shared_ptr<Probe> child = std::make_shared<Probe>();
    std::vector<std::string> started;
    std::map<std::string, engine::TaskCompletionSource<void>> gates;
};

TEST_F(Freeze, ASecondTapWhileTheFirstTaskRunsIsDropped)
{
    parent->Run(Step("first"));
    parent->Run(Step("second"));
    // The first step holds the counter at 1, so the second is thrown away rather than queued: it
    // does not turn up after the release either.
    EXPECT_EQ(started, (std::vector<std::string> {"first"}));
    EXPECT_EQ(parent->FrozenCount(), 1);
    Release("first");
    EXPECT_EQ(parent->FrozenCount(), 0);
    parent->Run(Step("third"));
    EXPECT_EQ(started, (std::vector<std::string> {"first", "third"}));
}

TEST_F(Freeze, AnActionRunsInsideTheCallAndAnEventItRaisesIsDropped)
{
    engine::Subject<engine::Unit> taps;
    int handled = 0;
    int nested = 0;
    // The handler returns nothing, so its work is over when OnNext returns. The nested Run meets a
    // counter of 1 and is dropped, which leaves nested at 0.
    parent->Subscribe(taps.AsObservable(), [&] {
        ++handled;
        EXPECT_EQ(parent->FrozenCount(), 1) << "frozen while the action runs";
        parent->Run([&] { ++nested; }); // a second event from inside the first
    });
    taps.OnNext(engine::Unit {});
    EXPECT_EQ(handled, 1) << "it ran to its end inside the call";
    EXPECT_EQ(nested, 0);
    EXPECT_EQ(parent->FrozenCount(), 0);
    parent->Subscribe(engine::Observable<engine::Unit>(), [&] { ++handled; }); // never fires: nothing happens
}

TEST_F(Freeze, ParentsFreezeTheirChildrenAndChildrenThawFirst)
{
    parent->Adopt(child);
    parent->Freeze();
    EXPECT_EQ(child->FrozenCount(), 1);
    parent->Unfreeze();
    EXPECT_EQ(child->FrozenCount(), 0);

    // A child added while the parent is frozen is not frozen, and stays at 0.
    auto late = std::make_shared<Probe>();
    parent->Freeze();
    parent->Adopt(late);
    EXPECT_EQ(late->FrozenCount(), 0);
    parent->Unfreeze();
    EXPECT_EQ(late->FrozenCount(), 0);
    // One Unfreeze more than there were Freezes: the counter stays at 0, so the next Freeze brings
    // it to 1 and really freezes.
    parent->Unfreeze();
    EXPECT_EQ(parent->FrozenCount(), 0) << "never below 0";

    // Both hold queued tasks: the child's starts first.
    parent->Freeze();
    // The parent's Freeze has raised both counters, so both calls queue. Unfreeze reaches the
    // child before the parent takes up its own queue.
    child->Later(Step("child"));
    parent->Later(Step("parent"));
    parent->Unfreeze();
    EXPECT_EQ(started, (std::vector<std::string> {"child", "parent"}));
}

TEST_F(Freeze, QueuedTasksRunOneAfterAnotherInOrder)
{
    parent->Later(Step("now"));
    EXPECT_EQ(started, (std::vector<std::string> {"now"})) << "an idle presenter runs it at once";
    Release("now");
    // Raises the counter to 1 so that the three steps queue. On an idle presenter "a" would start
    // at once.
    parent->Freeze();
    for (const char* name : {"a", "b", "c"})
        parent->Later(Step(name));
    parent->Unfreeze();
    EXPECT_EQ(started.back(), "a") << "started inside the Unfreeze that thawed it";
    // Finishing "a" starts "b" inside this call. One queued step runs at a time, since each waits
    // for the one before it to end.
    Release("a");
    EXPECT_EQ(started.back(), "b");
    Release("b");
    EXPECT_EQ(started.back(), "c");
}

TEST_F(Freeze, AFailingQueuedTaskLeavesTheRestWaiting)
{
    parent->Freeze();
    // Throws before any task exists. The failure stays inside the presenter: Unfreeze returns
    // normally, but the pass through the queue ends there.
    parent->Later([]() -> engine::Task<void> { throw std::runtime_error("boom"); });
    parent->Later(Step("next"));
    parent->Unfreeze();
    EXPECT_TRUE(started.empty());
    EXPECT_EQ(parent->FrozenCount(), 0) << "the counter is restored";
    // A fresh freeze and thaw takes the queue up again. The failed entry has already left it, so
    // "next" is the first to start.
    parent->Freeze();
    parent->Unfreeze();
    EXPECT_EQ(started, (std::vector<std::string> {"next"}));
}

TEST_F(Freeze, ATaskEndingUnderAModalLeavesTheQueueUntilTheModalCloses)
{
    parent->Run(Step("running"));
    parent->Later(Step("queued"));
    // The counter goes from 1 to 2. Releasing "running" brings it to 1, which is still frozen, and
    // the closing Unfreeze brings it to 0 and starts the queued step.
    parent->Freeze(); // a modal opens above it
    Release("running");
    EXPECT_EQ(started, (std::vector<std::string> {"running"}));
    parent->Unfreeze(); // the modal closes
    EXPECT_EQ(started, (std::vector<std::string> {"running", "queued"}));
}

TEST_F(Freeze, AStepAwaitedDirectlyPassesItsFailureOn)
{
    // Unlike a queued task, the failure is kept in the returned task for the caller, who meets it
    // in GetResult. The counter is back at 0 by then.
    engine::Task<void> task = parent->Internal([]() -> engine::Task<void> { throw std::runtime_error("step"); });
    ASSERT_TRUE(task.IsCompleted());
    EXPECT_THROW(task.GetResult(), std::runtime_error);
    EXPECT_EQ(parent->FrozenCount(), 0);
}

TEST_F(Freeze, AStepWhoseWorkIsDroppedStillLowersTheCounter)
{
    {
        engine::TaskCompletionSource<void> never;
        // The shared pointer keeps the lambda copyable while the task itself is moved out, so this
        // function can be run just once. Its source goes away at the closing brace without a
        // result, which abandons the step.
        parent->Run([task = std::make_shared<engine::Task<void>>(never.Task())]() mutable { return std::move(*task); });
        EXPECT_EQ(parent->FrozenCount(), 1);
    }
    world.Frame(); // the abandoned step is freed at the end of the frame
    EXPECT_EQ(parent->FrozenCount(), 0);
}

TEST_F(Freeze, SelfTaskCompletionWaitsUntilThePresenterIsFree)
{
    engine::TaskCompletionSource<void> signal;
    engine::Task<void> waiting = parent->Self(signal.Task());
    parent->Run(Step("busy"));
    // The awaited task is done, but "busy" still holds the counter at 1. The waiting task ends on
    // a frame after the release, whereas the idle case below needs no frame.
    signal.TrySetResult();
    EXPECT_FALSE(waiting.IsCompleted()) << "one of its tasks still runs";
    world.Frame();
    EXPECT_FALSE(waiting.IsCompleted());
    Release("busy");
    world.Frame();
    EXPECT_TRUE(waiting.IsCompleted());

    engine::TaskCompletionSource<void> idle;
    engine::Task<void> atOnce = parent->Self(idle.Task());
    idle.TrySetResult();
    EXPECT_TRUE(atOnce.IsCompleted()) << "an idle presenter completes with the task";
}

TEST_F(Freeze, ADisposedPresenterStartsNothing)
{
    parent->Freeze();
    parent->Later(Step("queued"));
    parent->Dispose();
    // The thaw would have started "queued" before the disposal. Afterwards it starts nothing, and
    // later Run and Later calls are ignored without throwing.
    parent->Unfreeze();
    parent->Run(Step("tapped"));
    parent->Later(Step("later"));
    EXPECT_TRUE(started.empty());
}

TEST_F(Freeze, DisposeReachesEveryEntryAndRethrowsTheFirstFailure)
{
    std::vector<std::string> disposed;
    parent->Own(engine::Disposable::Create([&] { disposed.push_back("one"); }));
    // A failure does not stop the walk: "three" and the child are still disposed, the first
    // exception is kept for the end, and "three failed" is lost.
    parent->Own(engine::Disposable::Create([&] {
        disposed.push_back("two");
        throw std::runtime_error("two failed");
    }));
    parent->Own(engine::Disposable::Create([&] {
        disposed.push_back("three");
        throw std::runtime_error("three failed");
    }));
    parent->Adopt(child);
    child->Own(engine::Disposable::Create([&] { disposed.push_back("child"); }));
    try {
        parent->Dispose();
        FAIL() << "no failure";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "two failed");
    }
    EXPECT_EQ(disposed, (std::vector<std::string> {"one", "two", "three", "child"}));
    EXPECT_TRUE(child->IsDisposed());
    // A second Dispose neither runs an entry again nor repeats the exception.
    parent->Dispose();
    EXPECT_EQ(disposed.size(), 4u) << "the lists were emptied";
}

} // namespace
} // namespace ostrel
