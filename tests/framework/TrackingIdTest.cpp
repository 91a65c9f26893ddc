/*
 * Checks that the tracking id is created on first use, saved in the preference store and read back
 * from then on, and that the logger passes its messages to the engine log at the right level. Both
 * run against in-memory doubles, without a frame loop.
 */
#include "framework/TrackingId.h"
#include "framework/TamberLogger.h"

#include "engine/log/LogCapture.h"
#include "engine/services/MemoryPreferenceStore.h"

#include <gtest/gtest.h>

#include <regex>
#include <stdexcept>
#include <string>

namespace ostrel {
namespace {

TEST(TrackingIdTest, MadeOnceStoredAndSavedThenReadBack)
{
    engine::MemoryPreferenceStore store;
    std::string first = TrackingId::Get(store);
    EXPECT_TRUE(std::regex_match(first, std::regex("[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}")));
    EXPECT_EQ(store.SaveCount(), 1);
    // SavedValues holds what was written out, so this shows that the id was set before the save
    // and not after it.
    EXPECT_EQ(std::get<std::string>(store.SavedValues().at("trackingId")), first);

    EXPECT_EQ(TrackingId::Get(store), first);
    EXPECT_EQ(store.SaveCount(), 1);

    store.DeleteAll();
    std::string second = TrackingId::Get(store);
    EXPECT_NE(second, first);
    EXPECT_EQ(second.size(), 36u);
}

TEST(TrackingIdTest, AValueOfAnotherTypeIsReplaced)
{
    engine::MemoryPreferenceStore store;
    // A number under the same key is not usable as an id, so it counts as missing: a new id is
    // made and saved once.
    store.SetInt("trackingId", 7);
    EXPECT_EQ(TrackingId::Get(store).size(), 36u);
    EXPECT_EQ(store.SaveCount(), 1);
}

TEST(TamberLoggerTest, WritesToTheEngineLogAtItsLevels)
{
    engine::LogCapture capture;
    TamberLogger::Log("MasterManager : LoadDataVersion=1_0");
    TamberLogger::LogError("Unhandled Exception: boom");
    TamberLogger::LogError(std::runtime_error("caught"));
    // An int has no what() to read, so a fixed text is logged in its place.
    TamberLogger::LogError(std::make_exception_ptr(42));
    EXPECT_EQ(capture.Lines(),
        (std::vector<engine::LogLine> {{engine::LogLevel::Info, "MasterManager : LoadDataVersion=1_0"},
            {engine::LogLevel::Error, "Unhandled Exception: boom"}, {engine::LogLevel::Error, "caught"},
            {engine::LogLevel::Error, "an exception of a non-standard type"}}));
}

} // namespace
} // namespace ostrel
