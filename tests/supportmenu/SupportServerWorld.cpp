/*
 * Builds and tears down the surroundings in which the support dialogs run: a server process of its
 * own, a fixed clock, recording services and the game's framework. The same master data bytes go
 * to the server as a file and to the game as an asset, so both sides agree. The constructor goes
 * from the server to its address in the settings, then to the installed services, the world and
 * the connection, and loads the master data last, because Await needs a world whose frames it can
 * run. SignInAsNewPlayer can be called repeatedly to change the player.
 */
#include "SupportServerWorld.h"

#include "support/SupportAssets.h"

#include "savedata/SaveData.h"
#include "savedata/ServerRequiredSaveData.h"

#include "server/Connection.h"
#include "server/ServerCommunicator.h"
#include "server/TokenLoader.h"
#include "server/requests/AuthTokenRequest.h"
#include "server/responses/AuthTokenResponse.h"

#include "framework/ClassName.h"
#include "framework/ModalPresenter.h"

#include "masterdata/database/DatabaseBuilder.h"

#include "engine/assets/Sprite.h"
#include "engine/assets/TextAsset.h"
#include "engine/assets/Texture2D.h"

#include <fstream>

namespace ostrel::testing {
namespace {

std::vector<uint8_t> MasterFile()
{
    std::vector<MasterChapter> chapters {{1, 10, "第一章", "icon/1", "c1", "bg/1", "", "share ticket", "share story"}};
    std::vector<MasterStory> stories {{1001, "はじまり", 1, 1, 1, "thumb/1001", 1002, "s1001", 0, 0, "start", ""},
        {1002, "つづき", 1, 1, 2, "thumb/1002", 0, "s1002", 0, 1, "start", "finish"}};
    DatabaseBuilder builder;
    builder.Append(chapters).Append(stories);
    builder.Append(std::vector<MasterCharacterAssetSetting> {
        MasterCharacterAssetSetting(1001, "akari_normal", "akari_full", "", "", 0.0f, 0.0f, "灯里", "灯里")});
    return builder.Build();
}

} // namespace

SupportServerWorld::SupportServerWorld()
{
    auto bytes = MasterFile();
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // server process is started on it.
    std::ofstream(folder / "master.bin", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    server = std::make_unique<DevServerProcess>(folder / "master.bin", folder / "game.db");
    settings
        = std::make_unique<ServerTestSettings>(std::map<std::string, std::string> {{"ApiBaseUrl", server->BaseUrl()}});
    clock->SetTimeZone(engine::TimeZone("Asia/Tokyo"));
    clock->SetWallTime(engine::TimeZone("Asia/Tokyo").ToInstant(2024, 3, 15, 12, 0, 0));
    // Each Install hands back what was there before, kept for the destructor. They come before the
    // world, which thus starts with the replacements.
    _previousClock = engine::Clock::Install(clock);
    _previousNotifications = engine::LocalNotifications::Install(notifications);
    _previousClipboard = engine::Clipboard::Install(clipboard);
    world = std::make_unique<FrameworkWorld>();
    SupportAssets::Register(*world->templates);
    world->StartOnTitle();
    // The token loader and the connection outlive a single world, so whatever an earlier one left
    // is cleared before setting up.
    TokenLoader::Instance() = TokenLoader();
    Connection::ClearDestination();
    Connection::Setup();
    world->App()->SetServer(std::make_shared<ServerCommunicator>());
    world->assets->Add("Master/MasterData_game", engine::TextAsset(bytes));
    // Two by two pixels of four bytes each make the 16 bytes.
    auto texture = std::make_shared<engine::Texture2D>(2, 2, std::vector<uint8_t>(16, 255));
    world->assets->Add("Images/Character/full/akari_full", engine::Sprite(texture));
    EXPECT_TRUE(Await(MasterManager::Instance().LoadAsync("game")));
}

SupportServerWorld::~SupportServerWorld()
{
    // The save data goes while the world still stands, and the world goes before the former
    // services return, so its teardown still meets the ones it ran with.
    SaveData::SetInstance(nullptr);
    TokenLoader::Instance() = TokenLoader();
    Connection::ClearDestination();
    world.reset();
    engine::Clipboard::Install(_previousClipboard);
    engine::LocalNotifications::Install(_previousNotifications);
    engine::Clock::Install(_previousClock);
}

void SupportServerWorld::SignInAsNewPlayer()
{
    // Nothing of an earlier player stays on the device.
    world->preferences->DeleteAll();
    auto& tokens = TokenLoader::Instance();
    tokens = TokenLoader();
    // The id has to be saved first, as the next statement reads it back through ClientId.
    tokens.SaveClientId(TokenLoader::GenerateNewClientId());
    Await(tokens.LoadAsync(*tokens.ClientId()));
    AuthTokenResponse auth = Await(ServerCommunicator::Current().Communicate(AuthTokenRequest()));
    ASSERT_EQ(auth.AppStatusCode, AppStatusCode::OK);
    // Stored before the player data is asked for, since that needs a signed-in client.
    tokens.StoreToken(*auth.AuthToken);
    SaveData::SetInstance(Await(ServerRequiredSaveData::CreateInstanceAndLoad()));
}

std::string SupportServerWorld::Modals() const
{
    std::string names;
    for (const auto& modal : world->App()->ModalPresenters()) {
        if (!names.empty())
            names += ",";
        // Dereferencing gives typeid the dynamic type, so the name is that of the concrete
        // presenter and not of the base class.
        names += SimpleClassName(typeid(*modal));
    }
    return names;
}

} // namespace ostrel::testing
