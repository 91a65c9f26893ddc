/*
 * Plays whole client sessions against a real devserver process: sign-up, reading a story, moving
 * an account, token renewal, server faults and the master data download. Most tests begin with
 * SignUp, which leaves an auth token in the TokenLoader, and then send requests through
 * DevServerClient. Where the player has to answer a dialog, the request is started with
 * Communicate and awaited afterwards. Faults and jumps in the server's time are set through the
 * admin client.
 */
#include "DevServerClient.h"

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
#include "server/responses/AccessTokenResponse.h"
#include "server/responses/AuthTokenResponse.h"
#include "server/responses/CreateUserStoriesResponse.h"
#include "server/responses/CreateUserSurveysResponse.h"
#include "server/responses/GetTakeOverCodeResponse.h"
#include "server/responses/InquiryResponse.h"
#include "server/responses/RecoverUserTicketResponse.h"
#include "server/responses/ShowUserSurveysResponse.h"
#include "server/responses/TakeOverAccountResponse.h"
#include "server/responses/TitleResponse.h"
#include "server/responses/UpdatePasswordResponse.h"
#include "server/responses/UpdateUserNameResponse.h"
#include "server/responses/UserShowResponse.h"
#include "server/responses/UserStoriesConsumeTicketResponse.h"
#include "server/responses/UserStoriesFinishReadResponse.h"
#include "server/responses/UserTicketResponse.h"

#include "masterdata/MasterManager.h"

#include "engine/core/Clock.h"
#include "engine/io/ReadWholeFile.h"
#include "engine/net/WebRequestSystem.h"

#include <gtest/gtest.h>

