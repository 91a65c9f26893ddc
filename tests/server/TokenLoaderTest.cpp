/*
 * Checks how TokenLoader keeps the client id, the auth token and the access token, both in memory
 * and in the preference store. The fixture installs a memory store and a memory device and gives
 * each test a new TokenLoader. Tests then act through the shared instance and compare its getters
 * with what the store has saved. The last test stands outside the fixture, because it needs a real
 * file to look at the permission bits.
 */
#include "server/TokenLoader.h"

#include "engine/log/LogCapture.h"
#include "engine/services/FilePreferenceStore.h"
#include "engine/services/MemoryDeviceInfo.h"
#include "engine/services/MemoryPreferenceStore.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>
#include <sys/stat.h>

namespace ostrel {
namespace {

class TokenLoaderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Install hands back the service it replaces; TearDown needs it to undo the swap.
        _previousStore = engine::PreferenceStore::Install(_store);
        _previousDevice = engine::DeviceInfo::Install(_device);
        // The instance is shared by the whole process, so without this reset the tokens of an
        // earlier test would still be in memory.
        TokenLoader::Instance() = TokenLoader();
    }
    void TearDown() override
    {
        TokenLoader::Instance() = TokenLoader();
        engine::PreferenceStore::Install(_previousStore);
        engine::DeviceInfo::Install(_previousDevice);
    }

    TokenLoader& Tokens() { return TokenLoader::Instance(); }
    // No frame loop runs here, so this relies on the load finishing without one.
    void Load(std::string clientId) { Tokens().LoadAsync(std::move(clientId)).GetResult(); }

    std::shared_ptr<engine::MemoryPreferenceStore> _store = std::make_shared<engine::MemoryPreferenceStore>();
    std::shared_ptr<engine::MemoryDeviceInfo> _device = std::make_shared<engine::MemoryDeviceInfo>();
    std::shared_ptr<engine::PreferenceStore> _previousStore;
    std::shared_ptr<engine::DeviceInfo> _previousDevice;
};

TEST_F(TokenLoaderTest, AFirstStartHasNoTokensAndTheDeviceId)
{
    // Before a load the client id is absent rather than empty, while a missing token reads as an
    // empty string.
    EXPECT_EQ(Tokens().ClientId(), std::nullopt);
    Load("c-1");
    EXPECT_EQ(Tokens().ClientId(), "c-1");
    EXPECT_EQ(Tokens().Token(), "");
    EXPECT_EQ(Tokens().AccessToken(), "");
    EXPECT_EQ(Tokens().Idfv(), _device->deviceId);
    EXPECT_EQ(Tokens().Idfa(), "");
}

TEST_F(TokenLoaderTest, TokensPersistAndEveryChangeIsSavedAtOnce)
{
    Tokens().StoreToken({"auth-1", "c-1"});
    // The count goes up by one with each store call, so neither change waits for a later save.
    EXPECT_EQ(_store->SaveCount(), 1);
    Tokens().StoreAccessToken("access-1");
    EXPECT_EQ(_store->SaveCount(), 2);
    EXPECT_EQ(_store->SavedValues().at("token"), engine::PreferenceStore::Value("auth-1"));
    EXPECT_EQ(_store->SavedValues().at("accessToken"), engine::PreferenceStore::Value("access-1"));

    // A new instance over the same store acts as a restart: memory is empty, so what Load brings
    // back must come from the store.
    TokenLoader::Instance() = TokenLoader();
    Load("c-1");
    EXPECT_EQ(Tokens().Token(), "auth-1");
    EXPECT_EQ(Tokens().AccessToken(), "access-1");

    // The two tokens are cleared separately: the auth token has to survive the loss of the access
    // token.
    Tokens().ClearAccessToken();
    EXPECT_EQ(Tokens().AccessToken(), "");
    EXPECT_FALSE(_store->SavedValues().contains("accessToken"));
    EXPECT_EQ(Tokens().Token(), "auth-1");
    Tokens().ClearToken();
    EXPECT_FALSE(_store->SavedValues().contains("token"));
}

TEST_F(TokenLoaderTest, ClearingTokensAndClientIdKeepsTheFieldOnly)
{
    Tokens().SaveClientId("c-old");
    Tokens().StoreToken({"auth", "c-old"});
    Tokens().StoreAccessToken("access");
    Tokens().ClearTokenAndClientId();
    // The two getters part here. The clear empties the store, yet ClientId() still answers with
    // the id held in the instance.
    EXPECT_EQ(Tokens().GetClientId(), "");
    EXPECT_EQ(Tokens().ClientId(), "c-old");
    EXPECT_EQ(Tokens().Token(), "");
    EXPECT_EQ(Tokens().AccessToken(), "");
    EXPECT_TRUE(_store->SavedValues().empty());
}

