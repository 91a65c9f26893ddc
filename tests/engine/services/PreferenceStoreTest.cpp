/*
 * Checks typed preferences on an in-memory store, and the handling of the store that is current
 * for the whole program. Set calls change the live values at once, while Save takes a separate
 * snapshot. Install swaps the current store and returns the one before it, which the tests put
 * back at the end so that others are not affected.
 */
#include "engine/services/MemoryPreferenceStore.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <thread>

namespace engine {
namespace {

TEST(PreferenceStoreTest, KeyHoldsOneTypedValueAndOtherTypesReadAsDefault)
{
    MemoryPreferenceStore store;
    store.SetInt("volume", 7);
    EXPECT_EQ(store.GetInt("volume"), 7);
    // Asking for another type gives the caller's default: the 7 is neither converted to text nor
    // to a float.
    EXPECT_EQ(store.GetString("volume", "none"), "none");
    EXPECT_EQ(store.GetFloat("volume", 0.5f), 0.5f);

    // A new type replaces the old value under the key; the two do not exist side by side.
    store.SetString("volume", "loud");
    EXPECT_EQ(store.GetInt("volume", -1), -1);
    EXPECT_EQ(store.GetString("volume"), "loud");

    EXPECT_EQ(store.GetInt("missing", 42), 42);
    store.SetInt("extreme", std::numeric_limits<int32_t>::min());
    EXPECT_EQ(store.GetInt("extreme"), std::numeric_limits<int32_t>::min());
}

TEST(PreferenceStoreTest, DeleteKeyAndDeleteAll)
{
    MemoryPreferenceStore store;
    store.SetString("a", "1");
    store.SetFloat("b", 2.0f);
    store.DeleteKey("a");
    // Deleting a key that does not exist is allowed and does nothing.
    store.DeleteKey("never-there");
    EXPECT_FALSE(store.HasKey("a"));
    EXPECT_TRUE(store.HasKey("b"));
    store.DeleteAll();
    EXPECT_TRUE(store.Values().empty());
}

TEST(PreferenceStoreTest, MemoryStoreRecordsWhatEachSaveHeld)
{
    MemoryPreferenceStore store;
    store.SetString("trackingId", "x");
    store.Save();
    // This change comes after Save, so the snapshot must still hold "x".
    store.SetString("trackingId", "y");
    EXPECT_EQ(store.SaveCount(), 1);
    EXPECT_EQ(std::get<std::string>(store.SavedValues().at("trackingId")), "x");
}

TEST(PreferenceStoreTest, CurrentNeedsAnInstalledStoreAndInstallReturnsThePrevious)
{
    // Installing null leaves no current store, and the one returned is kept to be restored on the
    // last line.
    auto previous = PreferenceStore::Install(nullptr);
    EXPECT_THROW(PreferenceStore::Current(), std::logic_error);
    auto store = std::make_shared<MemoryPreferenceStore>();
    EXPECT_EQ(PreferenceStore::Install(store), nullptr);
    EXPECT_EQ(PreferenceStore::Current(), store);
    EXPECT_EQ(PreferenceStore::Install(previous), store);
}

TEST(PreferenceStoreTest, AStoreInUseOutlivesItsReplacementOnAnotherThread)
{
    auto installed = std::make_shared<MemoryPreferenceStore>();
    installed->SetInt("volume", 7);
    auto previous = PreferenceStore::Install(installed);
    // The test gives up its own reference. After the other thread replaces the store, reader is
    // what keeps it alive; with installed still held, the last check would prove little.
    installed.reset();
    auto reader = PreferenceStore::Current();
    // Joining at once makes sure that the replacement is complete before reader is used.
    std::thread([&previous] { PreferenceStore::Install(previous); }).join();
    EXPECT_EQ(reader->GetInt("volume"), 7);
}

} // namespace
} // namespace engine
