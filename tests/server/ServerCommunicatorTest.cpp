/*
 * Runs ServerCommunicator::Communicate against a ServerWorld and checks what was sent, which
 * dialogs opened and how the call ended. A test first queues replies by path, then starts the call
 * and turns frames through Await, AnswerDialog or FramesUntil, since the calls advance with the
 * frames. A parameterized table covers the outcome of each status, and single tests cover token
 * renewal, the loading count and the communicator's lifetime. Tokens live in the TokenLoader
 * singleton, which ServerWorld resets before and after each test.
 */
#include "ServerWorld.h"

#include "server/requests/AuthTokenRequest.h"
#include "server/requests/TitleRequest.h"
#include "server/requests/UserShowRequest.h"
#include "server/responses/AccessTokenResponse.h"
#include "server/responses/AuthTokenResponse.h"
#include "server/responses/TitleResponse.h"
#include "server/responses/UserShowResponse.h"

#include "framework/CommonRootPresenter.h"

#include "engine/core/Runtime.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <ostream>

namespace ostrel {
namespace {

using testing::ServerWorld;
using Texts = ServerCommunicator::Texts;

// Sets only the status and the message. An absent message and an empty one are different inputs:
// for Maintenance the table expects the stock body for the first and an empty body for the second.
ServerResponse Envelope(AppStatusCode code, std::optional<std::string> message = std::nullopt)
{
    ServerResponse response;
    response.AppStatusCode = code;
    response.AppMessage = std::move(message);
    return response;
}

// A filled success answer. The status is left at its default, which the tests expect to be OK;
// ticket count 4 and server version 7 are the values they look for afterwards.
TitleResponse Title(int64_t serverVersion = 7)
{
    TitleResponse title;
    title.UserStories = std::vector<UserStory> {{15, 1001, "finish_read"}};
    title.UserTalkSelections = std::vector<UserTalkSelection> {};
    title.TermOfService = "規約";
    User requester;
    requester.Id = 15;
    requester.TicketCount = 4;
    title.Requester = requester;
    title.ServerVersion = serverVersion;
    return title;
}

AccessTokenResponse Access(std::string token)
{
    AccessTokenResponse response;
    response.AccessToken = std::move(token);
    return response;
}

std::optional<std::string> Authorization(const engine::net::FakeWebTransport::SentRequest& sent)
{
    return sent.Header("Authorization");
}

class ServerCommunicatorTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so queued replies, sent requests and tokens
    // do not carry over.
    ServerWorld w;
};

TEST_F(ServerCommunicatorTest, SendsTheRequestWithDefaultsAndTokenAndReturnsItsAnswer)
{
    TokenLoader::Instance().StoreToken({"auth-1", "c-1"});
    TokenLoader::Instance().StoreAccessToken("access-1");
    w.Answer("/title", Title());
    // One reply for each of the two calls below. A request beyond the queued replies fails the
    // test in ServerWorld::NextReply.
    w.Answer("/title", Title());
    auto task = w.Server().Communicate(TitleRequest());
    TitleResponse title = w.Await(task);
    EXPECT_EQ(title.AppStatusCode, AppStatusCode::OK);
    EXPECT_EQ(title.TermOfService, "規約");
    ASSERT_EQ(w.CountSentTo("/title"), 1);
    const auto sent = w.SentTo("/title").front();
    EXPECT_EQ(sent.method, "GET");
    // The URL is checked from both ends, which leaves the value of idfv in the middle open.
    EXPECT_TRUE(sent.url.starts_with("https://api.ostrel.example/title?idfa=&idfv="));
    EXPECT_TRUE(sent.url.ends_with("&format=mpac&version=0.1.0&server_version=0&os_type=2"));
    EXPECT_EQ(sent.Header("Accept"), "application/x-msgpack");
    // Both tokens are stored, and the access token takes precedence over "auth-1".
    EXPECT_EQ(Authorization(sent), "Token access-1");
    EXPECT_EQ(sent.timeoutSeconds, 180);
    // The first URL still said server_version=0. The answer's ServerVersion of 7 is remembered by
    // the communicator and shows up in the next URL.
    EXPECT_EQ(w.Server().ServerVersion(), 7);

    auto again = w.Server().Communicate(TitleRequest());
    w.Await(again);
    EXPECT_TRUE(w.SentTo("/title").back().url.ends_with("&server_version=7&os_type=2"))
        << "the server version of the last title answer";
}

TEST_F(ServerCommunicatorTest, TheRequesterOfASuccessGoesToTheCurrentSaveData)
{
    // Records each user handed over, so the test can tell "never called" from "called once with
    // the right data".
    struct Sink final : IRequesterSink {
        void SetUser(const User& user) override { users.push_back(user); }
        std::vector<User> users;
    };
    auto sink = std::make_shared<Sink>();
    IRequesterSink::Install(sink);
    w.Answer("/title", Envelope(AppStatusCode::UserError, "x"));
    w.Answer("/title", Title());
    auto refused = w.Server().Communicate(TitleRequest());
    // UserError opens a dialog, and the call returns only after it has been answered.
    w.AnswerDialog();
    w.Await(refused);
    EXPECT_TRUE(sink->users.empty()) << "only a success carries the requester over";
    auto task = w.Server().Communicate(TitleRequest());
    w.Await(task);
    ASSERT_EQ(sink->users.size(), 1u);
    EXPECT_EQ(sink->users[0].TicketCount, 4);
    // The sink is installed through a static call that ServerWorld does not undo, so it is taken
    // out here for the tests that follow.
    IRequesterSink::Install({});
}

// How a call goes on after its dialog, if there is one. Returns and Quits both complete the task,
// Quits with a quit request on top; Resends sends the same request again; the two GoesTo values
// switch screens and leave the task incomplete forever.
enum class Then { Returns, Resends, GoesToTitle, GoesToCommonRoot, Quits };

struct StatusCase {
    // The constructor lets rows leave out the last two values. The returned status then stays OK,
    // which the test also reads for rows that never return, when it checks for opened URLs.
    StatusCase(const char* name, ServerWorld::Reply reply, std::optional<ServerWorld::Dialog> dialog, Then then,
        AppStatusCode returned = AppStatusCode::OK, std::optional<std::string> returnedMessage = std::nullopt)
        : name(name),
          reply(std::move(reply)),
          dialog(std::move(dialog)),
          then(then),
          returned(returned),
          returnedMessage(std::move(returnedMessage))
    {
    }
    const char* name;
    ServerWorld::Reply reply;
    // Without a value the test neither waits for a dialog nor answers one.
    std::optional<ServerWorld::Dialog> dialog;
    Then then;
    AppStatusCode returned;
    // The message in the returned response, not the dialog's text. For UserError with a message
    // the dialog shows the text, but the caller gets none.
    std::optional<std::string> returnedMessage;
};

void PrintTo(const StatusCase& row, std::ostream* out)
{
    *out << row.name;
}

// The HTTP status is 200 even for errors, because the outcome travels in the body's AppStatusCode.
// The HttpNotFound row covers the other case with a real 404.
ServerWorld::Reply Wire(const ServerResponse& response)
{
    return ServerWorld::Reply::Bytes(200, engine::serial::Serializer::Serialize(response));
}

// The name goes in unchecked, so rows can name screens that are unknown or no root. With
// toGallery, a second locator for GalleryPresenter is nested in the parameters of the first.
ServerWorld::Reply Redirect(std::optional<std::string> message, std::string name, bool toGallery)
{
    ServerResponse response = Envelope(AppStatusCode::Redirect, std::move(message));
    PresenterLocator locator(name);
    if (toGallery)
        locator.Parameters->emplace(
            CommonRootPresenter::ParameterKey::InitPageLocator, PresenterLocator(std::string("GalleryPresenter")));
    response.RedirectPresenterLocator = locator;
    return Wire(response);
}

// Takes a plain number so that rows can use codes without an enumerator, such as 4242. The table
// expects 3000 for HTTP and network failures and 3100 for a body that does not decode.
std::string Generic(int code)
{
    return Texts::Generic(static_cast<AppStatusCode>(code));
}

// TestWithParam would bring in a second ::testing::Test base beside the fixture's, so only the
// parameter interface is added.
class StatusTableTest : public ServerCommunicatorTest, public ::testing::WithParamInterface<StatusCase> { };

TEST_P(StatusTableTest, ShowsItsDialogAndReturnsResendsOrLeaves)
{
    const StatusCase& row = GetParam();
    w.AnswerWith("/title", row.reply);
    // Consumed only by rows that resend. In the other rows it stays queued, and the count of one
    // sent request proves that nothing asked for it.
    w.Answer("/title", Title());
    // The world starts on the title screen, so the screen's name alone cannot prove a switch to
    // it. The number of appearances has to rise above this value.
    int titlesBefore = StandInScreens::Log().Count("TitlePresenter.OnDidAppear");
    auto task = w.Server().Communicate(TitleRequest());
    if (row.dialog) {
        EXPECT_EQ(w.AnswerDialog(), *row.dialog);
    }
    switch (row.then) {
    case Then::Returns:
    case Then::Quits: {
        TitleResponse response = w.Await(task);
        EXPECT_EQ(response.AppStatusCode, row.returned);
        EXPECT_EQ(response.AppMessage, row.returnedMessage);
        EXPECT_EQ(w.CountSentTo("/title"), 1);
        // Checked for both outcomes, so a row that merely returns also proves that no quit was
        // requested.
        EXPECT_EQ(engine::Runtime::Current().QuitRequested(), row.then == Then::Quits);
        break;
    }
    case Then::Resends:
        EXPECT_EQ(w.Await(task).AppStatusCode, AppStatusCode::OK);
        EXPECT_EQ(w.CountSentTo("/title"), 2);
        break;
    case Then::GoesToTitle:
    case Then::GoesToCommonRoot: {
        const char* screen = row.then == Then::GoesToTitle ? "TitlePresenter" : "CommonRootPresenter";
        w.world.FramesUntil([&] {
            // For the title the count must exceed its old value: from 1 it has to reach 2. For the
            // common root the bool subtracts 1, so 1 > 0 already holds and the screen's name alone
            // decides.
            return w.world.CurrentScreen() == screen
                && StandInScreens::Log().Count("TitlePresenter.OnDidAppear")
                > titlesBefore - (row.then == Then::GoesToCommonRoot);
        });
        // Time for a late second switch, a resend or a completed task to show itself before the
        // checks below.
        w.world.Frames(120);
        EXPECT_EQ(w.world.CurrentScreen(), screen);
        EXPECT_FALSE(task.IsCompleted()) << "a forced switch never completes the call";
        EXPECT_EQ(w.Server().LoadingCount(), 0) << "released before the switch";
        EXPECT_EQ(w.CountSentTo("/title"), 1);
        break;
    }
    }
    // Both sides are compared as bools: a URL must have been opened in the row that returns
    // ClientUpdateRequired, and none in any other.
    EXPECT_TRUE(w.urls->Opened().empty() == (row.returned != AppStatusCode::ClientUpdateRequired));
}

using Dialog = ServerWorld::Dialog;

// A redirect shows a dialog only when its message has text, and it ends on the title screen when
// the locator is missing, unknown or names a screen that is no root. Error ignores the server's
// message and shows the generic text, while Maintenance and UserError show the message they were
// given. Changing one of these rules means changing its row here.
INSTANTIATE_TEST_SUITE_P(Statuses, StatusTableTest,
    ::testing::Values(StatusCase("Ok", Wire(Title()), std::nullopt, Then::Returns),
        StatusCase("ClientUpdateRequired", Wire(Envelope(AppStatusCode::ClientUpdateRequired)),
            Dialog {Texts::VersionCheckTitle, Texts::VersionCheckBody}, Then::Returns,
            AppStatusCode::ClientUpdateRequired),
        StatusCase("DataUpdateRequiered", Wire(Envelope(AppStatusCode::DataUpdateRequiered)),
            Dialog {"エラー", Generic(101)}, Then::Resends),
        StatusCase("RedirectWithAMessage", Redirect("移動します", "CommonRootPresenter", true),
            Dialog {"", "移動します"}, Then::GoesToCommonRoot),
        StatusCase(
            "RedirectWithoutAMessage", Redirect("", "CommonRootPresenter", true), std::nullopt, Then::GoesToCommonRoot),
        StatusCase("RedirectToAnUnknownScreen", Redirect(std::nullopt, "EvilPresenter", false), std::nullopt,
            Then::GoesToTitle),
        StatusCase("RedirectToAScreenThatIsNoRoot", Redirect(std::nullopt, "GalleryPresenter", false), std::nullopt,
            Then::GoesToTitle),
        StatusCase("RedirectWithoutALocator", Wire(Envelope(AppStatusCode::Redirect)), std::nullopt, Then::GoesToTitle),
        StatusCase(
            "Error", Wire(Envelope(AppStatusCode::Error, "ignored")), Dialog {"エラー", Generic(1000)}, Then::Resends),
        StatusCase("MaintenanceWithAMessage", Wire(Envelope(AppStatusCode::Maintenance, "15時まで")),
            Dialog {"メンテナンス", "15時まで"}, Then::GoesToTitle),
        StatusCase("MaintenanceWithAnEmptyMessage", Wire(Envelope(AppStatusCode::Maintenance, "")),
            Dialog {"メンテナンス", ""}, Then::GoesToTitle),
        StatusCase("MaintenanceWithoutAMessage", Wire(Envelope(AppStatusCode::Maintenance)),
            Dialog {"メンテナンス", Texts::MaintenanceBody}, Then::GoesToTitle),
        StatusCase("Banned", Wire(Envelope(AppStatusCode::Banned)), Dialog {"エラー", Texts::BannedBody}, Then::Quits,
            AppStatusCode::Banned),
        StatusCase("AuthTokenNotFound", Wire(Envelope(AppStatusCode::AuthTokenNotFoundError)),
            Dialog {"エラー", Generic(1600)}, Then::Resends),
        StatusCase("UserErrorWithAMessage", Wire(Envelope(AppStatusCode::UserError, "『手鏡』が足りません")),
            Dialog {"エラー", "『手鏡』が足りません"}, Then::Returns, AppStatusCode::UserError, std::nullopt),
        StatusCase("UserErrorWithoutAMessage", Wire(Envelope(AppStatusCode::UserError)),
            Dialog {"エラー", Generic(2000)}, Then::Returns, AppStatusCode::UserError, std::nullopt),
        StatusCase("UnnamedStatus", Wire(Envelope(static_cast<AppStatusCode>(4242))), Dialog {"エラー", Generic(4242)},
            Then::Resends),
        StatusCase(
            "HttpNotFound", ServerWorld::Reply::Text(404, "not here"), Dialog {"エラー", Generic(3000)}, Then::Resends),
        StatusCase("NetworkFailure", ServerWorld::Reply::NetworkError("Cannot connect to destination host"),
            Dialog {"エラー", Generic(3000)}, Then::Resends),
        StatusCase("Undecodable", ServerWorld::Reply::Bytes(200, {0x85, 0xc1}), Dialog {"エラー", Generic(3100)},
            Then::Resends)),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ServerCommunicatorTest, AnExpiredAccessTokenIsRenewedWithoutADialog)
{
    TokenLoader::Instance().StoreToken({"auth-1", "c-1"});
    TokenLoader::Instance().StoreAccessToken("access-old");
    // The first title request is refused and the second accepted; the access token reply is used
    // between them.
    w.Answer("/title", Envelope(AppStatusCode::AuthenticationError));
    w.Answer("/title", Title());
    w.Answer("/access_token", Access("access-new"));
    auto task = w.Server().Communicate(TitleRequest());
    bool dialogSeen = false;
    w.world.FramesUntil([&] {
        // Sampled on each frame, because a dialog that opened and closed again would be gone by
        // the time the call completes.
        dialogSeen = dialogSeen || w.OpenDialog().has_value();
        return task.IsCompleted();
    });
    EXPECT_FALSE(dialogSeen);
    EXPECT_EQ(task.GetResult().AppStatusCode, AppStatusCode::OK);
    ASSERT_EQ(w.CountSentTo("/title"), 2);
    EXPECT_EQ(Authorization(w.SentTo("/title")[0]), "Token access-old");
    EXPECT_EQ(Authorization(w.SentTo("/access_token")[0]), "Token auth-1") << "the access token was cleared first";
    EXPECT_EQ(Authorization(w.SentTo("/title")[1]), "Token access-new");
    EXPECT_EQ(TokenLoader::Instance().AccessToken(), "access-new");
}

TEST_F(ServerCommunicatorTest, AnUnknownAuthTokenIsReplacedWithTheClientId)
{
    TokenLoader::Instance().SaveClientId("c-77");
    TokenLoader::Instance().StoreToken({"auth-stale", "c-77"});
    w.Answer("/title", Envelope(AppStatusCode::AuthenticationError));
    w.Answer("/title", Title());
    // The renewal is refused because the auth token itself is unknown. That leads one step further
    // back, to /auth_token, where the saved client id identifies the user.
    w.Answer("/access_token", Envelope(AppStatusCode::AuthTokenNotFoundError));
    AuthTokenResponse auth;
    auth.AuthToken = AuthToken {"auth-fresh", "c-77"};
    w.Answer("/auth_token", auth);
    auto task = w.Server().Communicate(TitleRequest());
    EXPECT_EQ(w.Await(task).AppStatusCode, AppStatusCode::OK);
    ASSERT_EQ(w.CountSentTo("/auth_token"), 1);
    EXPECT_NE(w.SentTo("/auth_token")[0].BodyText().find("&client_id=c-77"), std::string::npos);
    EXPECT_EQ(TokenLoader::Instance().Token(), "auth-fresh");
    // The old access token is not in play here, so the retry goes out with the new auth token
    // directly. /access_token had a single reply, so asking it again would have failed the test.
    EXPECT_EQ(Authorization(w.SentTo("/title")[1]), "Token auth-fresh");
}

TEST_F(ServerCommunicatorTest, AFailedRenewalAsksThenGoesToTheTitle)
{
    w.Answer("/title", Envelope(AppStatusCode::AuthenticationError));
    // One reply only: a renewal that fails with Error is not tried again.
    w.Answer("/access_token", Envelope(AppStatusCode::Error));
    auto task = w.Server().Communicate(TitleRequest());
    EXPECT_EQ(w.AnswerDialog(), (ServerWorld::Dialog {"エラー", Texts::RenewalFailedBody}));
    // The first appearance is the world's start on the title, the second is the forced switch.
    w.world.FramesUntil([&] { return StandInScreens::Log().Count("TitlePresenter.OnDidAppear") == 2; });
    EXPECT_FALSE(task.IsCompleted());
    EXPECT_EQ(w.Server().LoadingCount(), 0);
}

TEST_F(ServerCommunicatorTest, WithErrorHandlingOffAFailedRenewalReturnsAfterOneAttempt)
{
    // Replies are found by the exact path without its query, so "/users/" must be the whole path
    // of this request.
    w.Answer("/users/", Envelope(AppStatusCode::AuthenticationError));
    w.Answer("/access_token", Envelope(AppStatusCode::Error));
    // The second argument, true, turns error handling off. The dialog about the failed renewal
    // still opens, but afterwards the refused status goes back to the caller instead of a switch
    // to the title.
    auto task = w.Server().Communicate(UserShowRequest("c-9"), true);
    EXPECT_EQ(w.AnswerDialog().body, Texts::RenewalFailedBody);
    EXPECT_EQ(w.Await(task).AppStatusCode, AppStatusCode::AuthenticationError);
    EXPECT_EQ(w.CountSentTo("/users/"), 1);
    EXPECT_EQ(w.CountSentTo("/access_token"), 1);
}

TEST_F(ServerCommunicatorTest, WithErrorHandlingOffOtherStatusesReachTheCallerWithoutADialog)
{
    // With error handling on, this status would open a dialog and lead to the title screen, as the
    // table shows. Here the caller gets both status and message untouched.
    w.Answer("/users/", Envelope(AppStatusCode::Maintenance, "メンテ"));
    auto task = w.Server().Communicate(UserShowRequest("c-9"), true);
    UserShowResponse response = w.Await(task);
    EXPECT_EQ(response.AppStatusCode, AppStatusCode::Maintenance);
    EXPECT_EQ(response.AppMessage, "メンテ");
    EXPECT_FALSE(w.OpenDialog());
}

TEST_F(ServerCommunicatorTest, AtMostThreeSilentRenewalsThenTheDialog)
{
    TokenLoader::Instance().StoreToken({"auth-1", "c-1"});
    // Both replies repeat, so only the communicator's own limit can end the exchange. Title 1 is
    // refused, then renewals 1, 2 and 3 are each followed by another refused title request, which
    // makes three renewals and four title requests before the dialog.
    w.AnswerAlways("/title", Envelope(AppStatusCode::AuthenticationError));
    w.AnswerAlways("/access_token", Access("access-never-accepted"));
    auto task = w.Server().Communicate(TitleRequest());
    EXPECT_EQ(w.AnswerDialog().body, Texts::RenewalFailedBody);
    EXPECT_EQ(w.CountSentTo("/access_token"), 3);
    EXPECT_EQ(w.CountSentTo("/title"), 4);
    w.world.FramesUntil([&] { return StandInScreens::Log().Count("TitlePresenter.OnDidAppear") == 2; });
    EXPECT_FALSE(task.IsCompleted());
}

TEST_F(ServerCommunicatorTest, OneLoadingDialogCoversOverlappingCalls)
{
    // Without a delay the calls could be over before the loading dialog can be observed.
    w.fake->SetLatency(20);
    w.Answer("/title", Title());
    w.Answer("/title", Title());
    auto first = w.Server().Communicate(TitleRequest());
    EXPECT_EQ(w.Server().LoadingCount(), 0) << "counted from the next frame";
    w.world.FramesUntil([&] { return w.LoadingDialogs() == 1; });
    auto second = w.Server().Communicate(TitleRequest());
    EXPECT_EQ(w.Server().LoadingCount(), 2) << "a running batch takes it at once";
    w.world.FramesUntil([&] { return first.IsCompleted(); });
    // Both calls may complete in the same frame, and then there is no moment with a count of 1 to
    // check.
    if (!second.IsCompleted()) {
        EXPECT_EQ(w.Server().LoadingCount(), 1) << "the batch runs on for the second call";
    }
    w.world.FramesUntil([&] { return second.IsCompleted(); });
    // The count drops at once, but the dialog needs some frames to close; 30 is the limit for
    // that.
    w.world.FramesUntil([&] { return w.LoadingDialogs() == 0; }, 30);
    EXPECT_EQ(w.Server().LoadingCount(), 0);
}

TEST_F(ServerCommunicatorTest, CallsStartedInOneFrameOpenTwoDialogsThatCloseTogether)
{
    w.fake->SetLatency(20);
    w.Answer("/title", Title());
    w.Answer("/title", Title());
    auto first = w.Server().Communicate(TitleRequest());
    auto second = w.Server().Communicate(TitleRequest());
    // Neither call finds a running batch, because counting starts only with the next frame, so
    // each opens a dialog of its own. In the test above the second call came later and joined the
    // first.
    w.world.FramesUntil([&] { return w.LoadingDialogs() == 2; });
    EXPECT_EQ(w.Server().LoadingCount(), 2);
    w.world.FramesUntil([&] { return first.IsCompleted() && second.IsCompleted(); });
    EXPECT_EQ(w.Server().LoadingCount(), 0);
    w.world.FramesUntil([&] { return w.LoadingDialogs() == 0; }, 30);
}

TEST_F(ServerCommunicatorTest, AFailingCallGivesItsLoadingShareBack)
{
    // Fails while its parameters are being collected. No reply is queued, so a request that went
    // out all the same would fail the test.
    struct Throwing final : ServerRequest<TitleResponse> {
        std::string Url() const override { return "/title"; }
        void SetRequestParams(IRequestParameter&) const override { throw std::runtime_error("no parameters"); }
    };
    auto task = w.Server().Communicate(Throwing());
    w.world.FramesUntil([&] { return task.IsCompleted(); });
    // The exception is kept in the task and rethrown here. The loading share must have been
    // returned on that path too, or the dialog would stay open.
    EXPECT_THROW(task.GetResult(), std::runtime_error);
    EXPECT_EQ(w.Server().LoadingCount(), 0);
    w.world.FramesUntil([&] { return w.LoadingDialogs() == 0; }, 30);
}

TEST_F(ServerCommunicatorTest, ARequestThatFindsNoAnswerLeftFailsTheTestUnlessTheAnswerRepeats)
{
    w.Answer("/title", Title());
    auto answered = w.Server().Communicate(TitleRequest());
    w.Await(answered);
    // Declared outside the macro's block so that the task survives it and can be checked
    // afterwards.
    std::optional<engine::Task<TitleResponse>> unanswered;
    // Catches the ADD_FAILURE from NextReply and matches it by its text; unwrapped, it would fail
    // this very test.
    EXPECT_NONFATAL_FAILURE(
        {
            unanswered = w.Server().Communicate(TitleRequest());
            w.world.Frames(5);
        },
        "no answer left for GET /title");
    // The request got no reply at all, not an error, so the call is still waiting.
    EXPECT_FALSE(unanswered->IsCompleted());

    w.AnswerAlways("/users/", UserShowResponse());
    // Three calls served by one repeating reply.
    for (int call = 0; call < 3; ++call) {
        auto task = w.Server().Communicate(UserShowRequest("c-9"));
        EXPECT_EQ(w.Await(task).AppStatusCode, AppStatusCode::OK);
    }
}

TEST_F(ServerCommunicatorTest, AReplacedCommunicatorFinishesTheCallsItRuns)
{
    w.fake->SetLatency(10);
    w.Answer("/title", Title());
    auto task = w.Server().Communicate(TitleRequest());
    // Observes the old communicator without keeping it alive. Once both the world and the app hold
    // the new one, only the running call can still own it.
    std::weak_ptr<ServerCommunicator> old = w.server;
    w.server = std::make_shared<ServerCommunicator>();
    w.world.App()->SetServer(w.server);
    EXPECT_FALSE(old.expired()) << "kept by its call";
    EXPECT_EQ(w.Await(task).AppStatusCode, AppStatusCode::OK);
    // Gives the finished call time to drop its reference. The task is still in scope, so holding
    // on to a completed task must not keep the communicator alive.
    w.world.Frames(2);
    EXPECT_TRUE(old.expired());
}

} // namespace
} // namespace ostrel
