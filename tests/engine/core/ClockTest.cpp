/*
 * Replaces the installed clock from a second thread and checks that a reader which fetched it
 * earlier can still use it.
 */
#include "engine/core/Clock.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>

namespace engine {
namespace {

TEST(ClockTest, AClockInUseOutlivesItsReplacementOnAnotherThread)
{
    auto installed = std::make_shared<VirtualClock>();
    installed->Advance(5.0);
    auto previous = Clock::Install(installed);
    // Otherwise the test's own reference would keep the clock alive and the check would prove
    // nothing.
    installed.reset();
    auto reader = Clock::Current();
    std::thread([&previous] { Clock::Install(previous); }).join();
    EXPECT_EQ(reader->MonotonicSeconds(), 5.0);
}

} // namespace
} // namespace engine
