/*
 * Checks how a request becomes a connection: the scheme and host, the authorization header, and
 * the default parameters joined with the request's own in a query or a form. Destination, tokens,
 * store and device are shared by the whole process, so the fixture sets them to known values
 * before a test and puts them back after it. The later tests create a frame loop of their own and
 * cover the limit on response bodies and what becomes of a coroutine whose loop ends while it
 * waits.
 */
#include "ServerTestSettings.h"

#include "server/Connection.h"
#include "server/ServerCommunicator.h"
#include "server/TokenLoader.h"
#include "server/requests/CreateUserStoriesRequest.h"
#include "server/requests/TitleRequest.h"
#include "server/requests/UpdateUserNameRequest.h"
#include "server/requests/UserTicketRequest.h"

#include "engine/core/FrameLoop.h"
#include "engine/log/LogCapture.h"
#include "engine/net/FakeWebTransport.h"
#include "engine/net/WebRequestSystem.h"
#include "engine/services/MemoryDeviceInfo.h"
#include "engine/services/MemoryPreferenceStore.h"

#include <gtest/gtest.h>

#include <ostream>

namespace ostrel {
namespace {

class ConnectionTest : public ::testing::Test {
protected:
    // The memory store and device go in before the token loader is renewed and loaded, so that the
    // load works against them and not against the services of the running process. There is no
    // frame loop yet, so GetResult relies on the load finishing without one.
    void SetUp() override
    {
        _previousStore = engine::PreferenceStore::Install(std::make_shared<engine::MemoryPreferenceStore>());
        _previousDevice = engine::DeviceInfo::Install(std::make_shared<engine::MemoryDeviceInfo>());
        TokenLoader::Instance() = TokenLoader();
        TokenLoader::Instance().LoadAsync("c-1").GetResult();
        Connection::ClearDestination();
    }
    // Clears the shared state first, while the memory services are still installed, and only then
    // puts the previous device and store back.
    void TearDown() override
    {
        Connection::ClearDestination();
        TokenLoader::Instance() = TokenLoader();
        engine::DeviceInfo::Install(_previousDevice);
        engine::PreferenceStore::Install(_previousStore);
    }

