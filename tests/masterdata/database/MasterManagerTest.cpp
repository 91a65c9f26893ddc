/*
 * Checks loading master data through the asset system, from the versioned address to the database
 * the manager hands out. Tests put bytes into a memory provider with AddMasterData, start
 * LoadAsync, run frames through Finish and then look at Database(). A successful load swaps in a
 * new database and a failed one keeps the old, and the asset reference is released in both cases.
 * The last tests cover the shared instance, its scoped replacement and the paths built from a
 * version.
 */
#include "SampleMaster.h"

#include "masterdata/MasterManager.h"

#include "framework/AddressableResourceLoader.h"

#include "engine/assets/AssetSystem.h"
#include "engine/assets/MemoryAssetProvider.h"
#include "engine/assets/TextAsset.h"
#include "engine/core/FrameLoop.h"
#include "engine/log/LogCapture.h"
#include "engine/serial/Serializer.h"

#include <gtest/gtest.h>

namespace ostrel {
namespace {

// The address LoadAsync("1_0") is expected to ask for; the part after the slash is what
// GetLocalMasterDataFileName gives for that version.
constexpr const char* Address = "Master/MasterData_1_0";

class MasterManagerTest : public ::testing::Test {
protected:
    // The body runs after all members are constructed, so memory exists here although it is
    // declared after assets.
    MasterManagerTest() : assets(loop.Service<engine::AssetSystem>()) { assets.AddProvider(memory); }

    // Runs frames until the load ends; true when it completed, false when it faulted.
    bool Finish(engine::Task<bool>& task)
    {
        for (int i = 0; i < 20 && !task.IsCompleted(); ++i) {
            loop.RunFrame(1.0f / 60.0f);
        }
        EXPECT_TRUE(task.IsCompleted());
        // A faulted task counts as completed too, so the fault has to be told apart here.
        // GetResult then rethrows the failure.
        if (task.IsFaulted()) {
            EXPECT_THROW(task.GetResult(), std::exception);
            return false;
        }
        EXPECT_TRUE(task.GetResult());
        return true;
    }

    // Replaces the file; the asset system caches a released asset until unused ones go.
    void AddMasterData(std::vector<uint8_t> bytes)
    {
        // Unloading is a task of its own and needs frames, so it must complete before the new
        // bytes go in; otherwise the next load could be served the old asset.
        engine::Task<void> unload = assets.UnloadUnusedAssetsAsync();
        for (int i = 0; i < 5 && !unload.IsCompleted(); ++i) {
            loop.RunFrame(1.0f / 60.0f);
        }
        ASSERT_TRUE(unload.IsCompleted());
        memory->Add(Address, engine::TextAsset(std::move(bytes)));
    }

