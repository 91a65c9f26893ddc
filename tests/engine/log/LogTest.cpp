/*
 * Checks the process-wide Log: its starting level, filtering, captures, standard error output and
 * use from several threads. A LogCapture sets the level and collects lines for its scope, then
 * gives back what was there before. The level is shared by all tests, so each one that changes it
 * restores it, through a capture or SetLevel.
 */
#include "engine/log/LogCapture.h"

#include <gtest/gtest.h>

#include <thread>

namespace engine {
namespace {

// Depends on no earlier test in the process having left another level behind.
TEST(LogTest, StartsSilentInAReleaseBuildAndAtWarningOtherwise)
{
#ifdef NDEBUG
    EXPECT_EQ(Log::Level(), LogLevel::Off);
#else
    EXPECT_EQ(Log::Level(), LogLevel::Warning);
#endif
}

TEST(LogTest, KeepsTheLinesAtOrAboveTheLevel)
{
    const std::vector<LogLine> all = {{LogLevel::Debug, "debug line"}, {LogLevel::Info, "info line"},
        {LogLevel::Warning, "warning line"}, {LogLevel::Error, "error line"}};
    // Relies on the levels being ordered from Debug up to Off. A Warning threshold keeps two of
    // the four lines, and Off keeps none.
    for (LogLevel threshold : {LogLevel::Debug, LogLevel::Info, LogLevel::Warning, LogLevel::Error, LogLevel::Off}) {
        LogCapture capture(threshold);
        std::vector<LogLine> expected;
        for (const LogLine& line : all) {
            EXPECT_EQ(Log::Enabled(line.level), line.level >= threshold);
            Log::Write(line.level, line.message);
            if (line.level >= threshold)
                expected.push_back(line);
        }
        // Off is a threshold and not a level for lines, so this is dropped even when the threshold
        // is Off and a plain comparison would let it pass.
        Log::Write(LogLevel::Off, "never a line");
        EXPECT_EQ(capture.Lines(), expected) << static_cast<int>(threshold);
        EXPECT_EQ(Log::Level(), threshold);
    }
}

TEST(LogTest, CapturesNestAndGiveBackTheLevelAndTheOuterCapture)
{
    const LogLevel before = Log::Level();
    {
        LogCapture outer(LogLevel::Info);
        Log::Info("to the outer");
        {
            LogCapture inner(LogLevel::Error);
            Log::Warning("below the inner level");
            Log::Error("to the inner");
            EXPECT_EQ(inner.Messages(), (std::vector<std::string> {"to the inner"}));
        }
        EXPECT_EQ(Log::Level(), LogLevel::Info);
        Log::Info("to the outer again");
        EXPECT_EQ(outer.Messages(), (std::vector<std::string> {"to the outer", "to the outer again"}));
    }
    EXPECT_EQ(Log::Level(), before);
}

TEST(LogTest, WithoutACaptureLinesGoToStandardErrorWithTheirLevel)
{
    const LogLevel before = Log::Level();
    Log::SetLevel(LogLevel::Info);
    testing::internal::CaptureStderr();
    Log::Info("one");
    // Braces and %s must come out unchanged, which fails if a message is ever used as a format
    // string.
    Log::Error("two: with {braces} and %s kept");
    Log::Debug("below the level");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "info: one\nerror: two: with {braces} and %s kept\n");
    Log::SetLevel(before);
}

TEST(LogTest, LinesFromManyThreadsAllArrive)
{
    LogCapture capture;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([] {
            for (int i = 0; i < 250; ++i)
                Log::Info("line");
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    // Four threads with 250 lines each make 1000; the joins above ensure that all writes have
    // finished.
    EXPECT_EQ(capture.Lines().size(), 1000u);
}

} // namespace
} // namespace engine
