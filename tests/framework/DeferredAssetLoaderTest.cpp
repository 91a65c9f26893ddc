/*
 * Checks a slot that holds one asset at a time. RequireAsset names the wanted address,
 * LoadRequiredAssetAsync waits for it, and three events announce a loaded asset, an unloaded one
 * and an error. The fixture's tests use an in-memory catalog, whose load and reference counts show
 * what was started and what is still held. The last two use a scripted loader, where the test
 * itself decides when a load ends and with what.
 */
#include "LoaderWorld.h"
#include "ScriptedResourceLoader.h"

#include "framework/DeferredAssetLoader.h"

#include "engine/assets/TextAsset.h"
#include "engine/rx/CompositeDisposable.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace ostrel {
namespace {

using engine::AssetKind;
using engine::TextAsset;
using testing::LoaderWorld;
using testing::ScriptedResourceLoader;
using Slot = DeferredAssetLoader<TextAsset>;

// What the slot announced, in order, with the loads the catalog had started at that moment.
struct EventTrace {
    // The handlers capture this, so a trace must stay where it was built. Without a memory
    // provider the events are recorded without load counts.
    explicit EventTrace(Slot& slot, const engine::MemoryAssetProvider* memory = nullptr)
    {
        subscriptions.Add(
            slot.AssetLoadedEvent().Subscribe([this, memory](const std::shared_ptr<const TextAsset>& asset) {
                events.push_back("loaded " + std::string(asset->Text()) + Loads(memory));
            }));
        subscriptions.Add(
            slot.AssetUnloadedEvent().Subscribe([this, memory] { events.push_back("unloaded" + Loads(memory)); }));
        subscriptions.Add(slot.AssetErrorEvent().Subscribe([this] { events.push_back("error"); }));
    }
    static std::string Loads(const engine::MemoryAssetProvider* memory)
    {
        if (!memory)
            return "";
        // For example " (1,0)" means that one load of A and none of B had started when the event
        // was announced.
        return " (" + std::to_string(memory->LoadCount("A")) + "," + std::to_string(memory->LoadCount("B")) + ")";
    }
    std::vector<std::string> events;
    // Declared after the events, so it is destroyed before the vector its handlers write to.
    engine::CompositeDisposable subscriptions;
};

class DeferredAssetLoaderTest : public ::testing::Test {
protected:
    DeferredAssetLoaderTest()
    {
        world.memory->Add("A", TextAsset(std::string_view("a")));
        world.memory->Add("B", TextAsset(std::string_view("b")));
    }

    // Runs frames until the load has ended, then hands out its result. A failed load throws from
    // GetResult, and a slot without an address gives null.
    std::shared_ptr<const TextAsset> Wait(Slot& slot)
    {
        auto load = slot.LoadRequiredAssetAsync();
        world.RunUntilDone(load);
        return load.GetResult();
    }
    int References(const std::string& path) const { return world.assets.ReferenceCount(path, AssetKind::Text); }

