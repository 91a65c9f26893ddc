/*
 * Checks, over a grid of frame rates and durations, that an awaited Delay and a Timer of equal
 * length finish in the same computed frame. Each pass builds its own FrameLoop, starts both waits
 * on it and steps frames until both have noted where they ended. Scaled and unscaled time are
 * tried in turn.
 */
#include "engine/async/FrameAwaitables.h"
#include "engine/async/Task.h"
#include "engine/rx/FrameStreams.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace engine {
namespace {

struct Timing {
    int framesPerSecond;
    int milliseconds;
};

Task<void> StampAfterDelay(FrameLoop& loop, int milliseconds, bool unscaled, int64_t& frame)
{
    co_await Delay(loop, milliseconds, unscaled);
    frame = loop.GetTime().FrameCount();
}

class DelayAndTimer : public ::testing::TestWithParam<Timing> { };

// A float frame step such as 1/50 s sums to a hair under a round time: both waits allow for
// it, so both end in the first frame whose exact time reaches the duration.
TEST_P(DelayAndTimer, EndInTheSameFrame)
{
    const auto [framesPerSecond, milliseconds] = GetParam();
    const float step = 1.0f / static_cast<float>(framesPerSecond);
    const int64_t startFrame = 2;
    // Rounds up to whole frames in integers: 1500 ms at 25 fps gives (37500 + 999) / 1000 = 38
    // frames, so frame 40 is expected.
    const int64_t expected = startFrame + (milliseconds * framesPerSecond + 999) / 1000;
    for (bool unscaled : {false, true}) {
        SCOPED_TRACE(unscaled ? "unscaled" : "scaled");
        FrameLoop loop;
        for (int64_t frame = 0; frame < startFrame; ++frame)
            loop.RunFrame(step);
        int64_t delayEnded = -1;
        int64_t timerFired = -1;
        auto task = StampAfterDelay(loop, milliseconds, unscaled, delayEnded);
        auto subscription = Timer(milliseconds / 1000.0, unscaled).Subscribe([&](int64_t) {
            timerFired = loop.GetTime().FrameCount();
        });
        // The -1 marks end the loop once both waits are over. The cap of four simulated seconds
        // outlasts the longest wait, 1.5 s, so a wait that never ends fails the checks below
        // instead of hanging.
        for (int frame = 0; frame < 4 * framesPerSecond && (delayEnded < 0 || timerFired < 0); ++frame)
            loop.RunFrame(step);
        EXPECT_EQ(delayEnded, expected);
        EXPECT_EQ(timerFired, expected);
    }
}

std::vector<Timing> AllTimings()
{
    std::vector<Timing> timings;
    for (int framesPerSecond : {25, 30, 50, 60, 100})
        for (int milliseconds : {10, 40, 100, 250, 1000, 1500})
            timings.push_back({framesPerSecond, milliseconds});
    return timings;
}

std::string TimingName(const ::testing::TestParamInfo<Timing>& info)
{
    // gtest needs unique names made of letters, digits and underscores, such as 1500msAt25fps.
    return std::to_string(info.param.milliseconds) + "msAt" + std::to_string(info.param.framesPerSecond) + "fps";
}

INSTANTIATE_TEST_SUITE_P(Rates, DelayAndTimer, ::testing::ValuesIn(AllTimings()), TimingName);

} // namespace
} // namespace engine