    // The version set here is the 2.3.4 expected in the queries and forms below.
    testing::ServerTestSettings _settings {{{"ApplicationVersion", "2.3.4"}}};
    std::shared_ptr<engine::PreferenceStore> _previousStore;
    std::shared_ptr<engine::DeviceInfo> _previousDevice;
};

// protocolBefore is the protocol set ahead of the host name, with nullopt for none; protocol, host
// and warns are what must come out.
struct HostCase {
    const char* name;
    std::optional<std::string> protocolBefore;
    std::string value;
    std::string protocol;
    std::string host;
    bool warns;
};

void PrintTo(const HostCase& row, std::ostream* out)
{
    *out << row.name;
}

class HostNameTest : public ConnectionTest, public ::testing::WithParamInterface<HostCase> { };

TEST_P(HostNameTest, TakesTheSchemeFromTheValue)
{
    const HostCase& row = GetParam();
    // Made before the setters run, so that a warning from either of them is captured.
    engine::LogCapture capture(engine::LogLevel::Warning);
    Connection::SetProtocol(row.protocolBefore);
    Connection::SetHostName(row.value);
    EXPECT_EQ(Connection::Protocol(), row.protocol);
    EXPECT_EQ(Connection::HostName(), row.host);
    EXPECT_EQ(!capture.Messages().empty(), row.warns);
}

INSTANTIATE_TEST_SUITE_P(Values, HostNameTest,
    ::testing::Values(HostCase {"HttpsWithPort", std::nullopt, "https://api.ostrel.example:8443", "https",
                          "api.ostrel.example:8443", false},
        HostCase {"HttpToLoopback", std::nullopt, "http://127.0.0.1:8080", "http", "127.0.0.1:8080", false},
        HostCase {"HttpToLocalhost", std::nullopt, "http://localhost", "http", "localhost", false},
        HostCase {"HttpElsewhereWarns", std::nullopt, "http://api.ostrel.example", "http", "api.ostrel.example", true},
        HostCase {"NoSchemeKeepsTheProtocolSet", "https", "api.ostrel.example", "https", "api.ostrel.example", false},
        HostCase {"NoSchemeToLoopback", std::nullopt, "127.0.0.1:9000", "http", "127.0.0.1:9000", false},
        HostCase {"TwoDelimitersIsAHostWhole", std::nullopt, "https://a://b", "http", "https://a://b", true}),
    [](const auto& info) { return std::string(info.param.name); });

// An empty token means that the test stores none, and an absent header means that no Authorization
// may be sent.
struct TokenCase {
    const char* name;
    std::string authToken;
    std::string accessToken;
    std::optional<std::string> header;
};

void PrintTo(const TokenCase& row, std::ostream* out)
{
    *out << row.name;
}

class AuthorizationTest : public ConnectionTest, public ::testing::WithParamInterface<TokenCase> { };

// The tokens must be stored before the Connection is made. With both present, the access token is
// the one that goes into the header.
TEST_P(AuthorizationTest, CarriesTheAccessTokenElseTheAuthToken)
{
    const TokenCase& row = GetParam();
    if (!row.authToken.empty())
        TokenLoader::Instance().StoreToken({row.authToken, "c-1"});
    if (!row.accessToken.empty())
        TokenLoader::Instance().StoreAccessToken(row.accessToken);
    Connection connection("GET", "/title", std::nullopt);
    std::optional<std::string> authorization;
    for (const auto& [name, value] : connection.Headers())
        if (name == "Authorization")
            authorization = value;
    EXPECT_EQ(authorization, row.header);
    EXPECT_EQ(connection.Headers().front(), (std::pair<std::string, std::string>("Accept", "application/x-msgpack")));
    EXPECT_EQ(connection.RequestParams().timeoutSec, 180);
}

INSTANTIATE_TEST_SUITE_P(Tokens, AuthorizationTest,
    ::testing::Values(TokenCase {"Both", "auth-1", "access-1", "Token access-1"},
        TokenCase {"AuthTokenOnly", "auth-1", "", "Token auth-1"},
        TokenCase {"AccessTokenOnly", "", "access-1", "Token access-1"}, TokenCase {"Neither", "", "", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// The defaults in the order they are sent, already escaped for a query. The idfa is empty because
// the fixture sets none, and the blanks of the device text appear as %20.
const char* DefaultQuery = "idfa=&idfv=0123456789abcdef0123456789abcdef&user_agent=Android"
                           "&device_model=Android%20%2F%20Test%20Device%3A%3A%3ATest%20OS%201.0&format=mpac"
                           "&version=2.3.4&server_version=0";

// Joins the parameters without escaping them again. It dereferences the optional, so it is only
// for connections that carry a query.
std::string Query(const Connection& connection)
{
    std::string text;
    for (const auto& [key, value] : *connection.RequestParams().parameters)
        text += (text.empty() ? "" : "&") + key + "=" + value;
    return text;
}

TEST_F(ConnectionTest, AGetCarriesTheDefaultsFirstAndARepeatedKeyInPlace)
{
    ServerCommunicator server;
    Connection title = server.CreateGetConnection(TitleRequest());
    EXPECT_EQ(title.RequestParams().method, "GET");
    EXPECT_EQ(title.RequestParams().path, "/title");
    // TitleRequest sets os_type and version. The version replaces the default in its old place, so
    // only os_type is added at the end.
    EXPECT_EQ(Query(title), std::string(DefaultQuery) + "&os_type=2") << "\"version\" once, where the default was";
    EXPECT_FALSE(title.RequestParams().body);

    EXPECT_EQ(Query(server.CreateGetConnection(UserTicketRequest(3))), std::string(DefaultQuery) + "&chapter_id=3");
    // Without a chapter the request adds nothing, and the query is just the defaults.
    EXPECT_EQ(Query(server.CreateGetConnection(UserTicketRequest())), DefaultQuery);
}

TEST_F(ConnectionTest, APostCarriesTheDefaultsAndItsOwnInAForm)
{
    TokenLoader::Instance().SetIdfa("ad-id 1");
    ServerCommunicator server;
    Connection connection = server.CreatePutConnection(UpdateUserNameRequest(15, "霧野", "灯里", "きりの", "あかり"));
    EXPECT_EQ(connection.RequestParams().method, "PUT");
    EXPECT_EQ(connection.RequestParams().path, "/user_name/15");
    EXPECT_FALSE(connection.RequestParams().parameters) << "no query";
    const auto& body = *connection.RequestParams().body;
    // The same defaults as in the query, but in form encoding: the blank in "ad-id 1" becomes a
    // plus sign. The names follow as UTF-8 bytes, three to a character here.
    EXPECT_EQ(std::string(body.begin(), body.end()),
        "idfa=ad-id+1&idfv=0123456789abcdef0123456789abcdef&user_agent=Android"
        "&device_model=Android+%2F+Test+Device%3A%3A%3ATest+OS+1.0&format=mpac&version=2.3.4&server_version=0"
        "&kanji_sei=%E9%9C%A7%E9%87%8E&kanji_mei=%E7%81%AF%E9%87%8C&kana_sei=%E3%81%8D%E3%82%8A%E3%81%AE"
        "&kana_mei=%E3%81%82%E3%81%8B%E3%82%8A");
    EXPECT_EQ(connection.Headers().back(),
        (std::pair<std::string, std::string>("Content-Type", "application/x-www-form-urlencoded")));

    Connection post = server.CreatePostConnection(CreateUserStoriesRequest(15, 1002));
    EXPECT_EQ(post.RequestParams().method, "POST");
    const auto& postBody = *post.RequestParams().body;
    // Comparing only the end is enough here: it shows that the request's own parameter comes right
    // after the last default.
    EXPECT_TRUE(std::string(postBody.begin(), postBody.end()).ends_with("&server_version=0&story_id=1002"));
}

TEST_F(ConnectionTest, SetupGivesEveryWebRequestTheBuildsBodyLimit)
{
    engine::FrameLoop loop;
    EXPECT_EQ(BuildSettings::Current()->Get("MaxResponseBodyBytes"), "67108864");
    // Stands in front of the fixture's settings while it is in scope, so Setup has to take the
    // limit from the current settings when it is called.
    testing::ServerTestSettings limited {{{"MaxResponseBodyBytes", "1000"}}};
    Connection::Setup();
    EXPECT_EQ(engine::net::WebRequestSystem::Current().MaxBodyBytes(), 1000u);
    // A copy, so the overrides tried below do not touch the settings in use.
    BuildSettings settings = *BuildSettings::Current();
    // The limit must be a plain positive number that fits 64 bits: zero, signs, units and empty
    // text are refused, and the last value is 2^64, one more than fits.
    for (const char* refused : {"0", "-1", "+5", "64MiB", "", "18446744073709551616"})
        EXPECT_THROW(settings.Override("MaxResponseBodyBytes", refused), SettingsError) << refused;
}

// Its destructor is the only sign that a coroutine frame was torn down. It keeps a reference, so
// the flag must outlive the frame.
struct Sentinel {
    bool& destroyed;
    ~Sentinel() { destroyed = true; }
};

// The sentinel is a local of the coroutine, so it lives in the frame while Connect is awaited. It
// is destroyed either when the coroutine ends or when the suspended frame is.
engine::Task<void> AwaitForever(bool& destroyed)
{
    Sentinel sentinel {destroyed};
    Connection connection("GET", "/title", std::nullopt);
    co_await connection.Connect();
}

TEST_F(ConnectionTest, ALoopThatEndsAbandonsTheCodeStillAwaitingAConnection)
{
    // Declared outside the block so that it is still there when the loop ends and the sentinel
    // writes to it.
    bool destroyed = false;
    {
        engine::FrameLoop loop;
        engine::net::WebRequestSystem::Current().SetTransport(std::make_shared<engine::net::FakeWebTransport>());
        Connection::SetHostName("https://api.ostrel.example");
        Connection::Setup();
        AwaitForever(destroyed).Forget();
        // One frame lets the request get going. The transport has been given no answer, so the
        // coroutine must still be suspended afterwards.
        loop.RunFrame(1.0f / 60.0f);
        EXPECT_FALSE(destroyed);
    }
    EXPECT_TRUE(destroyed) << "the awaiting frame went with its loop";
    // The shared client outlives the loop, so it must not go on holding the scheduler that
    // belonged to it.
    EXPECT_FALSE(Connection::Client()->ConnectionScheduler());
}

TEST_F(ConnectionTest, TheDeviceInfoNamesModelAndSystem)
{
    EXPECT_EQ(ServerCommunicator::GetDeviceInfo(), "Android / Test Device:::Test OS 1.0");
}

} // namespace
} // namespace ostrel
