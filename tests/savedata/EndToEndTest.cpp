/*
 * Plays one player's progress against a server process and checks that the server still has it
 * after a reload. The fixture starts the server on a master file, points the client's settings at
 * it, then sets up clock, notifications, world and connection before loading the same master data
 * on the client. The test logs in, unlocks a story, spends a ticket and finishes reading, with
 * Await running frames until each answer arrives. Only then does it reload and compare.
 */
#include "savedata/PushNotificationManager.h"
#include "savedata/SaveData.h"
#include "savedata/ServerRequiredSaveData.h"

#include "server/Connection.h"
#include "server/ServerCommunicator.h"
#include "server/TokenLoader.h"
#include "server/requests/AuthTokenRequest.h"
#include "server/responses/AuthTokenResponse.h"

#include "masterdata/MasterManager.h"

#include "engine/assets/TextAsset.h"
#include "engine/core/Clock.h"
#include "engine/services/RecordingLocalNotifications.h"

#include "DevServerProcess.h"
#include "GameMaster.h"
#include "ServerTestSettings.h"
#include "framework/FrameworkWorld.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

namespace ostrel {
namespace {

using Ids = std::vector<int32_t>;

// The client's player data against the stand-in server over loopback, with the real HTTP
// stack: frames run while the server answers in real time.
class EndToEndTest : public ::testing::Test {
protected:
    EndToEndTest()
    {
        // Server and client are given the same master bytes, one as a file and the other as an
        // asset, so that their story and selection ids agree. The temporary stream closes at the
        // end of its statement, which completes the file before the server starts on it.
        auto bytes = testing::GameMasterFile();
        std::ofstream(folder / "master.bin", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        server = std::make_unique<testing::DevServerProcess>(folder / "master.bin", folder / "game.db");
        settings = std::make_unique<testing::ServerTestSettings>(
            std::map<std::string, std::string> {{"ApiBaseUrl", server->BaseUrl()}});
        clock->SetTimeZone(engine::TimeZone("Asia/Tokyo"));
        // One minute before midnight in Tokyo, so the next day begins at
        // 2024-03-16T00:00:00+09:00, the delivery time the test expects.
        clock->SetWallTime(engine::TimeZone("Asia/Tokyo").ToInstant(2024, 3, 15, 23, 59, 0));
        _previousClock = engine::Clock::Install(clock);
        _previousNotifications = engine::LocalNotifications::Install(notifications);
        world = std::make_unique<testing::FrameworkWorld>();
        world->StartOnTitle();
        // The token loader and the connection are global, so both are reset here and again in the
        // destructor to keep tests from seeing each other's login.
        TokenLoader::Instance() = TokenLoader();
        Connection::ClearDestination();
        Connection::Setup();
        world->App()->SetServer(std::make_shared<ServerCommunicator>());
        world->assets->Add("Master/MasterData_game", engine::TextAsset(testing::GameMasterFile()));
        EXPECT_TRUE(Await(MasterManager::Instance().LoadAsync("game")));
    }
    ~EndToEndTest() override
    {
        // The global save data, token and destination go first, while the world still exists. The
        // earlier notifications and clock are put back only after the world is gone, in the
        // reverse order of their installation.
        SaveData::SetInstance(nullptr);
        TokenLoader::Instance() = TokenLoader();
        Connection::ClearDestination();
        world.reset();
        engine::LocalNotifications::Install(_previousNotifications);
        engine::Clock::Install(_previousClock);
    }

    template <class T> T Await(engine::Task<T> task)
    {
        // The deadline uses the real steady clock because the installed game clock is virtual.
        // Each turn runs one frame and sleeps a millisecond, giving the server process real time
        // to answer.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!task.IsCompleted() && std::chrono::steady_clock::now() < deadline) {
            world->Frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_TRUE(task.IsCompleted()) << "no answer from the stand-in server";
        return task.GetResult();
    }

    // Members are destroyed in reverse order, so the folder, declared first, outlives the server
    // that was started on the files in it.
    testing::TempFolder folder;
    std::unique_ptr<testing::DevServerProcess> server;
    std::unique_ptr<testing::ServerTestSettings> settings;
    std::shared_ptr<engine::VirtualClock> clock = std::make_shared<engine::VirtualClock>();
    std::shared_ptr<engine::RecordingLocalNotifications> notifications
        = std::make_shared<engine::RecordingLocalNotifications>();
    MasterManager::ScopedInstance master;
    PushNotificationManager::ScopedInstance push;
    std::unique_ptr<testing::FrameworkWorld> world;

private:
    std::shared_ptr<engine::Clock> _previousClock;
    std::shared_ptr<engine::LocalNotifications> _previousNotifications;
};

TEST_F(EndToEndTest, ProgressMadeThroughThePlayerDataIsKeptByTheServer)
{
    auto& tokens = TokenLoader::Instance();
    // The order matters: the client id has to be saved before the loader is loaded with it, and
    // the token from the answer is stored before any player data is requested.
    tokens.SaveClientId(TokenLoader::GenerateNewClientId());
    Await(tokens.LoadAsync(*tokens.ClientId()));
    AuthTokenResponse auth = Await(ServerCommunicator::Current().Communicate(AuthTokenRequest()));
    ASSERT_EQ(auth.AppStatusCode, AppStatusCode::OK);
    tokens.StoreToken(*auth.AuthToken);

    SaveData::SetInstance(Await(ServerRequiredSaveData::CreateInstanceAndLoad()));
    auto data = SaveData::Instance();
    // The count comes from the server, so later checks are relative to it. It must be above zero
    // for the ticket to be spent.
    int32_t tickets = data->CurrentTicketCount();
    ASSERT_GT(tickets, 0);
    // Taken before any change, this pointer later shows that finishing a story updates the same
    // chapter record instead of replacing it.
    std::shared_ptr<UserChapter> held = data->UserChapters().at(0);

    // Unlocking and paying are separate steps: the story is open here while its ticket is still
    // unspent.
    EXPECT_TRUE(Await(data->UnlockStory(1, 1002)));
    EXPECT_TRUE(data->CheckUnlocked(1, 1002));
    EXPECT_FALSE(data->CheckConsumedTicket(1, 1002));

    EXPECT_TRUE(Await(data->ConsumeTicket(1, 1002)));
    EXPECT_TRUE(data->CheckConsumedTicket(1, 1002));
    EXPECT_EQ(data->CurrentTicketCount(), tickets - 1);
    ASSERT_EQ(notifications->scheduled.size(), 1u);
    EXPECT_EQ(notifications->scheduled[0].body, "『手鏡』が回復しました");
    EXPECT_EQ(notifications->scheduled[0].deliveryTime.ToIsoString(), "2024-03-16T00:00:00+09:00");

    const MasterTalkSelection& chosen = MasterManager::Instance().Database()->MasterTalkSelectionTable().FindById(72);
    EXPECT_TRUE(Await(data->FinishReadStory(1, 1002, {chosen}, false, true, 42)));
    EXPECT_TRUE(data->CheckFinishedRead(1, 1002));
    EXPECT_EQ(held->SelectedTalkSelectionIds(), (Ids {72})) << "the record the screens hold";
    EXPECT_EQ(held->HappyValue(), 5);

    Await(SaveData::Reload());
    auto reloaded = SaveData::Instance();
    // A different object proves that the checks below read freshly loaded data and not the state
    // changed locally above.
    ASSERT_NE(reloaded, data);
    EXPECT_TRUE(reloaded->CheckUnlocked(1, 1002));
    EXPECT_TRUE(reloaded->CheckConsumedTicket(1, 1002));
    EXPECT_TRUE(reloaded->CheckFinishedRead(1, 1002));
    EXPECT_EQ(reloaded->UserChapters().at(0)->SelectedTalkSelectionIds(), (Ids {72}));
    EXPECT_EQ(reloaded->UserChapters().at(0)->HappyValue(), 5);
    EXPECT_EQ(reloaded->CurrentTicketCount(), tickets - 1);
}

} // namespace
} // namespace ostrel
