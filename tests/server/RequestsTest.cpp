/*
 * Checks each kind of server request against a table row giving its method, path and own
 * parameters. The row builds the request, the test asks it for the method and address, then lets
 * it write its parameters into a UrlParams and compares the whole list. No connection is made, so
 * the default parameters do not appear. Some requests read the application version or the stored
 * client id, which the fixture provides.
 */
#include "ServerTestSettings.h"
#include "server/TokenLoader.h"
#include "server/UrlParams.h"
#include "server/requests/AccessTokenRequest.h"
#include "server/requests/AuthTokenRequest.h"
#include "server/requests/CreateUserStoriesRequest.h"
#include "server/requests/CreateUserSurveysRequest.h"
#include "server/requests/GetTakeOverCodeRequest.h"
#include "server/requests/InquiryRequest.h"
#include "server/requests/RecoverUserTicketRequest.h"
#include "server/requests/ShowUserSurveysRequest.h"
#include "server/requests/TakeOverAccountRequest.h"
#include "server/requests/TitleRequest.h"
#include "server/requests/UpdatePasswordRequest.h"
#include "server/requests/UpdateUserNameRequest.h"
#include "server/requests/UserShowRequest.h"
#include "server/requests/UserStoriesConsumeTicketRequest.h"
#include "server/requests/UserStoriesFinishReadRequest.h"
#include "server/requests/UserTicketRequest.h"

#include "engine/services/MemoryPreferenceStore.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>

namespace ostrel {
namespace {

using Method = ServerRequestBase::MethodType;

// Holds a function that makes the request, not the request itself. The table is built before SetUp
// runs, so a request made there could not count on the client id and settings that the fixture
// puts in place.
struct RequestCase {
    const char* name;
    std::function<std::unique_ptr<ServerRequestBase>()> make;
    Method method;
    const char* path;
    // Expected in the order the request sets them, with values already escaped as UrlParams keeps
    // them.
    VantorKeyValueList parameters;
};

void PrintTo(const RequestCase& row, std::ostream* out)
{
    *out << row.name;
}

class RequestsTest : public ::testing::TestWithParam<RequestCase> {
protected:
    // The store is replaced before the client id is saved, so the id goes into memory and not into
    // the previous store. It is the same id that the AuthToken row expects.
    void SetUp() override
    {
        _previousStore = engine::PreferenceStore::Install(std::make_shared<engine::MemoryPreferenceStore>());
        TokenLoader::Instance() = TokenLoader();
        TokenLoader::Instance().SaveClientId("3f2b8c1e-0d6a-4c1b-9f7e-2a5d8e4b6c10");
    }
    // A fresh loader drops the saved client id, so the next test cannot pick it up.
    void TearDown() override
    {
        TokenLoader::Instance() = TokenLoader();
        engine::PreferenceStore::Install(_previousStore);
    }