    LoaderWorld world;
};

TEST_F(DeferredAssetLoaderTest, TheSameAddressTwiceLoadsOnce)
{
    Slot slot(world.loader);
    slot.RequireAsset("A");
    slot.RequireAsset("A");
    EXPECT_EQ(Wait(slot)->Text(), "a");
    slot.RequireAsset("A");
    // Two more frames would let a wrongly started second load show up in the count. Three requests
    // make one load and one reference.
    world.Frames(2);
    EXPECT_EQ(world.memory->LoadCount("A"), 1);
    EXPECT_EQ(References("A"), 1);
}

TEST_F(DeferredAssetLoaderTest, ANewAddressCancelsTheLoadInFlight)
{
    Slot slot(world.loader);
    EventTrace trace(slot);
    slot.RequireAsset("A");
    auto first = slot.LoadRequiredAssetAsync();
    // The wait begun for A ends as cancelled; it does not carry on and deliver B. The cancelled
    // load leaves neither an event nor a reference behind.
    slot.RequireAsset("B");
    EXPECT_EQ(Wait(slot)->Text(), "b");
    ASSERT_TRUE(first.IsCompleted());
    EXPECT_TRUE(first.IsCanceled());
    EXPECT_EQ(trace.events, (std::vector<std::string> {"loaded b"}));
    EXPECT_EQ(References("A"), 0);
    EXPECT_EQ(References("B"), 1);
}

TEST_F(DeferredAssetLoaderTest, UnloadFirstAnnouncesTheOldAssetBeforeTheNewLoadStarts)
{
    Slot slot(world.loader);
    slot.RequireAsset("A");
    Wait(slot);
    // Subscribed after A has arrived, so the trace begins with the change to B.
    EventTrace trace(slot, world.memory.get());
    slot.RequireAsset("B");
    // By default the old asset goes within the RequireAsset call itself, before any frame runs.
    // The trace shows the order: at "unloaded" the counts are 1 and 0, at "loaded b" they are 1
    // and 1.
    EXPECT_EQ(slot.Asset(), nullptr);
    EXPECT_EQ(References("A"), 0);
    EXPECT_EQ(Wait(slot)->Text(), "b");
    EXPECT_EQ(trace.events, (std::vector<std::string> {"unloaded (1,0)", "loaded b (1,1)"}));
}

TEST_F(DeferredAssetLoaderTest, WithoutUnloadFirstTheOldAssetStaysUntilTheNewArrives)
{
    Slot slot(world.loader);
    slot.RequireAsset("A", false);
    Wait(slot);
    EventTrace trace(slot);
    // With false the old asset stays usable while B loads and is released when B arrives. That
    // exchange announces only "loaded b", so a subscriber gets no "unloaded" for A.
    slot.RequireAsset("B", false);
    EXPECT_EQ(slot.Asset()->Text(), "a");
    EXPECT_EQ(Wait(slot)->Text(), "b");
    EXPECT_EQ(References("A"), 0);
    EXPECT_EQ(trace.events, (std::vector<std::string> {"loaded b"}));
}

TEST_F(DeferredAssetLoaderTest, ClearAnnouncesAndReleasesOnce)
{
    Slot slot(world.loader);
    slot.RequireAsset("A");
    Wait(slot);
    EventTrace trace(slot);
    slot.Clear();
    // The second call finds an empty slot and must neither announce nor release again.
    slot.Clear();
    EXPECT_EQ(trace.events, (std::vector<std::string> {"unloaded"}));
    EXPECT_EQ(References("A"), 0);
    EXPECT_EQ(slot.Path(), std::nullopt);
    EXPECT_EQ(Wait(slot), nullptr);
}

TEST_F(DeferredAssetLoaderTest, AFailedLoadForgetsItsAddressSoItCanBeAskedAgain)
{
    Slot slot(world.loader);
    EventTrace trace(slot);
    slot.RequireAsset("Later");
    auto failed = slot.LoadRequiredAssetAsync();
    world.RunUntilDone(failed);
    EXPECT_THROW(failed.GetResult(), engine::AssetLoadException);
    // Asking for an address the slot already has starts no load, so a failed address has to be
    // forgotten or the retry below would do nothing. The failure reaches the waiting caller as an
    // exception and raises no error event.
    EXPECT_EQ(slot.Path(), std::nullopt);
    EXPECT_TRUE(trace.events.empty());

    world.memory->Add("Later", TextAsset(std::string_view("later")));
    slot.RequireAsset("Later");
    EXPECT_EQ(Wait(slot)->Text(), "later");
}

TEST_F(DeferredAssetLoaderTest, DisposeCancelsTheLoadAndReleasesTheAsset)
{
    auto slot = std::make_unique<Slot>(world.loader);
    slot->RequireAsset("A");
    Wait(*slot);
    // Keeping A while B loads gives the destructor both things to clean up: an asset held and a
    // load in flight.
    slot->RequireAsset("B", false);
    auto pending = slot->LoadRequiredAssetAsync();
    // The waiting task outlives the slot and must end as cancelled rather than touch it.
    slot.reset();
    world.RunUntilDone(pending);
    EXPECT_TRUE(pending.IsCanceled());
    EXPECT_EQ(References("A"), 0);
    EXPECT_EQ(References("B"), 0);
}

TEST_F(DeferredAssetLoaderTest, SubscribersMayEndTheSlotWhileItAnnounces)
{
    auto slot = std::make_unique<Slot>(world.loader);
    slot->RequireAsset("A");
    Wait(*slot);
    slot->AssetUnloadedEvent().Subscribe([&] { slot.reset(); });
    // The handler destroys the slot in the middle of this call. After announcing, RequireAsset has
    // to notice that and start no load of B.
    slot->RequireAsset("B");
    EXPECT_EQ(slot, nullptr);
    world.Frames(2);
    EXPECT_EQ(world.memory->LoadCount("B"), 0);
    EXPECT_EQ(References("A"), 0);

    slot = std::make_unique<Slot>(world.loader);
    slot->AssetLoadedEvent().Subscribe([&](const auto&) { slot.reset(); });
    slot->RequireAsset("B");
    auto load = slot->LoadRequiredAssetAsync();
    world.RunUntilDone(load);
    // The same from the loaded event: the waiting task still ends, with null, and the asset that
    // had just arrived is released.
    EXPECT_EQ(load.GetResult(), nullptr);
    EXPECT_EQ(References("B"), 0);
}

TEST(DeferredAssetLoaderScriptedTest, AnAssetArrivingAfterCancellationIsReleased)
{
    auto loader = std::make_shared<ScriptedResourceLoader>();
    Slot slot(loader);
    EventTrace trace(slot);
    slot.RequireAsset("A");
    slot.RequireAsset("B");
    auto late = std::make_shared<TextAsset>(std::string_view("a"));
    // The request for A was replaced by B, yet the loader still delivers A. The slot must give it
    // back exactly once, without storing or announcing it.
    loader->Complete("A", late);
    EXPECT_EQ(loader->ReleaseCount(late), 1);
    EXPECT_EQ(slot.Asset(), nullptr);
    EXPECT_TRUE(trace.events.empty());
    loader->pending.clear(); // B never ends: its waiting load holds the loader
}

TEST(DeferredAssetLoaderScriptedTest, ALoadThatYieldsNoAssetAnnouncesAnError)
{
    auto loader = std::make_shared<ScriptedResourceLoader>();
    Slot slot(loader);
    EventTrace trace(slot);
    slot.RequireAsset("A");
    auto load = slot.LoadRequiredAssetAsync();
    // A load that ends with null is not an exception: the waiting task yields null and the error
    // event is raised once, all inside this call, as no frames run here.
    loader->Complete("A", nullptr);
    ASSERT_TRUE(load.IsCompleted());
    EXPECT_EQ(load.GetResult(), nullptr);
    EXPECT_EQ(trace.events, (std::vector<std::string> {"error"}));
}

} // namespace
} // namespace ostrel
