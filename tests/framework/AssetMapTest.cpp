/*
 * Exercises AssetMap over two kinds of loader. The fixture tests run on a LoaderWorld whose memory
 * source holds two sprites and a text, and advance it by frames, so a load can be observed before
 * and after it finishes; load and reference counts show what the map took and gave back. The
 * scripted tests complete or fail loads by hand, which lets them place a result before or after a
 * cancel. The usual path is RequireAsset, LoadAllRequestsAsync, GetResult to surface a failure,
 * and then GetAsset.
 */
#include "LoaderWorld.h"
#include "ScriptedResourceLoader.h"

#include "framework/AssetMap.h"

#include "engine/assets/AudioClip.h"
#include "engine/assets/Sprite.h"
#include "engine/assets/TextAsset.h"

#include <gtest/gtest.h>

#include <memory>
#include <string_view>

namespace ostrel {
namespace {

using engine::AssetKind;
using engine::Sprite;
using engine::TextAsset;
using testing::LoaderWorld;
using testing::ScriptedResourceLoader;

std::shared_ptr<TextAsset> Text(std::string_view text)
{
    return std::make_shared<TextAsset>(text);
}

// Each test gets a fresh fixture, so load and reference counts start anew. "Images/missing" and
// "Images/never" are left out here because tests depend on their absence.
class AssetMapTest : public ::testing::Test {
protected:
    AssetMapTest()
    {
        world.memory->Add("Images/a", Sprite());
        world.memory->Add("Images/b", Sprite());
        world.memory->Add("Master/Scenario/1", TextAsset(std::string_view("story")));
    }

    // Counts are kept per path and kind, so a path that is not a sprite needs its kind passed in.
    int References(const std::string& path, AssetKind kind = AssetKind::Sprite) const
    {
        return world.assets.ReferenceCount(path, kind);
    }