    // Supplies the version that the Title and UserShow rows expect.
    testing::ServerTestSettings _settings {{{"ApplicationVersion", "2.3.4"}}};
    std::shared_ptr<engine::PreferenceStore> _previousStore;
};

TEST_P(RequestsTest, HasItsMethodPathAndParametersInOrder)
{
    const RequestCase& row = GetParam();
    auto request = row.make();
    EXPECT_EQ(request->Method(), row.method);
    // The path is compared as exact text, so a closing slash counts: taking over an account posts
    // to /take_over_account/, while a password update puts to /take_over_account.
    EXPECT_EQ(request->Url(), row.path);
    UrlParams parameters;
    request->SetRequestParams(parameters);
    // Compares the entire list, so an extra, missing or reordered parameter fails the row. An
    // empty list means that the request must add nothing.
    EXPECT_EQ(parameters.Params(), row.parameters);
}

// Copies the arguments into the function, because it runs long after the table row that named them
// is gone. A braced list has no type to deduce here, which is why the rows spell out
// std::vector<int32_t>. Arguments left out fall back to the constructor's own defaults, as in the
// UserTicket row without a chapter.
template <class T, class... Args> std::function<std::unique_ptr<ServerRequestBase>()> Make(Args... args)
{
    return [=] { return std::make_unique<T>(args...); };
}

// Selection ids are sent as one bracketed text: 3, 14, -1 becomes [3,14,-1] and then
// %5B3%2C14%2C-1%5D. An empty list is still sent, as []. The flags is_skip and is_auto go out as
// True and False, not in the lower case that a bool would give. An absent chapter leaves its key
// out altogether. The first argument 15 ends up in the path for tickets, names and shown surveys,
// but the user_stories requests put it in neither path nor parameters.
INSTANTIATE_TEST_SUITE_P(Requests, RequestsTest,
    ::testing::Values(RequestCase {"AccessToken", Make<AccessTokenRequest>(), Method::Post, "/access_token", {}},
        RequestCase {"AuthToken", Make<AuthTokenRequest>(), Method::Post, "/auth_token",
            {{"client_id", "3f2b8c1e-0d6a-4c1b-9f7e-2a5d8e4b6c10"}}},
        RequestCase {"Title", Make<TitleRequest>(), Method::Get, "/title", {{"os_type", "2"}, {"version", "2.3.4"}}},
        RequestCase {"UserShow", Make<UserShowRequest>(std::string("c-1")), Method::Get, "/users/",
            {{"os_type", "2"}, {"version", "2.3.4"}, {"client_id", "c-1"}}},
        RequestCase {"CreateUserStories", Make<CreateUserStoriesRequest>(15, 1002), Method::Post, "/user_stories/",
            {{"story_id", "1002"}}},
        RequestCase {"ConsumeTicket", Make<UserStoriesConsumeTicketRequest>(15, 1003), Method::Post,
            "/user_stories/consume_ticket", {{"story_id", "1003"}}},
        RequestCase {"FinishReadNoSelections",
            Make<UserStoriesFinishReadRequest>(15, 1001, std::vector<int32_t> {}, false, true, 312), Method::Post,
            "/user_stories/finish_read",
            {{"story_id", "1001"}, {"selected_talk_selection_ids", "%5B%5D"}, {"is_skip", "False"}, {"is_auto", "True"},
                {"read_sec", "312"}}},
        RequestCase {"FinishReadSelections",
            Make<UserStoriesFinishReadRequest>(15, 1001, std::vector<int32_t> {3, 14, -1}, true, false, 0),
            Method::Post, "/user_stories/finish_read",
            {{"story_id", "1001"}, {"selected_talk_selection_ids", "%5B3%2C14%2C-1%5D"}, {"is_skip", "True"},
                {"is_auto", "False"}, {"read_sec", "0"}}},
        RequestCase {"UserTicketWithoutChapter", Make<UserTicketRequest>(), Method::Get, "/user_ticket", {}},
        RequestCase {"UserTicketWithChapter", Make<UserTicketRequest>(std::optional<int32_t>(3)), Method::Get,
            "/user_ticket", {{"chapter_id", "3"}}},
        RequestCase {"RecoverByStoryShare", Make<RecoverUserTicketRequest>(15, TicketRecoveryType::StoryShare),
            Method::Put, "/user_ticket/15", {{"type", "story_share"}}},
        RequestCase {"RecoverByShare", Make<RecoverUserTicketRequest>(15, TicketRecoveryType::Share), Method::Put,
            "/user_ticket/15", {{"type", "share"}}},
        RequestCase {"RecoverByAdvertisement", Make<RecoverUserTicketRequest>(15, TicketRecoveryType::Advertisement),
            Method::Put, "/user_ticket/15", {{"type", "viewing_cm"}}},
        RequestCase {"UpdateUserName",
            Make<UpdateUserNameRequest>(
                15, std::string("霧野"), std::string("灯里"), std::string("きりの"), std::string("あかり")),
            Method::Put, "/user_name/15",
            {{"kanji_sei", "%E9%9C%A7%E9%87%8E"}, {"kanji_mei", "%E7%81%AF%E9%87%8C"},
                {"kana_sei", "%E3%81%8D%E3%82%8A%E3%81%AE"}, {"kana_mei", "%E3%81%82%E3%81%8B%E3%82%8A"}}},
        RequestCase {"GetTakeOverCode", Make<GetTakeOverCodeRequest>(), Method::Get, "/take_over_account/edit", {}},
        RequestCase {"TakeOverAccount",
            Make<TakeOverAccountRequest>(std::string("AB12CD"), std::string("p@ss"), std::string("c-2")), Method::Post,
            "/take_over_account/", {{"take_over_code", "AB12CD"}, {"password", "p%40ss"}, {"client_id", "c-2"}}},
        RequestCase {"UpdatePassword", Make<UpdatePasswordRequest>(std::string("secret")), Method::Put,
            "/take_over_account", {{"password", "secret"}}},
        RequestCase {"Inquiry", Make<InquiryRequest>(4), Method::Get, "/inquiries/4", {}},
        RequestCase {"ShowUserSurveys", Make<ShowUserSurveysRequest>(15), Method::Get, "/user_surveys/15", {}},
        RequestCase {"CreateUserSurveys", Make<CreateUserSurveysRequest>(3, std::string("[1,2]")), Method::Post,
            "/user_surveys/", {{"step", "3"}, {"answer", "%5B1%2C2%5D"}}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace ostrel