namespace ostrel {
namespace {

using testing::DevServerClient;
using Texts = ServerCommunicator::Texts;

// Reduces stories to pairs of id and status in the order received, so that a test can compare them
// with a literal. A missing list gives the same empty result as an empty one.
std::vector<std::pair<int32_t, UserStoryStatus>> States(const std::optional<std::vector<UserStory>>& stories)
{
    std::vector<std::pair<int32_t, UserStoryStatus>> states;
    for (const auto& story : stories.value_or(std::vector<UserStory> {}))
        states.emplace_back(story.StoryId, story.Status());
    return states;
}

// Like States, this treats a missing list as an empty one.
std::vector<int32_t> Choices(const std::optional<std::vector<UserTalkSelection>>& selections)
{
    std::vector<int32_t> ids;
    for (const auto& selection : selections.value_or(std::vector<UserTalkSelection> {}))
        ids.push_back(selection.TalkSelectionId);
    return ids;
}

// A fresh installation: a client id, and an auth token for it.
void SignUp(DevServerClient& e2e)
{
    // AuthTokenRequest is built without arguments, so the id must be with the TokenLoader before
    // the request is sent. The answer is checked to carry that same id.
    TokenLoader::Instance().SaveClientId(TokenLoader::GenerateNewClientId());
    AuthTokenResponse auth = e2e.Send(AuthTokenRequest());
    // A failed ASSERT leaves only this helper; the calling test goes on.
    ASSERT_EQ(auth.AppStatusCode, AppStatusCode::OK);
    ASSERT_TRUE(auth.AuthToken);
    EXPECT_EQ(auth.AuthToken->ClientId, TokenLoader::Instance().ClientId());
    // Only the auth token is stored here. The access token is left to the first request that needs
    // one.
    TokenLoader::Instance().StoreToken(*auth.AuthToken);
}

TEST(DevServerEndToEndTest, AReadingFromTheAuthTokenToTheFinish)
{
    DevServerClient e2e;
    bool dialogSeen = false;
    // Looks for a dialog in every frame and remembers a hit, so one that opened and closed again
    // while a request was under way is still noticed.
    e2e.client->world.loop.AddStep(
        engine::LoopPhase::LateUpdate, 0, [&] { dialogSeen = dialogSeen || e2e.client->OpenDialog().has_value(); });
    SignUp(e2e);

    TitleResponse title = e2e.Send(TitleRequest());
    EXPECT_EQ(title.AppStatusCode, AppStatusCode::OK);
    EXPECT_NE(TokenLoader::Instance().AccessToken(), "") << "the first title renewed the access token on the way";
    ASSERT_TRUE(title.Requester);
    int32_t me = title.Requester->Id;
    // A new user has 5 tickets. Unlocking and then consuming story 1002 brings that to 4, so only
    // one of the two steps is paid for.
    EXPECT_EQ(title.Requester->TicketCount, 5);
    EXPECT_EQ(e2e.client->Server().ServerVersion(), 1);

    CreateUserStoriesResponse unlocked = e2e.Send(CreateUserStoriesRequest(me, 1002));
    EXPECT_EQ(States(unlocked.UserStories),
        (std::vector<std::pair<int32_t, UserStoryStatus>> {{1002, UserStoryStatus::Unlocked}}));
    UserStoriesConsumeTicketResponse consumed = e2e.Send(UserStoriesConsumeTicketRequest(me, 1002));
    EXPECT_EQ(States(consumed.UserStories),
        (std::vector<std::pair<int32_t, UserStoryStatus>> {{1002, UserStoryStatus::ConsumeTicket}}));
    EXPECT_EQ(consumed.Requester->TicketCount, 4);
    UserStoriesFinishReadResponse finished
        = e2e.Send(UserStoriesFinishReadRequest(me, 1002, std::vector<int32_t> {71}, false, true, 95));
    EXPECT_EQ(finished.AppStatusCode, AppStatusCode::OK);
    EXPECT_EQ(States(finished.UserStories),
        (std::vector<std::pair<int32_t, UserStoryStatus>> {{1002, UserStoryStatus::FinishRead}}));
    EXPECT_EQ(Choices(finished.UserTalkSelections), std::vector<int32_t> {71});

    // A second title reads the state afresh, which shows that the server kept the status and the
    // ticket count and did not merely echo them.
    TitleResponse again = e2e.Send(TitleRequest());
    EXPECT_EQ(States(again.UserStories), States(finished.UserStories));
    EXPECT_EQ(again.Requester->TicketCount, 4);
    EXPECT_FALSE(dialogSeen) << "the player saw nothing but the loading dialog";
}

TEST(DevServerEndToEndTest, EveryRequestRoundTrips)
{
    DevServerClient e2e;
    SignUp(e2e);
    // Here the access token is asked for and stored by hand, unlike in the reading test, where the
    // title request brings it along.
    AccessTokenResponse access = e2e.Send(AccessTokenRequest());
    ASSERT_EQ(access.AppStatusCode, AppStatusCode::OK);
    TokenLoader::Instance().StoreAccessToken(access.AccessToken.value_or(""));
    TitleResponse title = e2e.Send(TitleRequest());
    int32_t me = title.Requester->Id;
    EXPECT_EQ(title.TermOfService.value_or("").empty(), false);

    // This looks the user up by client id and must find the one the title named. The true switches
    // error handling off for the request.
    UserShowResponse shown = e2e.Send(UserShowRequest(*TokenLoader::Instance().ClientId()), true);
    EXPECT_EQ(shown.AppStatusCode, AppStatusCode::OK);
    EXPECT_EQ(shown.User->Id, me);

    // Spends a ticket so that the recovery has something to give back: 5 - 1 = 4, then 4 + 1 = 5.
    e2e.Send(UserStoriesConsumeTicketRequest(me, 1003));
    UserTicketResponse ticket = e2e.Send(UserTicketRequest(1));
    EXPECT_EQ(ticket.MaxShareCountPerDay, 3);
    // Read before the recovery by advertisement below, so that one is not yet counted.
    EXPECT_EQ(ticket.RemainingTodayAdvertisementCount, 3);
    RecoverUserTicketResponse recovered = e2e.Send(RecoverUserTicketRequest(me, TicketRecoveryType::Advertisement));
    EXPECT_EQ(recovered.User->TicketCount, 5);
    EXPECT_EQ(recovered.RecoveredMessage, "『手鏡』が1つ回復しました");

    UpdateUserNameResponse named = e2e.Send(UpdateUserNameRequest(me, "霧野", "灯里", "きりの", "あかり"));
    EXPECT_EQ(named.Requester->KanjiMei, "灯里");
    // The full name is the two kanji parts joined by a space.
    EXPECT_EQ(named.Requester->GetFullKanjiName(), "霧野 灯里");

    GetTakeOverCodeResponse code = e2e.Send(GetTakeOverCodeRequest());
    ASSERT_TRUE(code.TakeOverAccount);
    EXPECT_EQ(e2e.Send(UpdatePasswordRequest("hunter22")).AppStatusCode, AppStatusCode::OK);
    // The password differs from the stored one in its last digit only, while the code is right.
    // Communicate is called directly because Send would wait for an answer that does not come
    // until the dialog is closed.
    auto wrong = e2e.client->Server().Communicate(
        TakeOverAccountRequest(code.TakeOverAccount->TakeOverCode, "hunter23", *TokenLoader::Instance().ClientId()));
    EXPECT_EQ(e2e.AnswerDialog(),
        (testing::ServerWorld::Dialog {"エラー", "引き継ぎコードまたはパスワードが間違っています"}));
    TakeOverAccountResponse refused = e2e.Await(wrong);
    EXPECT_EQ(refused.AppStatusCode, AppStatusCode::UserError);
    EXPECT_EQ(refused.AppMessage, std::nullopt) << "shown once";

    InquiryResponse inquiry = e2e.Send(InquiryRequest(1));
    EXPECT_EQ(inquiry.MailAddress, "support@ostrel.example");
    CreateUserSurveysResponse answered = e2e.Send(CreateUserSurveysRequest(3, "[1,2]"));
    EXPECT_EQ(answered.UserSurvey->Step3Answer, "[1,2]");
    // Asked for in a separate request, the answer shows that the survey was stored.
    ShowUserSurveysResponse survey = e2e.Send(ShowUserSurveysRequest(me));
    EXPECT_EQ(survey.UserSurvey->UserId, me);
    EXPECT_EQ(survey.UserSurvey->Step3Answer, "[1,2]");
}

TEST(DevServerEndToEndTest, AnAccountMovesToAnotherInstallation)
{
    DevServerClient e2e;
    SignUp(e2e);
    TitleResponse title = e2e.Send(TitleRequest());
    // Spending a ticket marks the account: it holds 4, while a newly created one would hold 5.
    e2e.Send(UserStoriesConsumeTicketRequest(title.Requester->Id, 1002));
    // The code and the password belong to the first account and have to be set up before its
    // tokens are dropped.
    std::string code = e2e.Send(GetTakeOverCodeRequest()).TakeOverAccount->TakeOverCode;
    e2e.Send(UpdatePasswordRequest("hunter22"));

    // The other device: a fresh client id and tokens.
    TokenLoader::Instance() = TokenLoader();
    // SignUp generates another client id, so from here on the old account is reached only by its
    // code and password.
    SignUp(e2e);
    TakeOverAccountResponse moved
        = e2e.Send(TakeOverAccountRequest(code, "hunter22", *TokenLoader::Instance().ClientId()));
    ASSERT_EQ(moved.AppStatusCode, AppStatusCode::OK);
    EXPECT_EQ(moved.User->Id, title.Requester->Id);
    // Without an access token the next title has to obtain a new one, now that the account has
    // moved.
    TokenLoader::Instance().ClearAccessToken();
    TitleResponse after = e2e.Send(TitleRequest());
    EXPECT_EQ(after.Requester->Id, title.Requester->Id);
    // The 4 left after the spent ticket, not the 5 of a new user.
    EXPECT_EQ(after.Requester->TicketCount, 4);
}

TEST(DevServerEndToEndTest, AnExpiredAccessTokenIsRenewedInvisibly)
{
    // Access tokens last 60 seconds here. Moving the server's time by 61 puts the first token just
    // past its end without any real waiting.
    DevServerClient e2e({"--access-token-ttl", "60"});
    SignUp(e2e);
    e2e.Send(TitleRequest());
    std::string first = TokenLoader::Instance().AccessToken();
    e2e.admin->Admin("advance_time", {{"seconds", "61"}});
    TitleResponse title = e2e.Send(TitleRequest());
    EXPECT_EQ(title.AppStatusCode, AppStatusCode::OK);
    // A different token proves that a renewal took place; the title's OK alone would not.
    EXPECT_NE(TokenLoader::Instance().AccessToken(), first);
    EXPECT_FALSE(e2e.client->OpenDialog());
}

TEST(DevServerEndToEndTest, AServerErrorShowsTheGenericTextAndTheResendSucceeds)
{
    DevServerClient e2e;
    SignUp(e2e);
    // This title gets the access token out of the way, so that the fault below meets the request
    // under test.
    e2e.Send(TitleRequest());
    // The fault hits one title request: once the dialog is answered, the resend gets through
    // without the test removing anything.
    e2e.admin->Admin("fault", {{"path", "/title"}, {"kind", "http"}, {"value", "500"}});
    auto task = e2e.client->Server().Communicate(TitleRequest());
    // An HTTP 500 is shown with the same generic text as a network error.
    EXPECT_EQ(
        e2e.AnswerDialog(), (testing::ServerWorld::Dialog {"エラー", Texts::Generic(AppStatusCode::NetworkError)}));
    EXPECT_EQ(e2e.Await(task).AppStatusCode, AppStatusCode::OK);
}

TEST(DevServerEndToEndTest, AStalledServerRunsIntoTheTimeout)
{
    DevServerClient e2e;
    SignUp(e2e);
    e2e.Send(TitleRequest());
    // Lets the test jump past the timeout without waiting for it. RunUntil measures with
    // std::chrono::steady_clock, so its own limit keeps running while this clock stands still.
    auto clock = std::make_shared<engine::VirtualClock>();
    auto previous = engine::Clock::Install(clock);
    e2e.admin->Admin("fault", {{"path", "/title"}, {"kind", "delay"}, {"value", "1500"}});
    // With error handling off, the failure comes back in the response together with its message,
    // and no dialog holds up the task.
    auto task = e2e.client->Server().Communicate(TitleRequest(), true);
    // The request has to be under way before the clock moves; otherwise its start would move along
    // and no timeout would follow.
    e2e.RunUntil([&] { return e2e.client->world.FrameCount() > 0 && e2e.client->Server().LoadingCount() == 1; });
    e2e.client->world.Frames(5);
    EXPECT_FALSE(task.IsCompleted());
    // One second past the limit, so the result does not hang on the exact boundary.
    clock->Advance(Connection::DefaultTimeoutSec + 1);
    TitleResponse response = e2e.Await(task);
    engine::Clock::Install(previous);
    EXPECT_EQ(response.AppStatusCode, AppStatusCode::NetworkError);
    EXPECT_EQ(response.AppMessage, ErrorMessage::RequestTimeoutErrorMessage);
}

TEST(DevServerEndToEndTest, ABodyOverTheLimitFailsCleanly)
{
    DevServerClient e2e;
    SignUp(e2e);
    e2e.Send(TitleRequest());
    // A title answer is longer than 64 bytes. The limit is lowered only after sign-up and a first
    // title, so that those are not cut off as well.
    e2e.client->world.loop.Service<engine::net::WebRequestSystem>().SetMaxBodyBytes(64);
    TitleResponse response = e2e.Send(TitleRequest(), true);
    EXPECT_EQ(response.AppStatusCode, AppStatusCode::NetworkError);
    EXPECT_EQ(response.AppMessage, ErrorMessage::NetworkErrorMessage);
    // The service lives on in this world, so the normal limit must be back before the last request
    // can show that the failure left nothing behind.
    e2e.client->world.loop.Service<engine::net::WebRequestSystem>().SetMaxBodyBytes(
        engine::net::WebRequestSystem::DefaultMaxBodyBytes);
    EXPECT_EQ(e2e.Send(TitleRequest()).AppStatusCode, AppStatusCode::OK) << "the next one is whole";
}

TEST(DevServerEndToEndTest, TheMasterDataDownloadsFromTheServer)
{
    DevServerClient e2e;
    // There is no SignUp in this test: the download needs neither a client id nor a token.
    MasterManager manager;
    // The served file lies in the same directory, so the download needs a name of its own to keep
    // the two apart.
    std::string local = (e2e.directory / "downloaded.bytes").string();
    auto task = manager.LoadMasterDataFromRemote(local, "1_0");
    EXPECT_TRUE(e2e.Await(task));
    EXPECT_EQ(manager.Database()->MasterStoryTable().FindById(1002).TicketUse(), 1);
    // Compares contents, so a download that parses but differs from the served file still fails.
    EXPECT_EQ(
        engine::ReadWholeFile(local, 1 << 20), engine::ReadWholeFile(e2e.directory / "MasterData_1_0.bytes", 1 << 20));
}

} // namespace
} // namespace ostrel
