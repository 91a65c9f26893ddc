/*
 * Tests the stream operators and time-based sources against exact frame numbers. Most cases are
 * rows of a table: RunCase plays a script of inputs into two Subjects from an Update step,
 * subscribes to the operator chain and returns what came out, labelled by frame. The remaining
 * tests cover what a row cannot express: subscribing in the middle of a frame, several loops,
 * disposal from inside callbacks, throwing callbacks and handles that outlive their loop.
 */
#include "engine/rx/FrameStreams.h"
#include "engine/rx/Merge.h"
#include "engine/rx/Never.h"
#include "engine/rx/Subject.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace engine {
namespace {

using Stream = Observable<int64_t>;

// A script is "frame:action ..." where the action is a<n> or b<n> (emit n on input a or b),
// ac/bc (complete) or ae/be (fail). Actions run in the Update phase before the stream step.
// The trace is "frame:n", "frame:done", "frame:empty" (EmptyStreamException) or "frame:error".
struct OperatorCase {
    const char* name;
    std::function<Stream(Stream a, Stream b)> build;
    const char* script;
    const char* expected;
    // The trailing fields have defaults, so a row names them only to change the clock. Scripts are
    // keyed by frame number and play the same at any time scale.
    float timeScale = 1.0f;
    float deltaTime = 1.0f / 60.0f;
    int frames = 15;
};

// Builds a fresh loop and inputs for each row, so no state carries over. The chain is subscribed
// before any frame has run, so whatever ends during Subscribe is labelled frame 0, as in "Take 0"
// and "Merge of nothing".
std::string RunCase(const OperatorCase& test)
{
    FrameLoop loop;
    loop.GetTime().SetTimeScale(test.timeScale);
    Subject<int64_t> a;
    Subject<int64_t> b;

    // A multimap keeps entries with equal keys in insertion order, so "1:a1 1:b2" plays a1 before
    // b2 within frame 1.
    std::multimap<int64_t, std::string> actions;
    std::istringstream script(test.script);
    for (std::string token; script >> token;) {
        // "3:ac" becomes key 3 with action "ac"; the first letter then picks the input and the
        // rest says what to do.
        auto colon = token.find(':');
        actions.emplace(std::stoll(token.substr(0, colon)), token.substr(colon + 1));
    }
    loop.AddStep(LoopPhase::Update, 0, [&] {
        // The first RunFrame counts as frame 1, so scripts start there.
        auto [first, last] = actions.equal_range(loop.GetTime().FrameCount());
        for (auto it = first; it != last; ++it) {
            Subject<int64_t>& input = it->second[0] == 'a' ? a : b;
            std::string what = it->second.substr(1);
            if (what == "c")
                input.OnCompleted();
            else if (what == "e")
                input.OnError(std::make_exception_ptr(std::runtime_error("scripted")));
            else
                input.OnNext(std::stoll(what));
        }
    });

    std::vector<std::string> trace;
    // Reads the counter when called, so each entry carries the frame of its own event.
    auto frame = [&] { return std::to_string(loop.GetTime().FrameCount()) + ":"; };
    // The returned handle is dropped, yet the trace must keep filling: letting go of a handle does
    // not end the subscription.
    test.build(a.AsObservable(), b.AsObservable())
        .Subscribe([&](const int64_t& value) { trace.push_back(frame() + std::to_string(value)); },
            [&](std::exception_ptr error) {
                // An exception_ptr can only be told apart by rethrowing it.
                try {
                    std::rethrow_exception(error);
                } catch (const EmptyStreamException&) {
                    trace.push_back(frame() + "empty");
                } catch (...) {
                    trace.push_back(frame() + "error");
                }
            },
            [&] { trace.push_back(frame() + "done"); });
    for (int i = 0; i < test.frames; ++i)
        loop.RunFrame(test.deltaTime);

    std::string joined;
    for (const auto& entry : trace)
        joined += (joined.empty() ? "" : " ") + entry;
    return joined;
}

TEST(OperatorTableTest, EmitsScriptedValuesFrameByFrame)
{
    // Frames last 1/60 s unless a row says otherwise, so 0.05 s is three frames and 0.1 s is six.
    // ThrottleFirst(0.1) passes a1 in frame 1, drops frames 3 and 6 (at most 5/60 s later), passes
    // frame 7 at exactly 6/60 s and drops 8. At time scale 0.5 a scaled Timer(0.1) needs twelve
    // frames; with 0.02 s steps it needs five. Interval(0.001) still ticks once per frame and does
    // not catch up on the periods it missed.
    const std::vector<OperatorCase> cases = {
        {"passthrough", [](Stream a, Stream) { return a; }, "1:a1 2:a2 3:ac 4:a4", "1:1 2:2 3:done"},
        {"passthrough error", [](Stream a, Stream) { return a; }, "1:a1 2:ae 3:a3", "1:1 2:error"},
        {"Where", [](Stream a, Stream) { return a.Where([](const int64_t& v) { return v % 2 == 1; }); },
            "1:a1 2:a2 3:a3 4:ac", "1:1 3:3 4:done"},
        {"Select", [](Stream a, Stream) { return a.Select([](const int64_t& v) { return v * 10; }); }, "1:a1 2:a2 3:ae",
            "1:10 2:20 3:error"},
        {"Select to another type and back",
            [](Stream a, Stream) {
                // 1 becomes the text "15" and is parsed back to 15, so the element type changes
                // twice along the chain.
                return a.Select([](const int64_t& v) { return std::to_string(v) + "5"; })
                    .Select([](const std::string& s) { return int64_t(std::stoll(s)); });
            },
            "1:a1 2:a2", "1:15 2:25"},
        {"Take", [](Stream a, Stream) { return a.Take(2); }, "1:a1 2:a2 3:a3", "1:1 2:2 2:done"},
        {"Take stops at source end", [](Stream a, Stream) { return a.Take(3); }, "1:a1 2:ac", "1:1 2:done"},
        {"Take 0", [](Stream a, Stream) { return a.Take(0); }, "1:a1", "0:done"},
        {"Skip", [](Stream a, Stream) { return a.Skip(2); }, "1:a1 2:a2 3:a3 4:a4 5:ac", "3:3 4:4 5:done"},
        {"First", [](Stream a, Stream) { return a.First(); }, "1:a5 2:a6", "1:5 1:done"},
        {"First of an empty stream", [](Stream a, Stream) { return a.First(); }, "2:ac", "2:empty"},
        {"First of a failed stream", [](Stream a, Stream) { return a.First(); }, "2:ae", "2:error"},
        {"First with predicate", [](Stream a, Stream) { return a.First([](const int64_t& v) { return v > 2; }); },
            "1:a1 2:a3 3:a4", "2:3 2:done"},
        {"Merge", [](Stream a, Stream b) { return Merge(a, b); }, "1:a1 1:b2 2:ac 3:b3 4:bc 5:a9",
            "1:1 1:2 3:3 4:done"},
        {"Merge fails at the first error", [](Stream a, Stream b) { return Merge(a, b); }, "1:a1 2:be 3:a3",
            "1:1 2:error"},
        {"Merge then Take leaves both", [](Stream a, Stream b) { return Merge(a, b).Take(2); }, "1:b1 2:a2 3:a3",
            "1:1 2:2 2:done"},
        {"Merge of nothing", [](Stream, Stream) { return Merge(std::vector<Stream> {}); }, "", "0:done"},
        {"ThrottleFirst", [](Stream a, Stream) { return a.ThrottleFirst(0.1); }, "1:a1 3:a3 6:a6 7:a7 8:a8 13:a13",
            "1:1 7:7 13:13"},
        {"ThrottleFirst ignores time scale", [](Stream a, Stream) { return a.ThrottleFirst(0.1); },
            "1:a1 3:a3 6:a6 7:a7 8:a8 13:a13", "1:1 7:7 13:13", 0.0f},
        {"Timer", [](Stream, Stream) { return Timer(0.1); }, "", "6:0 6:done"},
        {"Timer on scaled time", [](Stream, Stream) { return Timer(0.1); }, "", "12:0 12:done", 0.5f},
        {"Timer ignoring time scale", [](Stream, Stream) { return Timer(0.1, true); }, "", "6:0 6:done", 0.5f},
        {"Timer with float frame deltas that sum short", [](Stream, Stream) { return Timer(0.1); }, "", "5:0 5:done",
            1.0f, 0.02f},
        {"Timer 0 waits for the next frame", [](Stream, Stream) { return Timer(0); }, "", "1:0 1:done"},
        {"Interval", [](Stream, Stream) { return Interval(0.05); }, "", "3:0 6:1 9:2 12:3 15:4"},
        {"Interval shorter than a frame", [](Stream, Stream) { return Interval(0.001).Take(3); }, "",
            "1:0 2:1 3:2 3:done"},
        {"EveryFrame", [](Stream, Stream) { return EveryFrame().Take(4); }, "", "1:0 2:1 3:2 4:3 4:done"},
        {"EveryFrame keeps going at time scale 0", [](Stream, Stream) { return EveryFrame().Skip(13); }, "",
            "14:13 15:14", 0.0f},
        {"Never", [](Stream, Stream) { return Never<int64_t>(); }, "", ""},
    };
    // The row's name is printed on a mismatch, as all rows share this one check.
    for (const auto& test : cases)
        EXPECT_EQ(RunCase(test), test.expected) << test.name;
}

TEST(OperatorTableTest, TimeBasedStreamsCountFromTheFrameAfterSubscribing)
{
    FrameLoop loop;
    std::vector<std::string> trace;
    DisposablePtr timer;
    DisposablePtr everyFrame;
    // Subscribed during frame 3's Update, before the stream step of that frame.
    loop.AddStep(LoopPhase::Update, 0, [&] {
        // The step runs in every frame; without this test it would subscribe again each time.
        if (loop.GetTime().FrameCount() != 3)
            return;
        // The rest of frame 3 must not count: the three frames of 0.05 s are 4, 5 and 6, and
        // EveryFrame first fires in 4. Counting frame 3 would bring both forward by one.
        timer = Timer(0.05).Subscribe([&] { trace.push_back("timer@" + std::to_string(loop.GetTime().FrameCount())); });
        everyFrame = EveryFrame().Take(1).Subscribe(
            [&] { trace.push_back("frame@" + std::to_string(loop.GetTime().FrameCount())); });
    });
    for (int i = 0; i < 8; ++i)
        loop.RunFrame(1.0f / 60.0f);
    EXPECT_EQ(trace, (std::vector<std::string> {"frame@4", "timer@6"}));
}

TEST(OperatorTableTest, StreamsOnANamedLoopRunOnItsTimeOnly)
{
    FrameLoop loop;
    FrameLoop newer;
    // Ten frames are about 0.167 s, longer than every duration used below, so a stream that
    // followed this loop by mistake would show up in the trace.
    auto runNewer = [&] {
        for (int i = 0; i < 10; ++i)
            newer.RunFrame(1.0f / 60.0f);
    };
    std::vector<std::string> trace;
    auto record = [&](const char* name) {
        // The name is captured by value because the parameter is gone once record returns; trace
        // is a local of the test and outlives the callbacks' use.
        return [&trace, name](int64_t value) { trace.push_back(name + std::to_string(value)); };
    };
    auto timer = Timer(loop, 0.05).Subscribe(record("timer"));
    auto interval = Interval(loop, 0.05).Take(1).Subscribe(record("interval"));
    auto everyFrame = EveryFrame(loop).Take(1).Subscribe(record("frame"));
    Subject<int64_t> taps;
    auto throttled = taps.AsObservable().ThrottleFirst(loop, 0.1).Subscribe(record("tap"));
    // The first tap passes and opens the 0.1 s window, which only the other loop's frames could
    // then close by mistake.
    taps.OnNext(1);
    runNewer();
    taps.OnNext(2); // no time has passed on the loop
    EXPECT_EQ(trace, (std::vector<std::string> {"tap1"}));
    for (int i = 0; i < 3; ++i)
        loop.RunFrame(1.0f / 60.0f);
    // EveryFrame fires in the first of the three frames. The timer and the interval are both due
    // in the third and fire in the order they were subscribed.
    EXPECT_EQ(trace, (std::vector<std::string> {"tap1", "frame0", "timer0", "interval0"}));
}

TEST(OperatorTableTest, DisposedTimersStopAndLeaveTheScheduler)
{
    FrameLoop loop;
    int ticks = 0;
    // A period of zero ticks once in each frame.
    auto interval = Interval(0.0).Subscribe([&] { ++ticks; });
    auto timer = Timer(0.5).Subscribe([&] { ++ticks; });
    // Disposing itself from inside its own callback.
    DisposablePtr self;
    // The callback uses self, which is only assigned when Subscribe returns. That works because
    // EveryFrame emits nothing while subscribing; its first value comes with the next frame.
    self = EveryFrame().Subscribe([&] {
        ++ticks;
        self->Dispose();
    });
    auto& scheduler = loop.Service<FrameStreamScheduler>();
    EXPECT_EQ(scheduler.ActiveCount(), 3u);
    loop.RunFrame(1.0f / 60.0f);
    // One tick from the interval and one from the self-disposing stream; the 0.5 s timer is not
    // due yet.
    EXPECT_EQ(ticks, 2);
    interval->Dispose();
    timer->Dispose();
    // The third entry removed itself during the frame, so disposing the other two empties the
    // scheduler.
    EXPECT_EQ(scheduler.ActiveCount(), 0u);
    // A full second, well past the timer's 0.5 s, to catch anything that still fires after
    // disposal.
    for (int i = 0; i < 60; ++i)
        loop.RunFrame(1.0f / 60.0f);
    EXPECT_EQ(ticks, 2);
}

TEST(OperatorTableTest, AThrowingTimerCallbackDoesNotFireAgain)
{
    FrameLoop loop;
    int timerCalls = 0;
    int intervalCalls = 0;
    Timer(0.05).Subscribe([&] {
        ++timerCalls;
        throw std::runtime_error("timer handler");
    });
    Interval(0.05).Subscribe([&] {
        ++intervalCalls;
        throw std::runtime_error("interval handler");
    });
    std::vector<int64_t> throwingFrames;
    // The exception leaves RunFrame, so each frame is caught by itself and the loop is stepped
    // again afterwards. Seven frames stop short of the interval's next period in frame 9.
    for (int i = 0; i < 7; ++i) {
        try {
            loop.RunFrame(1.0f / 60.0f);
        } catch (const std::runtime_error&) {
            throwingFrames.push_back(loop.GetTime().FrameCount());
        }
    }
    // Frame 3: the timer throws and the interval is not reached; frame 4 picks the
    // interval up late; frame 6 is its next period.
    EXPECT_EQ(throwingFrames, (std::vector<int64_t> {3, 4, 6}));
    EXPECT_EQ(timerCalls, 1);
    // The late call in frame 4 does not shift the schedule: the second period stays at 0.10 s,
    // which is frame 6.
    EXPECT_EQ(intervalCalls, 2);
}

TEST(OperatorTableTest, SubscriptionsOutlivingTheLoopAreHarmless)
{
    DisposablePtr subscription;
    {
        FrameLoop loop;
        subscription = Interval(0.1).Subscribe([] {});
        // One step of 0.2 s passes the 0.1 s period, so the interval has been active before its
        // loop is destroyed.
        loop.RunFrame(0.2f);
    }
    // The scheduler is gone by now, so disposing must not reach into it.
    subscription->Dispose();
}

TEST(OperatorTableTest, TakeLeavesItsSourceAndHandlesSynchronousSources)
{
    Subject<int> subject;
    std::vector<int> seen;
    subject.AsObservable().Take(1).Subscribe([&](const int& v) { seen.push_back(v); });
    subject.OnNext(1);
    EXPECT_FALSE(subject.HasObservers());

    // A source that emits while it is being subscribed: the subscription it hands back
    // arrives after Take has finished and must be disposed at once.
    bool upstreamDisposed = false;
    Observable<int> eager([&](std::shared_ptr<Observer<int>> observer) {
        // The 7 uses up Take(1) while this function is still running, so the 8 has to be dropped
        // even though there is no upstream handle to dispose yet.
        observer->OnNext(7);
        observer->OnNext(8);
        return Disposable::Create([&] { upstreamDisposed = true; });
    });
    bool completed = false;
    eager.Take(1).Subscribe([&](const int& v) { seen.push_back(v); }, {}, [&] { completed = true; });
    EXPECT_EQ(seen, (std::vector<int> {1, 7}));
    EXPECT_TRUE(completed);
    EXPECT_TRUE(upstreamDisposed);
}

TEST(OperatorTableTest, DisposingAnOperatorChainStopsItMidDelivery)
{
    Subject<int> a;
    Subject<int> b;
    std::vector<int> seen;
    DisposablePtr merged;
    // Take(5) is never filled, so it is the Dispose call at value 2 that must detach the chain
    // from both inputs, in the midst of b's delivery.
    merged = Merge(a.AsObservable(), b.AsObservable()).Take(5).Subscribe([&](const int& v) {
        seen.push_back(v);
        if (v == 2)
            merged->Dispose();
    });
    a.OnNext(1);
    b.OnNext(2);
    a.OnNext(3);
    b.OnNext(4);
    EXPECT_EQ(seen, (std::vector<int> {1, 2}));
    EXPECT_FALSE(a.HasObservers());
    EXPECT_FALSE(b.HasObservers());
}

} // namespace
} // namespace engine