TEST_F(TokenLoaderTest, AFreshInstallationStateKeepsOnlyTheClientIdAndTheNextStory)
{
    // Two preferences that have nothing to do with tokens, to show that InitClientUserData empties
    // the whole store.
    _store->SetFloat("BgmVolume", 0.5f);
    _store->SetString("IsAgreedPrivacyPolicy", "1");
    Tokens().StoreToken({"auth", "c-old"});
    Tokens().StoreAccessToken("access");
    Tokens().InitClientUserData("c-new", 1);
    // The whole map is compared, so a single leftover key fails the test. The 1 passed in is saved
    // as NextReadStoryId.
    EXPECT_EQ(_store->SavedValues(),
        (std::map<std::string, engine::PreferenceStore::Value> {{"clientId", "c-new"}, {"NextReadStoryId", 1}}));
    EXPECT_EQ(Tokens().ClientId(), "c-new");
    EXPECT_EQ(Tokens().Token(), "");
    EXPECT_EQ(Tokens().AccessToken(), "");
}

TEST_F(TokenLoaderTest, ATokenWithAControlCharacterIsNeverTakenUp)
{
    engine::LogCapture capture(engine::LogLevel::Debug);
    engine::Log::SetLevel(engine::LogLevel::Debug);
    // Written straight into the store, past StoreToken, so that Load itself has to refuse them. A
    // line break inside a value sent as an HTTP header would start another header.
    _store->SetString("token", "SECRET1\r\nX-Admin: yes");
    _store->SetString("accessToken", "SECRET2\x01");
    Load("c-1");
    EXPECT_EQ(Tokens().Token(), "");
    EXPECT_EQ(Tokens().AccessToken(), "");

    // A refused token leaves the earlier one in place, in memory and in the store. No access token
    // was accepted before, so that one stays empty. The delete character 0x7f counts as a control
    // character too.
    Tokens().StoreToken({"good", "c-1"});
    Tokens().StoreToken({"SECRET3\n", "c-1"});
    Tokens().StoreAccessToken("SECRET4\x7f");
    EXPECT_EQ(Tokens().Token(), "good");
    EXPECT_EQ(_store->SavedValues().at("token"), engine::PreferenceStore::Value("good"));
    EXPECT_EQ(Tokens().AccessToken(), "");
    for (const auto& message : capture.Messages()) {
        EXPECT_EQ(message.find("SECRET"), std::string::npos) << message;
    }
}

TEST_F(TokenLoaderTest, NothingOfTheIdentityReachesTheLog)
{
    engine::LogCapture capture(engine::LogLevel::Debug);
    engine::Log::SetLevel(engine::LogLevel::Debug);
    Tokens().InitClientUserData("c-secret-id", 1);
    Load("c-secret-id");
    Tokens().StoreToken({"auth-secret", "c-secret-id"});
    Tokens().StoreAccessToken("access-secret");
    Tokens().ClearAccessToken();
    // Each id and token above contains "secret", so one search covers them all.
    for (const auto& message : capture.Messages())
        EXPECT_EQ(message.find("secret"), std::string::npos) << message;
}

TEST_F(TokenLoaderTest, ClientIdsAreRandomVersion4Guids)
{
    std::set<std::string> seen;
    for (int i = 0; i < 200; ++i) {
        std::string id = TokenLoader::GenerateNewClientId();
        // The third group must begin with the version digit 4, the fourth with the variant digit
        // 8, 9, a or b.
        EXPECT_TRUE(
            std::regex_match(id, std::regex("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}")))
            << id;
        seen.insert(id);
    }
    // A set drops duplicates, so 200 entries mean that no id came twice.
    EXPECT_EQ(seen.size(), 200u);
}

TEST(TokenLoaderFileTest, TheStoreThatHoldsTheTokensIsTheOwnersAlone)
{
    // mkdtemp writes the final name over the X characters, so this has to be a writable array.
    char pattern[] = "/tmp/ostrel-tokens-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    std::filesystem::path directory = pattern;
    auto store = std::make_shared<engine::FilePreferenceStore>(directory);
    auto previous = engine::PreferenceStore::Install(store);
    TokenLoader::Instance() = TokenLoader();
    TokenLoader::Instance().StoreToken({"auth", "c"});
    struct stat info { };
    ASSERT_EQ(::stat(store->FilePath().c_str(), &info), 0);
    // The mask removes the file type bits; 0600 is read and write for the owner and nothing for
    // anyone else.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    TokenLoader::Instance() = TokenLoader();
    engine::PreferenceStore::Install(previous);
    std::filesystem::remove_all(directory);
}

} // namespace
} // namespace ostrel
