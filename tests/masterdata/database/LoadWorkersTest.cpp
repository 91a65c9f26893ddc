/*
 * Checks that Run finishes queued jobs, including those added by running jobs, and rethrows a
 * job's exception to its caller. Jobs are queued with Add, then Run is called and the effects are
 * inspected.
 */
#include "masterdata/database/LoadWorkers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <vector>

namespace ostrel {
namespace {

TEST(LoadWorkersTest, JobsAddedByJobsRunBeforeRunReturns)
{
    for (unsigned threads : {1u, 3u}) {
        LoadWorkers workers(threads);
        std::atomic<int> ran = 0;
        for (int i = 0; i < 8; ++i) {
            workers.Add([&] {
                for (int j = 0; j < 10; ++j) {
                    workers.Add([&] { ++ran; });
                }
                ++ran;
            });
        }
        workers.Run();
        // Eight outer jobs count one each and add ten more: 8 + 80 = 88. The counter is atomic
        // because three threads may raise it.
        EXPECT_EQ(ran, 88) << threads;
    }
}

TEST(LoadWorkersTest, OneThreadRunsInOrderAndTheFirstFailureEndsTheRun)
{
    LoadWorkers workers(1);
    std::vector<std::string> ran;
    workers.Add([&] { ran.push_back("a"); });
    workers.Add([&] {
        ran.push_back("b");
        throw std::runtime_error("b failed");
    });
    workers.Add([&] { ran.push_back("c"); });
    try {
        workers.Run();
        // Without this, a Run that swallowed the exception would go unnoticed.
        ADD_FAILURE() << "no failure";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "b failed");
    }
    // "c" was queued before Run but must not start after "b" throws.
    EXPECT_EQ(ran, (std::vector<std::string> {"a", "b"}));
}

TEST(LoadWorkersTest, AFailureOnAnyThreadReachesTheCaller)
{
    LoadWorkers workers(4);
    for (int i = 0; i < 100; ++i) {
        workers.Add([&workers, i] {
            workers.Add([i] {
                // Thrown from a nested job, so the failure arises in work added during the run.
                if (i == 70) {
                    throw std::runtime_error("seventy");
                }
            });
        });
    }
    try {
        workers.Run();
        ADD_FAILURE() << "no failure";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "seventy");
    }
}

} // namespace
} // namespace ostrel