    // The order matters: assets refers to a service of loop, and manager's loader refers to
    // assets. Destruction runs in reverse, so the manager goes before the loop it depends on.
    engine::FrameLoop loop;
    engine::AssetSystem& assets;
    std::shared_ptr<engine::MemoryAssetProvider> memory = std::make_shared<engine::MemoryAssetProvider>();
    MasterManager manager {std::make_shared<AddressableResourceLoader>(assets)};
    engine::LogCapture log;
    testing::SampleRows sample;
};

TEST_F(MasterManagerTest, LoadsTheVersionedAddressAndReleasesTheAsset)
{
    AddMasterData(sample.Builder().Build());
    EXPECT_EQ(manager.Database(), nullptr);
    engine::Task<bool> load = manager.LoadAsync("1_0");
    // Starting the load publishes nothing; the database appears only once frames have run.
    EXPECT_EQ(manager.Database(), nullptr);
    ASSERT_TRUE(Finish(load));
    ASSERT_NE(manager.Database(), nullptr);
    EXPECT_EQ(manager.Database()->MasterStoryTable().FindById(2).Title(), "Two");
    EXPECT_EQ(memory->LoadCount(Address), 1);
    // The count is back at zero while the database is still in use, so the load keeps no hold on
    // the asset.
    EXPECT_EQ(assets.ReferenceCount(Address, engine::AssetKind::Text), 0);
    // The whole list is compared, so an extra log line would fail as well.
    EXPECT_EQ(log.Lines(),
        (std::vector<engine::LogLine> {{engine::LogLevel::Info, "MasterManager : LoadDataVersion=1_0"},
            {engine::LogLevel::Info, "MasterDataをローカルから取得します: MasterData_1_0"}}));
    // Loading "1_0" does not set the manager's own data version.
    EXPECT_FALSE(manager.DataVersion().has_value());
}

TEST_F(MasterManagerTest, ProgressLinesStayBelowTheDefaultLevel)
{
    AddMasterData(sample.Builder().Build());
    // A second capture that takes Warning and above; the two Info lines of a load must not reach
    // it.
    engine::LogCapture atDefaultLevel(engine::LogLevel::Warning);
    engine::Task<bool> load = manager.LoadAsync("1_0");
    ASSERT_TRUE(Finish(load));
    EXPECT_TRUE(atDefaultLevel.Lines().empty());
}

TEST_F(MasterManagerTest, FailedLoadsKeepThePreviousDatabase)
{
    // Nothing has been added at the address yet, so this load faults with no earlier database to
    // keep.
    engine::Task<bool> missing = manager.LoadAsync("1_0");
    EXPECT_FALSE(Finish(missing));
    EXPECT_EQ(manager.Database(), nullptr);

    AddMasterData(sample.Builder().Build());
    engine::Task<bool> good = manager.LoadAsync("1_0");
    ASSERT_TRUE(Finish(good));
    std::shared_ptr<const MemoryDatabase> first = manager.Database();

    AddMasterData({0x81, 0xa5, 's', 't', 'o', 'r', 'y', 0x92, 0x00, 0x7f});
    engine::Task<bool> malformed = manager.LoadAsync("1_0");
    EXPECT_FALSE(Finish(malformed));
    // Pointer equality: the very same database stays in place, not a rebuilt one.
    EXPECT_EQ(manager.Database(), first);
    EXPECT_EQ(assets.ReferenceCount(Address, engine::AssetKind::Text), 0);
}

TEST_F(MasterManagerTest, ReloadReplacesTheDatabaseWhileHoldersKeepTheOld)
{
    AddMasterData(sample.Builder().Build());
    engine::Task<bool> first = manager.LoadAsync("1_0");
    ASSERT_TRUE(Finish(first));
    std::shared_ptr<const MemoryDatabase> held = manager.Database();
    // A reference into a row of the old database; it stays valid only because held keeps that
    // database alive.
    const MasterBgm& bgm = held->MasterBgmTable().FindById(3);

    // Something has been serialized in between: the configuration must not change.
    engine::serial::Serializer::Serialize(int32_t {5});
    // This input loads successfully and leaves the tables empty, which makes the new database easy
    // to tell from the old.
    AddMasterData(std::vector<uint8_t> {0x80});
    engine::Task<bool> second = manager.LoadAsync("1_0");
    ASSERT_TRUE(Finish(second));
    EXPECT_NE(manager.Database(), held);
    EXPECT_EQ(manager.Database()->MasterBgmTable().Count(), 0u);
    EXPECT_EQ(bgm.AssetCode(), "bgm_sad");
    EXPECT_FALSE(engine::serial::Serializer::DefaultOptions().lz4);
}

TEST_F(MasterManagerTest, ALoadWithoutAResourceLoaderFails)
{
    AddMasterData(sample.Builder().Build());
    MasterManager unconnected;
    engine::Task<bool> load = unconnected.LoadAsync("1_0");
    // No frame has run: the missing loader faults the task at once.
    ASSERT_TRUE(load.IsFaulted());
    EXPECT_THROW(load.GetResult(), std::logic_error);
    EXPECT_EQ(unconnected.Database(), nullptr);
}

TEST_F(MasterManagerTest, AScopedInstanceStandsInForTheSharedOneAndGoesBack)
{
    AddMasterData(sample.Builder().Build());
    MasterManager& shared = MasterManager::Instance();
    // Remembered rather than assumed null, so the check at the end holds whatever the shared
    // manager contained before.
    const std::shared_ptr<const MemoryDatabase> sharedDatabase = shared.Database();
    {
        MasterManager::ScopedInstance scoped;
        MasterManager& current = MasterManager::Instance();
        EXPECT_NE(&current, &shared);
        // The scoped manager needs its own loader, since LoadAsync faults without one.
        current.SetResourceLoader(std::make_shared<AddressableResourceLoader>(assets));
        engine::Task<bool> load = current.LoadAsync("1_0");
        ASSERT_TRUE(Finish(load));
        {
            // Scopes nest: the inner one hides the outer with an empty manager, and its end brings
            // the outer back with its loaded database.
            MasterManager::ScopedInstance inner;
            EXPECT_EQ(MasterManager::Instance().Database(), nullptr);
        }
        EXPECT_EQ(&MasterManager::Instance(), &current);
        EXPECT_NE(current.Database(), nullptr);
    }
    EXPECT_EQ(&MasterManager::Instance(), &shared);
    EXPECT_EQ(shared.Database(), sharedDatabase);
}

TEST(MasterManagerPathsTest, FileNameAndPath)
{
    EXPECT_EQ(MasterManager::GetLocalMasterDataFileName("1_0"), "MasterData_1_0");
    std::string path = MasterManager::GetLocalMasterDataPath("1_0");
    const std::string suffix = "/AddressableResources/Masters/Addressables/Master/MasterData_1_0.bytes";
    // Guards the subtraction below, which is unsigned and would wrap round for a path shorter than
    // the suffix.
    ASSERT_GE(path.size(), suffix.size());
    EXPECT_EQ(path.substr(path.size() - suffix.size()), suffix);
    const BuildSettings settings = BuildSettings::Load(OSTREL_SETTINGS_FILE);
    EXPECT_EQ(MasterManager::GetRemoteMasterDataPath(settings, "1_0"), settings.Get("BaseMasterDataURI") + "1_0.bytes");
    EXPECT_EQ(&MasterManager::Instance(), &MasterManager::Instance());
    // Holds because the loads in these tests go through managers of their own or a scoped
    // instance, never the shared one.
    EXPECT_EQ(MasterManager::Instance().Database(), nullptr);
}

} // namespace
} // namespace ostrel
