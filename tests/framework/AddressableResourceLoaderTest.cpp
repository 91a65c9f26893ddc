/*
 * Checks that loading by address takes one reference, and that a released, cancelled or failed
 * load leaves none behind. Tests put assets into the world's memory store, start a load, run the
 * world until the task has ended and then read the reference count, which is kept per address and
 * asset kind.
 */
#include "LoaderWorld.h"

#include "engine/assets/Sprite.h"
#include "engine/assets/TextAsset.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string_view>

namespace ostrel {
namespace {

using engine::AssetKind;
using engine::TextAsset;
using testing::LoaderWorld;

TEST(AddressableResourceLoader, LoadTakesOneReferenceThatReleaseGivesBack)
{
    LoaderWorld world;
    auto stored = world.memory->Add("Master/Scenario/1", TextAsset(std::string_view("bytes")));
    auto load = world.loader->LoadAsync<TextAsset>("Master/Scenario/1");
    EXPECT_EQ(world.RunUntilDone(load), 1);
    auto asset = load.GetResult();
    // The loader hands out the stored asset itself, not a copy; Release finds its address from
    // that pointer.
    EXPECT_EQ(asset, stored);
    EXPECT_EQ(world.assets.ReferenceCount("Master/Scenario/1", AssetKind::Text), 1);
    world.loader->Release(asset);
    EXPECT_EQ(world.assets.ReferenceCount("Master/Scenario/1", AssetKind::Text), 0);
}

TEST(AddressableResourceLoader, CancelledLoadEndsCancelledAndHoldsNothing)
{
    LoaderWorld world;
    world.memory->Add("Bgm/theme", TextAsset(std::string_view("pcm")));
    engine::CancellationTokenSource cancellation;
    auto load = world.loader->LoadAsync<TextAsset>("Bgm/theme", cancellation.Token());
    cancellation.Cancel();
    // Cancelled before the world has run at all, yet the task is still run to its end before it is
    // checked.
    world.RunUntilDone(load);
    EXPECT_TRUE(load.IsCanceled());
    EXPECT_EQ(world.assets.ReferenceCount("Bgm/theme", AssetKind::Text), 0);
}

TEST(AddressableResourceLoader, LoadAllReturnsEveryAddress)
{
    LoaderWorld world;
    world.memory->Add("a", TextAsset(std::string_view("A")));
    world.memory->Add("b", TextAsset(std::string_view("B")));
    // Asked for in another order than stored; results are looked up by address, so the order does
    // not matter.
    auto load = world.loader->LoadAllAsync<TextAsset>({"b", "a"});
    world.RunUntilDone(load);
    auto assets = load.GetResult();
    ASSERT_EQ(assets.size(), 2u);
    EXPECT_EQ(assets.at("a")->Text(), "A");
    EXPECT_EQ(assets.at("b")->Text(), "B");
}

TEST(AddressableResourceLoader, LoadAllRefusesARepeatedAddressBeforeLoading)
{
    LoaderWorld world;
    world.memory->Add("a", TextAsset(std::string_view("A")));
    auto load = world.loader->LoadAllAsync<TextAsset>({"a", "b", "a"});
    // Already failed on return, without running the world; the exception waits in the task until
    // GetResult. The address b is not stored either, but the repeat is what gets reported.
    ASSERT_TRUE(load.IsFaulted());
    EXPECT_THROW(load.GetResult(), std::invalid_argument);
    EXPECT_EQ(world.memory->LoadCount("a"), 0);
}

TEST(AddressableResourceLoader, LoadAllThatFailsGivesBackWhatTheOthersLoaded)
{
    LoaderWorld world;
    world.memory->Add("a", TextAsset(std::string_view("A")));
    world.memory->Add("c", TextAsset(std::string_view("C")));
    // The missing address sits between two good ones, so loads on both sides of the failure have
    // to be given back.
    auto load = world.loader->LoadAllAsync<TextAsset>({"a", "missing", "c"});
    world.RunUntilDone(load);
    EXPECT_THROW(load.GetResult(), engine::AssetLoadException);
    EXPECT_EQ(world.assets.ReferenceCount("a", AssetKind::Text), 0);
    EXPECT_EQ(world.assets.ReferenceCount("c", AssetKind::Text), 0);
}

} // namespace
} // namespace ostrel