    LoaderWorld world;
};

TEST_F(AssetMapTest, AnAddressIsLoadedOnceAndReadAsItsOwnClassOnly)
{
    AssetMap map(world.loader);
    map.RequireAsset<Sprite>("Images/a");
    map.RequireAsset<Sprite>("Images/a");
    map.RequireAsset<TextAsset>("Images/a"); // already loading as a sprite
    auto load = map.LoadAllRequestsAsync();
    world.RunUntilDone(load);
    load.GetResult();
    // Requiring an address that has already loaded must not start a second load either. The two
    // frames give such a load time to show up in the counts below.
    map.RequireAsset<Sprite>("Images/a");
    world.Frames(2);

    EXPECT_EQ(world.memory->LoadCount("Images/a"), 1);
    EXPECT_EQ(References("Images/a"), 1);
    auto sprite = map.GetAsset<Sprite>("Images/a");
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(map.GetAsset<Sprite>("Images/a"), sprite);
    EXPECT_EQ(map.GetAsset<TextAsset>("Images/a"), nullptr);
    // Starts non-null, so the null check below proves that a failed TryGetAsset overwrites its out
    // argument.
    std::shared_ptr<const TextAsset> text = Text("left alone");
    EXPECT_FALSE(map.TryGetAsset<TextAsset>("Images/a", text));
    EXPECT_EQ(text, nullptr);
    EXPECT_EQ(map.GetAsset<Sprite>("Images/never"), nullptr);
}

TEST_F(AssetMapTest, WaitingOnAnEmptyMapCompletesAtOnce)
{
    AssetMap map(world.loader);
    auto load = map.LoadAllRequestsAsync();
    // No frame is run before this check: with nothing requested, the task is already complete when
    // it is returned.
    EXPECT_TRUE(load.IsSucceeded());
}

TEST_F(AssetMapTest, QueuedRequestsWaitForLoadAll)
{
    // With false as the second argument, RequireAsset only queues. Three frames pass without a
    // load, and LoadAllRequestsAsync is what starts them.
    AssetMap map(world.loader, false);
    map.RequireAsset<Sprite>("Images/a");
    map.RequireAsset<TextAsset>("Master/Scenario/1");
    world.Frames(3);
    EXPECT_EQ(world.memory->LoadCount("Images/a"), 0);
    auto load = map.LoadAllRequestsAsync();
    EXPECT_EQ(world.RunUntilDone(load), 1);
    load.GetResult();
    EXPECT_NE(map.GetAsset<Sprite>("Images/a"), nullptr);
    EXPECT_EQ(map.GetAsset<TextAsset>("Master/Scenario/1")->Text(), "story");
}

TEST_F(AssetMapTest, AFailedLoadFailsEveryWaitUntilCancelled)
{
    AssetMap map(world.loader);
    map.RequireAsset<Sprite>("Images/missing");
    map.RequireAsset<Sprite>("Images/a");
    // The second attempt shows that GetResult does not use up the failure: a new wait on the same
    // map throws again.
    for (int attempt = 0; attempt < 2; ++attempt) {
        auto load = map.LoadAllRequestsAsync();
        world.RunUntilDone(load);
        EXPECT_THROW(load.GetResult(), engine::AssetLoadException) << "attempt " << attempt;
    }
    // Requiring the failed address again is treated as a repeat. Its record stays, so IsLoading is
    // still true after the failure, while the sprite that did load remains readable.
    map.RequireAsset<Sprite>("Images/missing");
    world.Frames(2);
    EXPECT_EQ(world.memory->LoadCount("Images/missing"), 0); // the catalog never had it
    EXPECT_TRUE(map.IsLoading("Images/missing"));
    EXPECT_NE(map.GetAsset<Sprite>("Images/a"), nullptr);

    // Cancel drops the failed record. Without it the next RequireAsset would be ignored as a
    // repeat, and the wait would go on failing although the asset now exists.
    map.Cancel();
    world.memory->Add("Images/missing", Sprite());
    map.RequireAsset<Sprite>("Images/missing");
    auto load = map.LoadAllRequestsAsync();
    world.RunUntilDone(load);
    load.GetResult();
    EXPECT_NE(map.GetAsset<Sprite>("Images/missing"), nullptr);
}

TEST_F(AssetMapTest, DisposeReleasesEachLoadedAssetOnceAndTheMapCanBeUsedAgain)
{
    auto map = std::make_unique<AssetMap>(world.loader);
    map->RequireAsset<Sprite>("Images/a");
    map->RequireAsset<Sprite>("Images/b");
    auto load = map->LoadAllRequestsAsync();
    world.RunUntilDone(load);
    load.GetResult();
    EXPECT_EQ(References("Images/a"), 1);

    map->Dispose();
    EXPECT_EQ(References("Images/a"), 0);
    EXPECT_EQ(References("Images/b"), 0);
    EXPECT_EQ(map->GetAsset<Sprite>("Images/a"), nullptr);
    // The second Dispose finds nothing left to release. The map is then empty but usable, so the
    // next RequireAsset loads "Images/a" afresh and takes a new reference.
    map->Dispose();
    EXPECT_EQ(References("Images/a"), 0);

    map->RequireAsset<Sprite>("Images/a");
    auto again = map->LoadAllRequestsAsync();
    world.RunUntilDone(again);
    EXPECT_EQ(References("Images/a"), 1);
    map.reset(); // destroying the map disposes it
    EXPECT_EQ(References("Images/a"), 0);
}

TEST_F(AssetMapTest, ADisposedMapEndsTheWaitCancelledAndKeepsNothing)
{
    auto map = std::make_unique<AssetMap>(world.loader);
    map->RequireAsset<Sprite>("Images/a");
    auto load = map->LoadAllRequestsAsync();
    // No frame has run since the request, so the map goes away while the wait is pending. The task
    // outlives it and has to end by itself, with no reference left behind.
    map.reset();
    world.RunUntilDone(load);
    EXPECT_TRUE(load.IsCanceled());
    EXPECT_EQ(References("Images/a"), 0);
}

// A caller resumed by the wait destroys the map, as a closing screen would.
engine::Task<void> LoadThenClose(std::unique_ptr<AssetMap>& map, bool& sawAsset)
{
    // The pointer is taken by reference so that the coroutine can reset the caller's own map. Both
    // arguments must outlive the task, which is why the test declares them before it.
    co_await map->LoadAllRequestsAsync();
    sawAsset = map->GetAsset<Sprite>("Images/a") != nullptr;
    // This runs inside the resumption of the map's own wait, so the map must not use its members
    // once its waiters have been resumed.
    map.reset();
}

TEST_F(AssetMapTest, AWaiterMayDestroyTheMapWhenItResumes)
{
    auto map = std::make_unique<AssetMap>(world.loader);
    map->RequireAsset<Sprite>("Images/a");
    map->RequireAsset<Sprite>("Images/b");
    bool sawAsset = false;
    auto task = LoadThenClose(map, sawAsset);
    world.RunUntilDone(task);
    task.GetResult();
    EXPECT_TRUE(sawAsset);
    EXPECT_EQ(map, nullptr);
    EXPECT_EQ(References("Images/a"), 0);
    EXPECT_EQ(References("Images/b"), 0);
}

TEST(AssetMapScriptedTest, ALoadThatFailsAtOnceIsStillRecorded)
{
    auto loader = std::make_shared<ScriptedResourceLoader>();
    // The load for this address fails without a later step from the test. The map still has to
    // keep a record of it, or the wait below would succeed as if nothing had been requested.
    loader->failAtOnce.insert("Bgm/missing");
    AssetMap map(loader);
    map.RequireAsset<engine::AudioClip>("Bgm/missing");
    EXPECT_TRUE(map.IsLoading("Bgm/missing"));
    auto load = map.LoadAllRequestsAsync();
    ASSERT_TRUE(load.IsCompleted());
    EXPECT_THROW(load.GetResult(), std::runtime_error);
    map.RequireAsset<engine::AudioClip>("Bgm/missing");
    // The second RequireAsset found the failed record and did not ask the loader again, so the
    // count stays at 1.
    EXPECT_EQ(loader->loadCounts["Bgm/missing"], 1);
}

TEST(AssetMapScriptedTest, AnAssetArrivingAfterCancellationIsReleased)
{
    auto loader = std::make_shared<ScriptedResourceLoader>();
    AssetMap map(loader);
    map.RequireAsset<TextAsset>("late");
    auto load = map.LoadAllRequestsAsync();
    // The cancel comes before the asset is delivered. The map can no longer use the asset but is
    // still answerable for its reference, so it releases it on arrival, and the later Dispose must
    // not release it a second time.
    map.Cancel();
    auto asset = Text("late");
    loader->Complete("late", asset);
    EXPECT_TRUE(load.IsCanceled());
    EXPECT_EQ(loader->ReleaseCount(asset), 1);
    EXPECT_EQ(map.GetAsset<TextAsset>("late"), nullptr);
    map.Dispose();
    EXPECT_EQ(loader->ReleaseCount(asset), 1);
}

TEST(AssetMapScriptedTest, LoadAllWaitsForEveryLoadAndFailsWithTheFailedOne)
{
    auto loader = std::make_shared<ScriptedResourceLoader>();
    AssetMap map(loader);
    map.RequireAsset<TextAsset>("a");
    map.RequireAsset<TextAsset>("b");
    auto load = map.LoadAllRequestsAsync();
    // The failure comes first on purpose: the wait must stay open until "b" has finished too, and
    // only then throw. The asset that did load can still be read afterwards.
    loader->Fail("a");
    EXPECT_FALSE(load.IsCompleted());
    auto b = Text("b");
    loader->Complete("b", b);
    ASSERT_TRUE(load.IsCompleted());
    EXPECT_THROW(load.GetResult(), std::runtime_error);
    EXPECT_EQ(map.GetAsset<TextAsset>("b"), b);
}

} // namespace
} // namespace ostrel
