/*
 * Checks loading master data over the web against a fake transport: the bytes of a good reply
 * become the manager's database and are saved unchanged, while a bad reply leaves no file and no
 * new database. Each test sets a responder, starts the load, runs frames through Finish and then
 * inspects the task, the manager and the local file. The build settings are shared by the whole
 * process, so the fixture swaps them in SetUp and puts the previous ones back in TearDown.
 */
#include "SampleMaster.h"

#include "masterdata/MasterManager.h"

#include "engine/core/FrameLoop.h"
#include "engine/io/ReadWholeFile.h"
#include "engine/net/FakeWebTransport.h"
#include "engine/net/WebRequestSystem.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace ostrel {
namespace {

using Reply = engine::net::FakeWebTransport::Reply;

class MasterManagerRemoteTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp writes the chosen name over the X characters, so this has to be a writable array
        // and not a pointer to a literal.
        char pattern[] = "/tmp/ostrel-remote-master-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        _directory = pattern;
        auto settings = std::make_shared<BuildSettings>(BuildSettings::Load(OSTREL_SETTINGS_FILE));
        _previousSettings = BuildSettings::Install(settings);
        engine::net::WebRequestSystem::Current().SetTransport(_fake);
    }
    void TearDown() override
    {
        BuildSettings::Install(_previousSettings);
        std::filesystem::remove_all(_directory);
    }

    // Runs frames until the load ends.
    void Finish(engine::Task<bool>& task)
    {
        // The frame limit turns a load that never ends into a test failure instead of a hang.
        for (int i = 0; i < 20 && !task.IsCompleted(); ++i)
            _loop.RunFrame(1.0f / 60.0f);
        ASSERT_TRUE(task.IsCompleted());
    }

    std::string LocalPath() const { return (_directory / "MasterData_1_0.bytes").string(); }

    engine::FrameLoop _loop;
    std::shared_ptr<engine::net::FakeWebTransport> _fake = std::make_shared<engine::net::FakeWebTransport>();
    MasterManager _manager;
    testing::SampleRows _sample;
    std::filesystem::path _directory;
    std::shared_ptr<const BuildSettings> _previousSettings;
};

TEST_F(MasterManagerRemoteTest, DownloadsBuildsAndKeepsTheBytesThemselves)
{
    std::vector<uint8_t> file = _sample.Builder().Build();
    _fake->SetResponder([&](const auto&) { return Reply::Bytes(200, file); });
    auto task = _manager.LoadMasterDataFromRemote(LocalPath(), "1_0");
    Finish(task);
    EXPECT_TRUE(task.GetResult());
    EXPECT_EQ(_fake->Last().method, "GET");
    EXPECT_EQ(_fake->Last().url, MasterManager::BaseMasterDataURI() + "1_0.bytes");
    // The line above only ties the address to the base; this one pins the full text that the
    // settings file leads to.
    EXPECT_EQ(_fake->Last().url, "https://master.ostrel.example/internal/tamber/ostrel/master_data_1_0.bytes");
    EXPECT_EQ(_fake->Last().timeoutSeconds, MasterManager::RemoteTimeoutSec);
    ASSERT_NE(_manager.Database(), nullptr);
    EXPECT_EQ(_manager.Database()->MasterStoryTable().FindById(3).Title(), "Three");
    std::vector<uint8_t> saved = engine::ReadWholeFile(LocalPath(), 1 << 20);
    // Compares the bytes themselves, so saving a re-serialized database with equal rows would not
    // be enough.
    EXPECT_EQ(saved, file);
    EXPECT_EQ(MemoryDatabase(saved).MasterStoryTable().FindById(2).Title(), "Two") << "the saved file reads back";
}

TEST_F(MasterManagerRemoteTest, AFailedDownloadIsFalseAndChangesNothing)
{
    std::vector<uint8_t> file = _sample.Builder().Build();
    _fake->SetResponder([&](const auto&) { return Reply::Bytes(200, file); });
    auto first = _manager.LoadMasterDataFromRemote(LocalPath(), "1_0");
    Finish(first);
    auto database = _manager.Database();
    // With the first load's file gone, a file found below could only come from a failed load.
    std::filesystem::remove(LocalPath());
    for (Reply reply : {Reply::Text(404, "missing"), Reply::Text(500, ""), Reply::NetworkError("Request timeout")}) {
        // The reply is captured by reference, so the load has to finish within this iteration.
        _fake->SetResponder([&](const auto&) { return reply; });
        auto task = _manager.LoadMasterDataFromRemote(LocalPath(), "1_0");
        Finish(task);
        // Error statuses and network errors are an ordinary false result, not a fault.
        EXPECT_FALSE(task.GetResult());
        EXPECT_EQ(_manager.Database(), database);
        EXPECT_FALSE(std::filesystem::exists(LocalPath()));
    }
}

TEST_F(MasterManagerRemoteTest, BytesThatAreNoMasterDataFaultTheLoadAndAreNotKept)
{
    // Status 200 lets the download succeed, so the failure comes from reading the bytes and faults
    // the task.
    _fake->SetResponder([](const auto&) { return Reply::Text(200, "<html>not master data</html>"); });
    auto task = _manager.LoadMasterDataFromRemote(LocalPath(), "1_0");
    Finish(task);
    EXPECT_TRUE(task.IsFaulted());
    EXPECT_THROW(task.GetResult(), std::exception);
    EXPECT_EQ(_manager.Database(), nullptr);
    EXPECT_FALSE(std::filesystem::exists(LocalPath()));
}

TEST(MasterManagerPathsTest, TheSheetDirectoryLiesUnderTheDataFolder)
{
    std::string directory = MasterManager::CsvMasterDataDirectory();
    // Only the two ends of the path are pinned: it starts at the working directory and ends in the
    // sheet folder.
    EXPECT_TRUE(directory.ends_with("/Editor/Master/MasterData"));
    EXPECT_TRUE(directory.starts_with(std::filesystem::current_path().string()));
}

} // namespace
} // namespace ostrel
