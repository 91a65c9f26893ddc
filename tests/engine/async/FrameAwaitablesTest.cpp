/*
 * Checks in which frame and phase a coroutine resumes after waiting on a FrameLoop, and what
 * cancellation, exceptions and loop destruction do to such waits. Most tests start waits through
 * WaitAndStamp, drive the loop by hand with RunFrame, and compare a text stamp of the frame count
 * and phase at resumption. Coroutines run up to their first wait as soon as they are called, so
 * the order of the calls is the order in which the waits begin. A loop must exist before a wait is
 * made.
 */
#include "engine/async/FrameAwaitables.h"
#include "engine/async/FrameScheduler.h"
#include "engine/async/Task.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace engine {
namespace {

// One step is about 16.67 ms, so a 40 ms delay needs three steps (50 ms) and a 20 ms delay needs
// two (33.3 ms).
constexpr float Step = 1.0f / 60.0f;

// Gives "3:Update" when called inside a phase of frame 3, or "3:between" once that frame has
// finished.
std::string Stamp(FrameLoop& loop)
{
    std::string phase = loop.IsInFrame() ? LoopPhaseName(loop.CurrentPhase()) : "between";
    return std::to_string(loop.GetTime().FrameCount()) + ":" + phase;
}

// The wait is made inside the coroutine, so a cancellation thrown while making it or while
// resuming from it ends in the same handler. The loop and the stamp are held by reference and must
// outlive the wait. If the coroutine never resumes, the stamp keeps the caller's initial text.
Task<void> WaitAndStamp(FrameLoop& loop, std::function<FrameAwaiter()> wait, std::string& stamp)
{
    try {
        co_await wait();
        stamp = Stamp(loop);
    } catch (const OperationCanceledException&) {
        stamp = "canceled " + Stamp(loop);
    }
}

struct WaitCase {
    const char* name;
    // The loop is passed in for conditions that read its time; the other waits ignore it and find
    // the loop themselves.
    std::function<FrameAwaiter(FrameLoop&)> wait;
    // Where the wait starts: in this phase of frame 2 (a step of order 50), or between frames 2 and 3.
    std::optional<LoopPhase> startPhase;
    // Frame and phase of the resumption, or "never" if the wait outlasts the run.
    std::string expected;
    float timeScale = 1.0f;
};

// Runs one case on a loop of its own, so frame counts begin afresh and nothing is left over from
// the case before.
std::string RunCase(const WaitCase& c)
{
    FrameLoop loop;
    loop.GetTime().SetTimeScale(c.timeScale);
    std::string stamp = "never";
    std::vector<Task<void>> tasks;
    auto start = [&] {
        tasks.push_back(WaitAndStamp(
            loop, [&] { return c.wait(loop); }, stamp));
    };
    if (c.startPhase)
        loop.AddStep(*c.startPhase, 50, [&] {
            // The step runs in every frame; the check limits the start to frame 2.
            if (loop.GetTime().FrameCount() == 2)
                start();
        });
    // The latest resumption expected in the table is in frame 7, so a wait still pending after
    // frame 12 counts as "never".
    for (int frame = 1; frame <= 12; ++frame) {
        loop.RunFrame(Step);
        // RunFrame has returned, so the wait starts with frame 2 complete and the first chance to
        // resume is in frame 3.
        if (frame == 2 && !c.startPhase)
            start();
    }
    return stamp;
}

// Yield resumes at the next occurrence of its phase, which may still lie ahead in the current
// frame, while NextFrame always skips to the following frame. Started in EarlyUpdate of frame 2,
// Yield gives "2:Update" and NextFrame "3:Update". A step of order 50 in a phase comes after the
// point where that phase resumes its waits, so yielding to the same phase from there means the
// next frame.
TEST(FrameAwaitablesTest, EachWaitResumesInItsFrameAndPhase)
{
    using P = LoopPhase;
    // Left empty, which RunCase reads as a start between frames 2 and 3.
    const std::optional<P> between;
    // A 40 ms delay started after frame 2 has seen 16.7, 33.3 and 50 ms by frames 3, 4 and 5, so
    // it ends in frame 5. At half time scale each frame adds 8.3 ms, and five frames (41.7 ms)
    // take it to frame 7, unless the delay is unscaled. A zero frame count or a condition that
    // already holds continues without suspending, whereas a zero delay still waits for an Update.
    const WaitCase cases[] = {
        {"next frame, between frames", [](FrameLoop&) { return NextFrame(); }, between, "3:Update"},
        {"next frame, before update", [](FrameLoop&) { return NextFrame(); }, P::EarlyUpdate, "3:Update"},
        {"next frame, at end of frame", [](FrameLoop&) { return NextFrame(); }, P::EndOfFrame, "3:Update"},
        {"yield, between frames", [](FrameLoop&) { return Yield(); }, between, "3:Update"},
        {"yield, before update", [](FrameLoop&) { return Yield(); }, P::EarlyUpdate, "2:Update"},
        {"yield, inside update", [](FrameLoop&) { return Yield(); }, P::Update, "3:Update"},
        {"yield, after update", [](FrameLoop&) { return Yield(); }, P::LateUpdate, "3:Update"},
        {"yield late, from update", [](FrameLoop&) { return Yield(P::LateUpdate); }, P::Update, "2:LateUpdate"},
        {"yield end of frame, from update", [](FrameLoop&) { return Yield(P::EndOfFrame); }, P::Update, "2:EndOfFrame"},
        {"yield end of frame, from end of frame", [](FrameLoop&) { return Yield(P::EndOfFrame); }, P::EndOfFrame,
            "3:EndOfFrame"},
        {"yield input, from update", [](FrameLoop&) { return Yield(P::Input); }, P::Update, "3:Input"},
        {"yield animation, from update", [](FrameLoop&) { return Yield(P::Animation); }, P::Update, "2:Animation"},
        {"delay 3 frames, between frames", [](FrameLoop&) { return DelayFrame(3); }, between, "5:Update"},
        {"delay 3 frames, before update", [](FrameLoop&) { return DelayFrame(3); }, P::EarlyUpdate, "5:Update"},
        {"delay 0 frames continues at once", [](FrameLoop&) { return DelayFrame(0); }, P::EarlyUpdate, "2:EarlyUpdate"},
        {"delay 40 ms at 60 fps", [](FrameLoop&) { return Delay(40); }, between, "5:Update"},
        {"delay 40 ms, half time scale", [](FrameLoop&) { return Delay(40); }, between, "7:Update", 0.5f},
        {"delay 40 ms unscaled, half time scale", [](FrameLoop&) { return Delay(40, true); }, between, "5:Update",
            0.5f},
        {"delay 40 ms, time stopped", [](FrameLoop&) { return Delay(40); }, between, "never", 0.0f},
        {"delay 0 ms waits for the next update", [](FrameLoop&) { return Delay(0); }, P::LateUpdate, "3:Update"},
        {"delay 0 ms before update", [](FrameLoop&) { return Delay(0); }, P::EarlyUpdate, "2:Update"},
        {"wait until frame 4",
            [](FrameLoop& loop) { return WaitUntil([&loop] { return loop.GetTime().FrameCount() >= 4; }); }, between,
            "4:Update"},
        {"wait until, already true", [](FrameLoop&) { return WaitUntil([] { return true; }); }, P::LateUpdate,
            "2:LateUpdate"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RunCase(c), c.expected) << c.name;
}

// A request does not resume a wait by itself. The wait notices it when its own phase next checks,
// and the stamp shows which check that was.
TEST(FrameAwaitablesTest, CancellationEndsAWaitAtItsNextCheck)
{
    using P = LoopPhase;
    struct Case {
        const char* name;
        std::function<FrameAwaiter(CancellationToken)> wait;
        // The wait starts in EarlyUpdate of frame 2. The source is cancelled before that, or in
        // the given frame and phase (a step of order 50).
        std::optional<std::pair<int, P>> cancelAt;
        std::string expected;
    };
    // Left empty, which makes the loop below cancel the source before any frame runs.
    const std::optional<std::pair<int, P>> before;
    // A token cancelled beforehand wins even over a wait that would not have suspended, such as
    // zero frames or a true condition. A request in EarlyUpdate of frame 3 is seen by that frame's
    // Update, but one in LateUpdate has missed it and is seen in frame 4. In the last case the
    // wait has already resumed in Update, so the later request changes nothing.
    const Case cases[] = {
        {"already cancelled delay", [](CancellationToken t) { return Delay(1000, false, t); }, before,
            "canceled 2:EarlyUpdate"},
        {"already cancelled condition", [](CancellationToken t) { return WaitUntil([] { return true; }, t); }, before,
            "canceled 2:EarlyUpdate"},
        {"already cancelled zero frames", [](CancellationToken t) { return DelayFrame(0, t); }, before,
            "canceled 2:EarlyUpdate"},
        {"delay", [](CancellationToken t) { return Delay(1000, false, t); }, std::pair {3, P::EarlyUpdate},
            "canceled 3:Update"},
        {"delay, cancelled after its check", [](CancellationToken t) { return Delay(1000, false, t); },
            std::pair {3, P::LateUpdate}, "canceled 4:Update"},
        {"frame delay", [](CancellationToken t) { return DelayFrame(100, t); }, std::pair {3, P::Input},
            "canceled 3:Update"},
        {"condition never true", [](CancellationToken t) { return WaitUntil([] { return false; }, t); },
            std::pair {3, P::Input}, "canceled 3:Update"},
        {"end of frame yield", [](CancellationToken t) { return Yield(P::EndOfFrame, t); }, std::pair {2, P::Update},
            "canceled 2:EndOfFrame"},
        {"cancelled after resuming", [](CancellationToken t) { return NextFrame(t); }, std::pair {3, P::LateUpdate},
            "3:Update"},
    };
    for (const auto& c : cases) {
        FrameLoop loop;
        CancellationTokenSource source;
        std::string stamp = "never";
        std::vector<Task<void>> tasks;
        if (c.cancelAt)
            loop.AddStep(c.cancelAt->second, 50, [&] {
                if (loop.GetTime().FrameCount() == c.cancelAt->first)
                    source.Cancel();
            });
        else
            source.Cancel();
        loop.AddStep(P::EarlyUpdate, 50, [&] {
            if (loop.GetTime().FrameCount() == 2)
                tasks.push_back(WaitAndStamp(
                    loop, [&] { return c.wait(source.Token()); }, stamp));
        });
        for (int frame = 1; frame <= 6; ++frame)
            loop.RunFrame(Step);
        EXPECT_EQ(stamp, c.expected) << c.name;
    }
}

// Different kinds of wait that become ready in one Update must share a single order, that of their
// start, rather than resuming kind by kind.
TEST(FrameAwaitablesTest, FramesReadyInTheSameStepResumeInTheOrderTheyStartedWaiting)
{
    FrameLoop loop;
    std::vector<std::string> order;
    // A coroutine lambda reaches its captures through the lambda object, so that object must
    // outlive the suspended tasks. The name is passed by value and therefore lives in the frame.
    auto wait = [&](std::function<FrameAwaiter()> make, std::string name) -> Task<void> {
        co_await make();
        order.push_back(name);
    };
    std::vector<Task<void>> tasks;
    tasks.push_back(wait([] { return DelayFrame(2); }, "frames"));
    tasks.push_back(wait([] { return Yield(); }, "yield"));
    tasks.push_back(wait([] { return DelayFrame(2); }, "frames again"));
    tasks.push_back(wait([&] { return WaitUntil([&] { return loop.GetTime().FrameCount() == 2; }); }, "condition"));
    loop.RunFrame(Step);
    EXPECT_EQ(order, (std::vector<std::string> {"yield"}));
    loop.RunFrame(Step);
    EXPECT_EQ(order, (std::vector<std::string> {"yield", "frames", "frames again", "condition"}));
}

// Deadlines are in play here too: a delay that falls due earlier inside a step gains no precedence
// over a wait that began before it.
TEST(FrameAwaitablesTest, DelaysAndFrameDelaysEndingInOneStepResumeInTheOrderTheyStartedWaiting)
{
    FrameLoop loop;
    std::vector<std::string> order;
    auto wait = [&](std::function<FrameAwaiter()> make, std::string name) -> Task<void> {
        co_await make();
        order.push_back(name);
    };
    std::vector<Task<void>> tasks;
    // After one step (16.7 ms) no delay is due. After two (33.3 ms) the 20 and 30 ms delays are,
    // together with the frame delays and the condition. The 40 ms delay needs a third step.
    tasks.push_back(wait([] { return Delay(20, true); }, "unscaled delay"));
    tasks.push_back(wait([] { return DelayFrame(2); }, "frames"));
    tasks.push_back(wait([] { return Delay(30); }, "delay"));
    tasks.push_back(wait([&] { return WaitUntil([&] { return loop.GetTime().FrameCount() == 2; }); }, "condition"));
    tasks.push_back(wait([] { return Delay(20); }, "shorter delay"));
    tasks.push_back(wait([] { return Delay(40); }, "later delay"));
    loop.RunFrame(Step);
    EXPECT_TRUE(order.empty());
    loop.RunFrame(Step);
    // The 30 ms "delay" comes before the 20 ms "shorter delay" because it was started first.
    EXPECT_EQ(order, (std::vector<std::string> {"unscaled delay", "frames", "delay", "condition", "shorter delay"}));
    loop.RunFrame(Step);
    EXPECT_EQ(order.back(), "later delay");
}

// Update visits its waits in the order they started. One behind the canceller has not been visited
// when the request comes and ends in frame 4; one ahead has already been passed over and ends in
// frame 5.
TEST(FrameAwaitablesTest, ACancellationInsideTheUpdateStepEndsTheWaitsTheStepHasNotLookedAtYet)
{
    struct Case {
        const char* name;
        std::function<FrameAwaiter(CancellationToken)> wait;
        // Whether the wait starts before the frame that cancels it at frame 4.
        bool startsFirst;
        std::string expected;
    };
    const Case cases[] = {
        {"delay behind the canceller", [](CancellationToken t) { return Delay(1000, false, t); }, false,
            "canceled 4:Update"},
        {"delay ahead of the canceller", [](CancellationToken t) { return Delay(1000, false, t); }, true,
            "canceled 5:Update"},
        {"unscaled delay behind the canceller", [](CancellationToken t) { return Delay(1000, true, t); }, false,
            "canceled 4:Update"},
        {"frame delay behind the canceller", [](CancellationToken t) { return DelayFrame(100, t); }, false,
            "canceled 4:Update"},
        {"frame delay ahead of the canceller", [](CancellationToken t) { return DelayFrame(100, t); }, true,
            "canceled 5:Update"},
        {"condition behind the canceller", [](CancellationToken t) { return WaitUntil([] { return false; }, t); },
            false, "canceled 4:Update"},
        {"condition ahead of the canceller", [](CancellationToken t) { return WaitUntil([] { return false; }, t); },
            true, "canceled 5:Update"},
    };
    for (const auto& c : cases) {
        FrameLoop loop;
        CancellationTokenSource source;
        std::string stamp = "never";
        // Resumes inside the Update step of frame 4, so the request falls in the middle of that
        // step's pass over the waits.
        auto cancelAtFrame4 = [&]() -> Task<void> {
            co_await DelayFrame(4);
            source.Cancel();
        };
        std::vector<Task<void>> tasks;
        auto startWait = [&] {
            tasks.push_back(WaitAndStamp(
                loop, [&] { return c.wait(source.Token()); }, stamp));
        };
        // Where the wait is started relative to the canceller decides its place in the pass, which
        // is the only difference between the "ahead" and "behind" cases.
        if (c.startsFirst)
            startWait();
        tasks.push_back(cancelAtFrame4());
        if (!c.startsFirst)
            startWait();
        for (int frame = 1; frame <= 6; ++frame)
            loop.RunFrame(Step);
        EXPECT_EQ(stamp, c.expected) << c.name;
    }
}

TEST(FrameAwaitablesTest, ACancelledDelayLeavesNothingBehindThatEndsTheWaitsAfterIt)
{
    // Enough cancelled waits, or too few, to make the scheduler drop what they left behind.
    for (int count : {3, 1000}) {
        SCOPED_TRACE(count);
        FrameLoop loop;
        // Sized for both groups up front, because the coroutines hold references to the elements
        // and a reallocation would leave those dangling.
        std::vector<std::string> stamps(2 * count, "never");
        std::vector<Task<void>> tasks;
        {
            CancellationTokenSource source;
            for (int i = 0; i < count; ++i)
                tasks.push_back(WaitAndStamp(
                    loop, [&] { return Delay(50, false, source.Token()); }, stamps[i]));
            loop.RunFrame(Step);
            // Frame 1 is over, so the waits see the request in Update of frame 2, by which time
            // the source itself has gone out of scope.
            source.Cancel();
        }
        // These take the cancelled waits' places while the cancelled deadlines (frame 3) lie ahead.
        for (int i = count; i < 2 * count; ++i)
            tasks.push_back(WaitAndStamp(
                loop, [] { return Delay(100); }, stamps[i]));
        // The new delays start after frame 1 and need six steps to reach 100 ms, which is frame 7.
        // A leftover 50 ms deadline applied to one of them would resume it around frame 3 instead.
        for (int frame = 2; frame <= 8; ++frame)
            loop.RunFrame(Step);
        // ASSERT stops at the first mismatch, so a failure does not print up to a thousand lines.
        for (int i = 0; i < count; ++i)
            ASSERT_EQ(stamps[i], "canceled 2:Update") << i;
        for (int i = count; i < 2 * count; ++i)
            ASSERT_EQ(stamps[i], "7:Update") << i;
    }
}

// Records its destruction and cancels a source, standing for a frame's locals at teardown.
struct CancelOnDestroy {
    // Copies of a source share their state, so cancelling this one cancels every wait made with
    // the test's shared token.
    CancellationTokenSource source;
    std::vector<std::string>* trace;
    std::string name;
    ~CancelOnDestroy()
    {
        trace->push_back("~" + name);
        // During loop teardown this makes a request while other waits with the same token are
        // still being destroyed, and it must not resume them.
        source.Cancel();
    }
};

TEST(FrameAwaitablesTest, DestroyingTheLoopDestroysTheFramesWaitingOnDeadlines)
{
    std::vector<std::string> trace;
    CancellationTokenSource shared;
    auto wait = [&](std::string name, std::function<FrameAwaiter()> make) -> Task<void> {
        // Lives in the coroutine frame, so its destructor runs whether the body finishes or the
        // frame is destroyed while suspended.
        CancelOnDestroy local {shared, &trace, name};
        co_await make();
        trace.push_back(name + " resumed");
    };
    std::vector<Task<void>> tasks;
    {
        FrameLoop loop;
        tasks.push_back(wait("delay", [&] { return Delay(60'000, false, shared.Token()); }));
        tasks.push_back(wait("frames", [&] { return DelayFrame(1000, shared.Token()); }));
        tasks.push_back(wait("unscaled", [&] { return Delay(60'000, true, shared.Token()); }));
        tasks.push_back(wait("yield", [&] { return Yield(LoopPhase::LateUpdate, shared.Token()); }));
        loop.RunFrame(Step);
        // The yield ends in LateUpdate of frame 1, and its destructor cancels the shared source.
        // The other waits have passed their Update check by then, so they are still suspended,
        // with a request pending, when the loop goes away.
        EXPECT_EQ(trace, (std::vector<std::string> {"yield resumed", "~yield"}));
    }
    // The three remaining frames go in the order they started waiting, and none leaves a "resumed"
    // entry despite the pending request.
    EXPECT_EQ(trace, (std::vector<std::string> {"yield resumed", "~yield", "~delay", "~frames", "~unscaled"}));
}

// Has no way to finish, so its task stays incomplete for as long as the loop runs.
Task<void> YieldForever(int& resumes)
{
    for (;;) {
        co_await Yield();
        ++resumes;
    }
}

// The coroutine yields again while Update is still resuming waits. If the new wait joined the same
// pass, RunFrame would not return; it has to be left for the next frame, giving five resumptions
// in five frames.
TEST(FrameAwaitablesTest, AFrameThatWaitsAgainInsideTheStepResumesOncePerFrame)
{
    FrameLoop loop;
    int resumes = 0;
    auto task = YieldForever(resumes);
    for (int frame = 0; frame < 5; ++frame)
        loop.RunFrame(Step);
    EXPECT_EQ(resumes, 5);
}

TEST(FrameAwaitablesTest, AThrowingConditionEndsTheWaitWithItsException)
{
    FrameLoop loop;
    // Read by reference on each check, so the test can switch the condition from false to throwing
    // between two frames.
    bool armed = false;
    auto wait = [&]() -> Task<void> {
        co_await WaitUntil([&]() -> bool {
            if (armed)
                throw std::runtime_error("condition failed");
            return false;
        });
    };
    auto task = wait();
    loop.RunFrame(Step);
    EXPECT_FALSE(task.IsCompleted());
    armed = true;
    // The exception goes to the waiting coroutine and faults its task. RunFrame itself returns
    // normally, otherwise the test would end here.
    loop.RunFrame(Step);
    ASSERT_TRUE(task.IsFaulted());
    EXPECT_THROW(task.GetResult(), std::runtime_error);
}

TEST(FrameAwaitablesTest, AWaitOnANamedLoopResumesInThatLoopsFramesOnly)
{
    const struct {
        const char* name;
        std::function<FrameAwaiter(FrameLoop&)> wait;
    } cases[] = {
        {"next frame", [](FrameLoop& loop) { return NextFrame(loop); }},
        {"yield", [](FrameLoop& loop) { return Yield(loop); }},
        {"yield late", [](FrameLoop& loop) { return Yield(loop, LoopPhase::LateUpdate); }},
        {"frame delay", [](FrameLoop& loop) { return DelayFrame(loop, 2); }},
        {"delay", [](FrameLoop& loop) { return Delay(loop, 20); }},
        {"unscaled delay", [](FrameLoop& loop) { return Delay(loop, 20, true); }},
        {"wait until",
            [](FrameLoop& loop) { return WaitUntil(loop, [&loop] { return loop.GetTime().FrameCount() > 1; }); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FrameLoop loop;
        // A second live loop, created later, gives a wait that ignored its loop argument somewhere
        // else to go.
        FrameLoop newer;
        std::string stamp = "never";
        auto task = WaitAndStamp(
            loop, [&] { return c.wait(loop); }, stamp);
        // None of the waits needs more than two frames, so five on the wrong loop would be enough
        // to expose a mistake.
        for (int frame = 0; frame < 5; ++frame)
            newer.RunFrame(Step);
        EXPECT_EQ(stamp, "never") << "the newest loop is not the one waited on";
        // Stops as soon as the stamp is written; the limit keeps a wait that never ends from
        // hanging the test.
        for (int frame = 0; frame < 5 && stamp == "never"; ++frame)
            loop.RunFrame(Step);
        EXPECT_NE(stamp, "never");
    }
}

TEST(FrameAwaitablesTest, WaitsNeedALoop)
{
    // The call that makes the wait throws, before any co_await, since no FrameLoop is alive in
    // this test.
    EXPECT_THROW(NextFrame(), std::logic_error);
}

} // namespace
} // namespace engine
