/*
 * Drives a running devserver over HTTP, and its executable from a shell, and checks what comes
 * back: key order, application codes, HTTP statuses and raw bytes. The tests reach the server
 * through the fixture's client, and those that need an account call SignIn first, because /title
 * answers 1500 without an access token. Two tables feed parameterised tests, one with malformed
 * requests and one with faults set through the admin endpoint. Both end with an ordinary /title
 * call that must succeed, which shows that the server recovered.
 */
#include "DevServerFixture.h"

#include <fstream>
#include <iterator>

namespace ostrel::testing {
namespace {

using Fields = std::vector<std::pair<std::string, std::string>>;

class DevServerWireTest : public DevServerFixture { };

TEST_F(DevServerWireTest, SaysWhereItListensAndStopsCleanlyOnSigterm)
{
    // The port was parsed from this same line and std::stoi stops at the first non-digit, so the
    // comparison also shows that nothing follows the number.
    EXPECT_EQ(_server->FirstLine(), "listening on 127.0.0.1:" + std::to_string(_server->Port()));
    EXPECT_GT(_server->Port(), 0);
    // Stop gives -1 for a process killed by the signal, so 0 means that the server handled SIGTERM
    // and exited by itself.
    EXPECT_EQ(_server->Stop(), 0);
}

TEST_F(DevServerWireTest, AnswersWithTheOwnKeysFirstThenTheEnvelope)
{
    Client().SignIn("client-1");
    WireClient::Answer title = Client().Call("GET", "/title");
    ASSERT_EQ(title.status, 200);
    // Comparing vectors checks the order as well as the presence of the keys. The first three
    // belong to /title and the other five are the envelope.
    EXPECT_EQ(title.Keys(),
        (std::vector<std::string> {"user_stories", "user_talk_selections", "term_of_service", "app_status_code",
            "app_message", "requester", "current_time", "server_version"}));
    EXPECT_EQ(title.Code(), 0);
    EXPECT_TRUE(title.Find("app_message")->is_nil());
    EXPECT_EQ(title.Get<int64_t>("server_version"), 1);
    // The requester is a nested map, which Keys does not reach, so its keys are collected by hand,
    // again in wire order.
    const msgpack::object& requester = *title.Find("requester");
    std::vector<std::string> userKeys;
    for (uint32_t i = 0; i < requester.via.map.size; ++i)
        userKeys.push_back(requester.via.map.ptr[i].key.as<std::string>());
    EXPECT_EQ(userKeys,
        (std::vector<std::string> {"id", "kanji_sei", "kanji_mei", "kana_sei", "kana_mei", "recovered_by_share_at",
            "recovered_by_viewing_cm_at", "recovered_by_viewing_cm_count", "ticket_count", "survey_available",
            "survey_answered_at", "remaining_today_share_count", "remaining_viewing_cm_count", "yyyymmdd"}));
    EXPECT_EQ(title.Tickets(), 5);
}

TEST_F(DevServerWireTest, TokenFaultsAre1500And1600AndAuthTokenWorksWithAStaleHeader)
{
    EXPECT_EQ(Client().Call("GET", "/title").Code(), 1500) << "no token";
    Client().token = "not-a-token";
    EXPECT_EQ(Client().Call("GET", "/title").Code(), 1500);
    // The same bad token gives a different code here: /access_token expects an auth token and
    // answers 1600, while /title expects an access token and answers 1500.
    EXPECT_EQ(Client().Call("POST", "/access_token").Code(), 1600);
    WireClient::Answer auth = Client().Call("POST", "/auth_token", {{"client_id", "client-2"}});
    EXPECT_EQ(auth.Code(), 0) << "a stale token in the header does not matter";
    // Call never stores a token, so the test moves it into the client itself. The auth token sits
    // in the id of a nested map, while the access token below is a plain string.
    Client().token = auth.Find(*auth.Find("auth_token"), "id")->as<std::string>();
    EXPECT_EQ(Client().Call("GET", "/title").Code(), 1500) << "an auth token is not an access token";
    WireClient::Answer access = Client().Call("POST", "/access_token");
    ASSERT_EQ(access.Code(), 0);
    Client().token = access.Get<std::string>("access_token");
    EXPECT_EQ(Client().Call("GET", "/title").Code(), 0);
}

TEST_F(DevServerWireTest, AccessTokensExpire)
{
    // The running server is ended before Start launches another with a token lifetime of 60
    // seconds.
    _server.reset();
    Start({"--access-token-ttl", "60"});
    Client().SignIn("client-3");
    EXPECT_EQ(Client().Call("GET", "/title").Code(), 0);
    // Moves the server's clock instead of waiting: 61 seconds is one past the lifetime of 60, so
    // the token that worked a line earlier is refused.
    Client().Admin("advance_time", {{"seconds", "61"}});
    EXPECT_EQ(Client().Call("GET", "/title").Code(), 1500);
    // SignIn left the access token in place, and only the auth token can be exchanged for a new
    // one. It still works after the 61 seconds.
    Client().token = Client().authToken;
    WireClient::Answer renewed = Client().Call("POST", "/access_token");
    ASSERT_EQ(renewed.Code(), 0);
    Client().token = renewed.Get<std::string>("access_token");
    EXPECT_EQ(Client().Call("GET", "/title").Code(), 0);
}

// One request for Raw and the HTTP status it must get. The target carries its own query, an empty
// contentType sends no such header, and accept decides whether the Accept header goes out. The
// name becomes part of the test name, so it must be unique and made of letters and digits.
struct BadCase {
    const char* name;
    std::string method;
    std::string target;
    std::string body;
    std::string contentType;
    bool accept;
    int httpStatus;
};

// GoogleTest finds this by argument type and prints the name in place of the row, whose strings
// can run to 2 MiB.
void PrintTo(const BadCase& row, std::ostream* out)
{
    *out << row.name;
}

// The same seven parameters that WithDefaults sends, but already encoded, since the rows write
// their queries and bodies by hand. There is no leading or trailing ampersand, so a row appends
// "&name=value".
std::string Defaults()
{
    return "idfa=&idfv=x&user_agent=Android&device_model=m&format=mpac&version=0.1.0&server_version=0";
}

class DevServerBadRequestTest : public DevServerFixture, public ::testing::WithParamInterface<BadCase> { };

TEST_P(DevServerBadRequestTest, IsRefusedAndTheServerKeepsServing)
{
    const BadCase& row = GetParam();
    // With a valid token in every row, the refusal comes from the row's own defect and not from a
    // missing sign-in.
    Client().SignIn("client-bad");
    httplib::Headers headers {{"Authorization", "Token " + *Client().token}};
    if (row.accept)
        headers.emplace("Accept", "application/x-msgpack");
    WireClient::Answer answer = Client().Raw(row.method, row.target, row.body, row.contentType, headers);
    EXPECT_EQ(answer.status, row.httpStatus) << answer.body;
    EXPECT_EQ(Client().Call("GET", "/title").Code(), 0) << "still serving";
}

const std::string Form = "application/x-www-form-urlencoded";

// Apart from its defect a row is meant to be in order, so the status can be tied to one cause. The
// size rows send 64 * 1024 + 1 = 65537 characters, one more than 64 KiB, and 2 << 20 = 2097152,
// which is 2 MiB. In BrokenEscape G is no hex digit, in NotUtf8 the bytes FF FE cannot occur in
// UTF-8, and BadIdList decodes to [1,] with a trailing comma. WrongFormat sends format twice,
// first as mpac and then as json.
INSTANTIATE_TEST_SUITE_P(Requests, DevServerBadRequestTest,
    ::testing::Values(BadCase {"UnknownPath", "GET", "/nowhere?" + Defaults(), "", "", true, 404},
        BadCase {"WrongMethod", "DELETE", "/title?" + Defaults(), "", "", true, 404},
        BadCase {"MissingDefaultParameter", "GET", "/title?format=mpac", "", "", true, 400},
        BadCase {"WrongFormat", "GET", "/title?" + Defaults() + "&format=json", "", "", true, 400},
        BadCase {"NoAccept", "GET", "/title?" + Defaults(), "", "", false, 406},
        BadCase {"GetWithABody", "GET", "/title?" + Defaults(), "x=1", Form, true, 400},
        BadCase {"PostInTheQuery", "POST", "/user_stories/?" + Defaults() + "&story_id=1001", "", Form, true, 400},
        BadCase {"PostNotAForm", "POST", "/user_stories/", Defaults() + "&story_id=1001", "text/plain", true, 400},
        BadCase {"BrokenEscape", "POST", "/user_stories/", Defaults() + "&story_id=%G1", Form, true, 400},
        BadCase {"NotUtf8", "POST", "/user_surveys/", Defaults() + "&step=1&answer=%FF%FE", Form, true, 400},
        // The HTTP library holds forms to 8 KiB already.
        BadCase {"ParameterOver64KiB", "POST", "/user_surveys/",
            Defaults() + "&step=1&answer=" + std::string(64 * 1024 + 1, 'a'), Form, true, 413},
        BadCase {"QueryOver64KiB", "GET", "/title?" + Defaults() + "&x=" + std::string(64 * 1024 + 1, 'a'), "", "",
            true, 414},
        BadCase {"NonNumericStory", "POST", "/user_stories/", Defaults() + "&story_id=12a", Form, true, 400},
        BadCase {"NonNumericPathId", "PUT", "/user_ticket/abc", Defaults() + "&type=share", Form, true, 400},
        BadCase {"UnknownStory", "POST", "/user_stories/", Defaults() + "&story_id=999", Form, true, 400},
        BadCase {"BadFlag", "POST", "/user_stories/finish_read",
            Defaults() + "&story_id=1001&selected_talk_selection_ids=%5B%5D&is_skip=yes&is_auto=False&read_sec=1", Form,
            true, 400},
        BadCase {"BadIdList", "POST", "/user_stories/finish_read",
            Defaults() + "&story_id=1001&selected_talk_selection_ids=%5B1%2C%5D&is_skip=True&is_auto=False&read_sec=1",
            Form, true, 400},
        BadCase {"OversizedBody", "POST", "/user_surveys/", std::string(2 << 20, 'a'), Form, true, 413}),
    [](const auto& info) { return std::string(info.param.name); });

// The fault holds the admin fields except path and count, which the test adds. An empty body or a
// negative code turns that check off, so Http500 checks the status alone.
struct FaultCase {
    const char* name;
    Fields fault;
    int httpStatus;
    std::string body;
    int64_t code;
};

void PrintTo(const FaultCase& row, std::ostream* out)
{
    *out << row.name;
}

class DevServerFaultTest : public DevServerFixture, public ::testing::WithParamInterface<FaultCase> { };

TEST_P(DevServerFaultTest, HitsTheNextRequestsOfItsPathOnly)
{
    const FaultCase& row = GetParam();
    Client().SignIn("client-fault");
    Fields fault = row.fault;
    fault.emplace_back("path", "/title");
    fault.emplace_back("count", "2");
    Client().Admin("fault", fault);
    // This request comes while the fault is pending. It must neither be hit nor use up one of the
    // two hits, or the second round of the loop would get a normal answer.
    EXPECT_EQ(Client().Call("GET", "/user_ticket").Code(), 0) << "another path";
    for (int hit = 0; hit < 2; ++hit) {
        WireClient::Answer answer = Client().Call("GET", "/title");
        EXPECT_EQ(answer.status, row.httpStatus);
        if (!row.body.empty()) {
            EXPECT_EQ(answer.body, row.body);
        }
        if (row.code >= 0) {
            EXPECT_EQ(answer.Code(), row.code);
        }
    }
    // The third request to /title is past the count of 2 and must be answered normally.
    EXPECT_EQ(Client().Call("GET", "/title").Code(), 0) << "used up";
}

// Malformed gives its length of 3 explicitly, and its body can be compared because Read keeps the
// raw bytes even when they do not unpack. Delay expects a normal answer with code 0, only later.
INSTANTIATE_TEST_SUITE_P(Faults, DevServerFaultTest,
    ::testing::Values(FaultCase {"Status", {{"kind", "status"}, {"value", "1100"}}, 200, "", 1100},
        FaultCase {"Http500", {{"kind", "http"}, {"value", "500"}}, 500, "", -1},
        FaultCase {"Http404", {{"kind", "http"}, {"value", "404"}}, 404, "", -1},
        FaultCase {"Delay", {{"kind", "delay"}, {"value", "50"}}, 200, "", 0},
        FaultCase {"Empty", {{"kind", "empty"}}, 200, "", -1},
        FaultCase {"Malformed", {{"kind", "malformed"}}, 200, std::string("\x85\xc1\xff", 3), -1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DevServerWireTest, InjectsARedirectAndANilLocator)
{
    Client().SignIn("client-locator");
    // No count is given, and the calls below rely on such a fault lasting for one request.
    Client().Admin("fault",
        {{"path", "/title"}, {"kind", "status"}, {"value", "200"}, {"message", "移動します"},
            {"locator", "GalleryPresenter"}});
    WireClient::Answer redirect = Client().Call("GET", "/title");
    // This 200 is the application code inside the body, not the HTTP status.
    EXPECT_EQ(redirect.Code(), 200);
    EXPECT_EQ(redirect.Message(), "移動します");
    const msgpack::object* locator = redirect.Find("redirect_presenter_locator");
    ASSERT_NE(locator, nullptr);
    EXPECT_EQ(WireClient::Answer::Find(*locator, "name")->as<std::string>(), "GalleryPresenter");

    Client().Admin("fault", {{"path", "/title"}, {"kind", "nil_locator"}});
    WireClient::Answer nil = Client().Call("GET", "/title");
    EXPECT_EQ(nil.Code(), 0);
    // Find returns null for an absent key but a pointer to a nil object for a key sent as nil. The
    // two cases are told apart here, and the assertion protects the dereference that follows.
    ASSERT_NE(nil.Find("redirect_presenter_locator"), nullptr);
    EXPECT_TRUE(nil.Find("redirect_presenter_locator")->is_nil());
    EXPECT_EQ(Client().Call("GET", "/title").Find("redirect_presenter_locator"), nullptr)
        << "without a screen to name the key is left out";
}

TEST_F(DevServerWireTest, ServesTheMasterFileAtItsPath)
{
    // A bare HTTP client, so the file has to be served without a token, an Accept header or the
    // default parameters.
    httplib::Client http("127.0.0.1", _server->Port());
    auto result = http.Get("/internal/tamber/ostrel/master_data_1_0.bytes");
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 200);
    std::ifstream file(MasterPath(), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_EQ(result->body, bytes);
    // A name that climbs out of its folder and a name with nothing before .bytes must both be
    // unknown paths.
    EXPECT_EQ(http.Get("/internal/tamber/ostrel/master_data_../game.db")->status, 404);
    EXPECT_EQ(http.Get("/internal/tamber/ostrel/master_data_.bytes")->status, 404);
}

TEST_F(DevServerWireTest, RefusesBadInputOnTheCommandLine)
{
    // The shell sends standard error to a file, so the message can be checked too. std::system
    // waits for the command, so the server has to exit by itself instead of starting to listen.
    std::string command = std::string(DEVSERVER_PATH) + " --port 0 --master " + (_directory / "missing").string()
        + " --db " + DatabasePath().string() + " 2>" + (_directory / "err").string();
    EXPECT_EQ(WEXITSTATUS(std::system(command.c_str())), 2);
    std::ifstream error(_directory / "err");
    std::string line;
    std::getline(error, line);
    // The message must name the path that could not be used, not just report a failure.
    EXPECT_NE(line.find((_directory / "missing").string()), std::string::npos) << line;
    std::string help = std::string(DEVSERVER_PATH) + " --help >/dev/null";
    EXPECT_EQ(WEXITSTATUS(std::system(help.c_str())), 0);
}

} // namespace
} // namespace ostrel::testing
