/*
 * Tests the server-backed save data from the first title request to an account take-over. A test
 * loads a form from a scripted title answer, queues the answer for one operation, awaits it, and
 * then checks the request sent, the chapter records, the player, the notifications or the log.
 * Operations that meet a refusal open a dialog, so those tests start the task, answer the dialog
 * and await the task last. Two parameterized suites cover the request formats and the time of the
 * ticket reminder.
 */
#include "savedata/ServerRequiredSaveData.h"

#include "server/TokenLoader.h"
#include "server/responses/CreateUserStoriesResponse.h"
#include "server/responses/RecoverUserTicketResponse.h"
#include "server/responses/TakeOverAccountResponse.h"
#include "server/responses/UpdatePasswordResponse.h"
#include "server/responses/UpdateUserNameResponse.h"
#include "server/responses/UserStoriesConsumeTicketResponse.h"
#include "server/responses/UserStoriesFinishReadResponse.h"

#include "masterdata/database/KeyNotFoundError.h"

#include "engine/log/LogCapture.h"

#include "SaveDataWorld.h"

#include <gtest/gtest.h>

#include <functional>

namespace ostrel {
namespace {

using testing::SaveDataWorld;
using Ids = std::vector<int32_t>;

// An answer with a status and a message but no payload: enough for a refusal, or for an OK whose
// content the test does not look at.
ServerResponse Envelope(AppStatusCode code, std::optional<std::string> message = std::nullopt)
{
    ServerResponse response;
    response.AppStatusCode = code;
    response.AppMessage = std::move(message);
    return response;
}

// Works for response types that have both UserStories and Requester. The status code keeps its
// default, which the operations here take as a success.
template <class T>
T WithStories(std::vector<UserStory> stories, std::optional<User> requester = SaveDataWorld::Player())
{
    T response;
    response.UserStories = std::move(stories);
    response.Requester = std::move(requester);
    return response;
}

// Googletest creates a new fixture object for each test, so queued answers, clock changes and
// recorded notifications do not carry over between tests.
class ServerRequiredSaveDataTest : public ::testing::Test {
protected:
    // Stories 1 read, 2 paid and 5 unlocked; the player holds three tickets.
    std::shared_ptr<ServerRequiredSaveData> Load()
    {
        auto data = w.LoadServerForm(
            SaveDataWorld::Title({SaveDataWorld::Story(1, "finish_read"), SaveDataWorld::Story(2, "consume_ticket"),
                                     SaveDataWorld::Story(5, "unlocked")},
                {{15, 11}}));
        // Made current here because loading alone leaves the current instance unset.
        SaveData::SetInstance(data);
        return data;
    }

    SaveDataWorld w;
};

TEST_F(ServerRequiredSaveDataTest, TheLoadBuildsOneRecordPerChapterAndTheWordsOfUnlockedStories)
{
    auto data = w.LoadServerForm(
        SaveDataWorld::Title({SaveDataWorld::Story(1, "finish_read"), SaveDataWorld::Story(2, "consume_ticket"),
                                 SaveDataWorld::Story(5, "unlocked"), SaveDataWorld::Story(102, "unlocked")},
            {{15, 11}}));
    EXPECT_EQ(SaveData::Instance(), nullptr) << "the caller makes it current";
    // The master has three chapters, and chapter 3 gets a record although the player has none of
    // its stories.
    ASSERT_EQ(data->UserChapters().size(), 3u);
    // A story counts as unlocked whatever its status: read, paid and merely unlocked ones are
    // listed alike.
    EXPECT_EQ(data->UserChapters()[0]->UnlockStoryIds(), (Ids {1, 2, 5}));
    EXPECT_EQ(data->UserChapters()[0]->SelectedTalkSelectionIds(), (Ids {11}));
    EXPECT_EQ(data->UserChapters()[0]->HappyValue(), 2);
    EXPECT_EQ(data->UserChapters()[1]->UnlockStoryIds(), (Ids {102}));
    EXPECT_TRUE(data->UserChapters()[2]->UnlockStoryIds().empty());
    // Story 1 brings word 500 and story 2 brings 501 to 503. Stories 5 and 102 link no words, and
    // 504 is absent because story 101 is not unlocked.
    EXPECT_EQ(data->UnlockedDictionaryWordIds(), (Ids {500, 501, 502, 503}));
    EXPECT_EQ(SaveData::NextReadStoryId(), 102) << "the highest id, not the last listed";
    EXPECT_EQ(data->TermOfService(), "規約");
    EXPECT_EQ(data->KanjiSeiName(), "霧野");
    EXPECT_EQ(data->CurrentTicketCount(), 3);
    EXPECT_TRUE(data->HasTicket());
    // Story 1 is listed as "finish_read", so a read story also passes the check for a consumed
    // ticket. The reverse does not hold: story 2 is paid but not read.
    EXPECT_TRUE(data->CheckConsumedTicket(1, 1));
    EXPECT_TRUE(data->CheckFinishedRead(1, 1));
    EXPECT_FALSE(data->CheckFinishedRead(1, 2));
    EXPECT_TRUE(data->CheckUnlocked(1, 5));
    EXPECT_FALSE(data->SurveyAnswered());
    // Caught by hand instead of with EXPECT_THROW, so that the message can be compared too.
    try {
        data->CheckConsumedTicket(99, 1);
        ADD_FAILURE() << "chapter 99 has no record";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "Unreachable DetectUserChapter 99");
    }
}

// A stored id other than 0 survives a load, even when the server lists a higher story: 2 stays
// although 5 is unlocked. Storing 0 makes the next load choose again, and with no stories listed
// it chooses 1.
TEST_F(ServerRequiredSaveDataTest, TheNextStoryIsKeptWhenSetAndIsOneForAnAccountWithoutStories)
{
    SaveData::SetNextReadStoryIdSetting(2);
    w.LoadServerForm(SaveDataWorld::Title({SaveDataWorld::Story(5, "unlocked")}));
    EXPECT_EQ(SaveData::NextReadStoryId(), 2);
    SaveData::SetNextReadStoryIdSetting(0);
    auto data = w.LoadServerForm(SaveDataWorld::Title({}));
    EXPECT_EQ(SaveData::NextReadStoryId(), 1);
    EXPECT_TRUE(data->UserChapters()[0]->UnlockStoryIds().empty()) << "story 1 only when the server lists it";
}

// Queues a refusal, an OK without the player and a complete answer, so the load has to send three
// requests before it finishes.
TEST_F(ServerRequiredSaveDataTest, TheTitleRequestIsRepeatedEverySecondUntilAnOkWithThePlayer)
{
    w.Answer("/title", Envelope(AppStatusCode::UserError, "混雑しています"));
    w.Answer("/title", SaveDataWorld::Title({}, {}, std::nullopt));
    w.Answer("/title", SaveDataWorld::Title({SaveDataWorld::Story(1, "unlocked")}));
    auto load = ServerRequiredSaveData::CreateInstanceAndLoad();
    // The refusal's dialog has to be answered before the wait for the next attempt is measured.
    EXPECT_EQ(w.server.AnswerDialog().body, "混雑しています");
    // One second of frames passes before each new attempt.
    w.world.Frames(50);
    EXPECT_EQ(w.server.CountSentTo("/title"), 1);
    // Together with the 50 frames before, this brackets the wait: no second request after 50
    // frames, but one within 20 more.
    w.world.FramesUntil([&] { return w.server.CountSentTo("/title") == 2; }, 20);
    w.world.Frames(50);
    EXPECT_EQ(w.server.CountSentTo("/title"), 2) << "an OK without the player is no answer";
    auto data = w.Await(std::move(load));
    EXPECT_EQ(w.server.CountSentTo("/title"), 3);
    EXPECT_EQ(data->UserId(), 15);
}

struct RequestCase {
    const char* name;
    // Takes the base type, so the cases call the operations through the SaveData interface.
    std::function<engine::Task<bool>(SaveData&)> operation;
    const char* method;
    const char* path;
    std::map<std::string, std::string> fields;
};

// Googletest finds this by argument-dependent lookup and prints the case's name on a failure
// instead of its raw bytes.
void PrintTo(const RequestCase& c, std::ostream* out)
{
    *out << c.name;
}

class RequestTest : public ServerRequiredSaveDataTest, public ::testing::WithParamInterface<RequestCase> { };

TEST_P(RequestTest, EachOperationSendsItsRequest)
{
    const RequestCase& c = GetParam();
    auto data = Load();
    // Stored before the operation runs, because the take-over sends it as client_id.
    TokenLoader::Instance().SaveClientId("client-1");
    // The take-over also loads the title again after its OK. That request is served by the answer
    // Load queued, since the last answer of a path repeats.
    w.Answer(c.path, Envelope(AppStatusCode::OK));
    auto done = c.operation(*data);
    w.Await(std::move(done));
    ASSERT_EQ(w.server.CountSentTo(c.path), 1);
    const auto sent = w.server.SentTo(c.path).back();
    EXPECT_EQ(sent.method, c.method);
    auto fields = SaveDataWorld::Fields(sent);
    // Compares just the parameters listed in the case; others in the request are ignored. A
    // missing one reads as an empty string and fails against a non-empty expectation.
    for (const auto& [key, value] : c.fields)
        EXPECT_EQ(fields[key], value) << key;
}

// The values are picked to show the wire format. "pa55 word&" needs escaping, booleans travel as
// "True" and "False", and an empty selection list as "[]". The 15 in the name path is the loaded
// player's id. "/take_over_account" with PUT and "/take_over_account/" with POST are different
// paths, so the final slash matters.
INSTANTIATE_TEST_SUITE_P(Operations, RequestTest,
    ::testing::Values(
        RequestCase {"SetName", [](SaveData& d) { return d.SetName("山田", "花子", "やまだ", "はなこ"); }, "PUT",
            "/user_name/15",
            {{"kanji_sei", "山田"}, {"kanji_mei", "花子"}, {"kana_sei", "やまだ"}, {"kana_mei", "はなこ"}}},
        RequestCase {"UpdatePassword", [](SaveData& d) { return d.UpdatePassword("pa55 word&"); }, "PUT",
            "/take_over_account", {{"password", "pa55 word&"}}},
        RequestCase {"UnlockStory", [](SaveData& d) { return d.UnlockStory(1, 3); }, "POST", "/user_stories/",
            {{"story_id", "3"}}},
        RequestCase {"ConsumeTicket", [](SaveData& d) { return d.ConsumeTicket(1, 3); }, "POST",
            "/user_stories/consume_ticket", {{"story_id", "3"}}},
        RequestCase {"FinishReadWithSelections",
            [](SaveData& d) {
                // Selection 12 comes before 11 on purpose: the request must keep the caller's
                // order and not sort the ids.
                return d.FinishReadStory(1, 2,
                    {MasterTalkSelection(12, 10, 2, "b", 102, 0, 3, 0, 0),
                        MasterTalkSelection(11, 10, 1, "a", 0, 2, 0, 0, 0)},
                    true, false, 321);
            },
            "POST", "/user_stories/finish_read",
            {{"story_id", "2"}, {"selected_talk_selection_ids", "[12,11]"}, {"is_skip", "True"}, {"is_auto", "False"},
                {"read_sec", "321"}}},
        RequestCase {"FinishReadWithout", [](SaveData& d) { return d.FinishReadStory(1, 1, {}, false, true, 5); },
            "POST", "/user_stories/finish_read", {{"selected_talk_selection_ids", "[]"}, {"is_auto", "True"}}},
        RequestCase {"TakeOverAccount", [](SaveData& d) { return d.TakeOverAccount("CODE-42", "secret"); }, "POST",
            "/take_over_account/", {{"take_over_code", "CODE-42"}, {"password", "secret"}, {"client_id", "client-1"}}}),
    [](const ::testing::TestParamInfo<RequestCase>& info) { return std::string(info.param.name); });

TEST_F(ServerRequiredSaveDataTest, UnlockAndFinishUpdateTheRecordsTheScreensHold)
{
    auto data = Load();
    // Screens may hold these pointers across operations, so the updates have to change the same
    // objects rather than replace them.
    std::shared_ptr<UserChapter> held = data->UserChapters()[0];
    std::shared_ptr<UserChapter> second = data->UserChapters()[1];
    // Story 5 is left out of this answer and then disappears from the record: the server's list
    // replaces the old one and is not merged into it.
    w.Answer("/user_stories/",
        WithStories<CreateUserStoriesResponse>({SaveDataWorld::Story(1, "finish_read"),
            SaveDataWorld::Story(2, "consume_ticket"), SaveDataWorld::Story(3, "unlocked")}));
    EXPECT_TRUE(w.Await(data->UnlockStory(1, 3)));
    EXPECT_EQ(held->UnlockStoryIds(), (Ids {1, 2, 3}));
    EXPECT_EQ(held->SelectedTalkSelectionIds(), (Ids {11})) << "the talk selections stay";

    UserStoriesFinishReadResponse finished = WithStories<UserStoriesFinishReadResponse>(
        {SaveDataWorld::Story(1, "finish_read"), SaveDataWorld::Story(2, "finish_read"),
            SaveDataWorld::Story(3, "unlocked"), SaveDataWorld::Story(102, "unlocked")});
    // This answer carries talk selections, unlike the one to the unlock, so here the record's
    // selections are replaced as well.
    finished.UserTalkSelections = std::vector<UserTalkSelection> {{15, 11}, {15, 12}};
    w.Answer("/user_stories/finish_read", finished);
    // The call passes no selections, so 12 can reach the record only from the answer. It also
    // brings the love value of 3.
    EXPECT_TRUE(w.Await(data->FinishReadStory(1, 2, {}, false, false, 60)));
    EXPECT_EQ(held.get(), data->UserChapters()[0].get());
    EXPECT_EQ(held->ReadStoryIds(), (Ids {1, 2}));
    EXPECT_EQ(held->SelectedTalkSelectionIds(), (Ids {11, 12}));
    EXPECT_EQ(held->LoveValue(), 3);
    // The request was about chapter 1, but the answer lists story 102, so the held record of
    // chapter 2 changes too.
    EXPECT_EQ(second->UnlockStoryIds(), (Ids {102}));
    EXPECT_EQ(data->UnlockedDictionaryWordIds(), (Ids {500, 501, 502, 503}));
}

TEST_F(ServerRequiredSaveDataTest, AnAnswerNamingAStoryTheMasterLacksChangesNothing)
{
    auto data = Load();
    // Copies the record itself, not the pointer; a shared object would compare equal to itself
    // after a change.
    auto chaptersBefore = *data->UserChapters()[0];
    auto storiesBefore = data->UserStories();
    // Valid story 3 stands before unknown story 999, so an update applied story by story would
    // leave a trace. The whole answer has to be resolved before anything is stored.
    w.Answer("/user_stories/",
        WithStories<CreateUserStoriesResponse>(
            {SaveDataWorld::Story(3, "unlocked"), SaveDataWorld::Story(999, "unlocked")}));
    auto unlock = data->UnlockStory(1, 999);
    // Runs frames until the task has ended without taking its result, so that the error comes out
    // of GetResult in the next check.
    w.world.FramesUntil([&] { return unlock.IsCompleted(); });
    EXPECT_THROW(unlock.GetResult(), KeyNotFoundError);
    EXPECT_EQ(*data->UserChapters()[0], chaptersBefore);
    EXPECT_EQ(data->UserStories(), storiesBefore);
}

TEST_F(ServerRequiredSaveDataTest, TheRequesterOfEverySuccessRefreshesThePlayer)
{
    auto data = Load();
    // The renamed player travels in the Requester of the answer, and the name read back below
    // comes from the refreshed player.
    w.Answer("/user_name/15", [] {
        UpdateUserNameResponse response;
        User renamed = SaveDataWorld::Player(15, 3);
        renamed.KanjiSei = "山田";
        response.Requester = renamed;
        return response;
    }());
    EXPECT_TRUE(w.Await(data->SetName("山田", "花子", "やまだ", "はなこ")));
    EXPECT_EQ(data->KanjiSeiName(), "山田");
}

TEST_F(ServerRequiredSaveDataTest, ATicketIsNotSpentWithoutOneOrOnAFailedAnswer)
{
    auto data = w.LoadServerForm(
        SaveDataWorld::Title({SaveDataWorld::Story(1, "unlocked")}, {}, SaveDataWorld::Player(15, 0)));
    SaveData::SetInstance(data);
    EXPECT_FALSE(data->HasTicket());
    // With no tickets the operation ends with false before any request is sent.
    EXPECT_FALSE(w.Await(data->ConsumeTicket(1, 1)));
    EXPECT_EQ(w.server.CountSentTo("/user_stories/consume_ticket"), 0);

    // Two tickets get the second attempt past the local check, so that this time the server does
    // the refusing.
    data->SetUser(SaveDataWorld::Player(15, 2));
    w.Answer("/user_stories/consume_ticket", Envelope(AppStatusCode::UserError, "手鏡がありません"));
    auto spend = data->ConsumeTicket(1, 1);
    w.server.AnswerDialog();
    EXPECT_FALSE(w.Await(std::move(spend)));
    // A refused spend must leave the reminder alone: nothing is scheduled and, just as important,
    // nothing already pending is cancelled.
    EXPECT_TRUE(w.notifications->scheduled.empty());
    EXPECT_EQ(w.notifications->cancelAllCount, 0);
    EXPECT_EQ(data->UserChapters()[0]->ConsumeTicketStoryIds(), Ids {});
}

// A zone, a local start time in 2024 and the expected delivery time, written with the offset valid
// at that midnight.
struct MidnightCase {
    const char* name;
    const char* zone;
    int month, day, hour, minute;
    const char* reminder;
};

void PrintTo(const MidnightCase& c, std::ostream* out)
{
    *out << c.name;
}

class TicketReminderTest : public ServerRequiredSaveDataTest, public ::testing::WithParamInterface<MidnightCase> { };

TEST_P(TicketReminderTest, SpendingATicketMovesTheOneReminderToTheNextLocalMidnight)
{
    const MidnightCase& c = GetParam();
    auto data = Load();
    engine::TimeZone zone(c.zone);
    // The load ran on Tokyo time; zone and time change only now, so the reminder must follow the
    // clock's zone at the moment of spending.
    w.clock->SetTimeZone(zone);
    w.clock->SetWallTime(zone.ToInstant(2024, c.month, c.day, c.hour, c.minute, 0));
    // The requester in this answer still holds three tickets, and the answer repeats, so the
    // second spend below also passes the ticket check and succeeds.
    w.Answer("/user_stories/consume_ticket",
        WithStories<UserStoriesConsumeTicketResponse>({SaveDataWorld::Story(1, "finish_read"),
            SaveDataWorld::Story(2, "consume_ticket"), SaveDataWorld::Story(3, "consume_ticket")}));
    engine::LogCapture log;
    EXPECT_TRUE(w.Await(data->ConsumeTicket(1, 3)));
    EXPECT_TRUE(data->CheckConsumedTicket(1, 3));
    ASSERT_EQ(w.notifications->scheduled.size(), 1u);
    const auto& reminder = w.notifications->scheduled[0];
    EXPECT_EQ(reminder.deliveryTime.ToIsoString(), c.reminder);
    EXPECT_EQ(reminder.title, "");
    EXPECT_EQ(reminder.body, "『手鏡』が回復しました");
    EXPECT_EQ(reminder.channelId, "com.example.ostrel");
    EXPECT_EQ(w.notifications->channels.at(0),
        (engine::NotificationChannel {"com.example.ostrel", "Default Game Channel", "Generic notifications"}));
    EXPECT_NE(log.Messages().back().find(
                  std::string("Create Notification: title: , body: 『手鏡』が回復しました, time: ") + c.reminder),
        std::string::npos);

    // A second spend replaces the reminder: one is pending at most.
    w.clock->Advance(30.0);
    EXPECT_TRUE(w.Await(data->ConsumeTicket(1, 3)));
    EXPECT_EQ(w.notifications->scheduled.size(), 1u);
    // Two spends, two cancellations: the pending reminder is cleared before the new one is
    // scheduled, which keeps the count at one.
    EXPECT_EQ(w.notifications->cancelAllCount, 2);
}

// Midnight is found on the local calendar, not by adding a fixed length of day. On 2024-03-31
// Berlin skips an hour, so from 00:30 the next midnight is 22.5 hours away and its offset is
// +02:00. One minute past midnight already aims at the following day.
INSTANTIATE_TEST_SUITE_P(Times, TicketReminderTest,
    ::testing::Values(MidnightCase {"Evening", "Asia/Tokyo", 3, 15, 21, 0, "2024-03-16T00:00:00+09:00"},
        MidnightCase {"OneMinuteBefore", "Asia/Tokyo", 3, 15, 23, 59, "2024-03-16T00:00:00+09:00"},
        MidnightCase {"OneMinuteAfter", "Asia/Tokyo", 3, 16, 0, 1, "2024-03-17T00:00:00+09:00"},
        MidnightCase {"DaylightSavingStarts", "Europe/Berlin", 3, 31, 0, 30, "2024-04-01T00:00:00+02:00"},
        MidnightCase {"DaylightSavingEnds", "Europe/Berlin", 10, 27, 23, 30, "2024-10-28T00:00:00+01:00"}),
    [](const ::testing::TestParamInfo<MidnightCase>& info) { return std::string(info.param.name); });

// The requester holds 4 tickets, while the tests pass 3, 5 or no user, so the resulting count
// shows which of the two records was used.
RecoverUserTicketResponse Recovered(std::optional<User> user, std::optional<std::string> message)
{
    RecoverUserTicketResponse response;
    response.User = std::move(user);
    response.RecoveredMessage = std::move(message);
    response.Requester = SaveDataWorld::Player(15, 4);
    return response;
}

TEST_F(ServerRequiredSaveDataTest, ARecoveryToFiveCancelsTheReminderAndFewerKeepIt)
{
    auto data = Load();
    w.notifications->CreateChannel({"com.example.ostrel", "", ""});
    // Scheduled by hand, so there is a reminder to keep or cancel without spending a ticket first.
    w.notifications->Schedule({"com.example.ostrel", "", "reminder", {}});
    w.Answer("/user_ticket/15", Recovered(SaveDataWorld::Player(15, 3), ""));
    EXPECT_EQ(w.Await(data->RecoveryTicketCount(TicketRecoveryType::Share)), TransitionResult::Ok());
    EXPECT_EQ(w.LastFields("/user_ticket/15")["type"], "share");
    // The user says 3 and the requester 4, so the user of the answer wins.
    EXPECT_EQ(data->CurrentTicketCount(), 3);
    EXPECT_EQ(w.notifications->scheduled.size(), 1u);
    // An empty recovery message opens no dialog.
    EXPECT_FALSE(w.server.OpenDialog());

    w.Answer("/user_ticket/15", Recovered(SaveDataWorld::Player(15, 5), "手鏡を2枚補充しました"));
    auto recovery = data->RecoveryTicketCount(TicketRecoveryType::Advertisement);
    // The recovery waits for this dialog, so it is answered before the task is awaited.
    auto shown = w.server.AnswerDialog();
    EXPECT_EQ(shown, (testing::ServerWorld::Dialog {"『手鏡』の補充", "手鏡を2枚補充しました"}));
    EXPECT_EQ(w.Await(std::move(recovery)), TransitionResult::Ok());
    EXPECT_EQ(w.LastFields("/user_ticket/15")["type"], "viewing_cm");
    // Five tickets cancel the reminder, where three left it in place.
    EXPECT_TRUE(w.notifications->scheduled.empty());
}

TEST_F(ServerRequiredSaveDataTest, ARecoveryWithoutTheUserKeepsTheRequesterAndAFailureTouchesNothing)
{
    auto data = Load();
    w.Answer("/user_ticket/15", Recovered(std::nullopt, std::nullopt));
    EXPECT_TRUE(w.Await(data->RecoveryTicketCount(TicketRecoveryType::StoryShare)).IsSuccessful());
    EXPECT_EQ(data->CurrentTicketCount(), 4) << "the requester's count, not an empty record's";
    EXPECT_EQ(data->UserId(), 15);

    w.Answer("/user_ticket/15", Envelope(AppStatusCode::UserError, "本日はもう補充できません"));
    auto refused = data->RecoveryTicketCount(TicketRecoveryType::Share);
    EXPECT_EQ(w.server.AnswerDialog().body, "本日はもう補充できません");
    EXPECT_EQ(w.Await(std::move(refused)), TransitionResult::Error(std::nullopt, AppStatusCode::UserError));
    // Neither the recovery to 4 tickets nor the refusal cancels reminders.
    EXPECT_EQ(w.notifications->cancelAllCount, 0);
}

TEST_F(ServerRequiredSaveDataTest, AnUnknownRecoveryTypeFailsWithoutARequest)
{
    auto data = Load();
    // The cast gives a value outside the known types. The outcome is a failed result rather than
    // an exception, and no request goes out.
    auto result = w.Await(data->RecoveryTicketCount(static_cast<TicketRecoveryType>(7)));
    EXPECT_EQ(result.Result, TransitionResult::ResultType::Failed);
    EXPECT_EQ(w.server.CountSentTo("/user_ticket/15"), 0);
}

TEST_F(ServerRequiredSaveDataTest, ATakeOverReloadsTheTakenAccountWithoutEverLoggingThePassword)
{
    auto data = Load();
    TokenLoader::Instance().StoreAccessToken("access-1");
    // A next story of the old account, which the take-over must discard: the reload then picks
    // 101, the highest id of the new one, although 3 is listed last.
    SaveData::SetNextReadStoryIdSetting(2);
    w.Answer("/take_over_account/", Envelope(AppStatusCode::OK));
    w.Answer("/title",
        SaveDataWorld::Title({SaveDataWorld::Story(101, "finish_read"), SaveDataWorld::Story(3, "unlocked")}, {},
            SaveDataWorld::Player(77, 1)));
    // Capturing starts before the take-over and lasts through the password update, so the final
    // loop covers both requests that carry the password.
    engine::LogCapture log;
    EXPECT_TRUE(w.Await(data->TakeOverAccount("CODE-42", "hunter2-secret")));
    // The take-over makes a new object current and leaves the old one to its holders, with its
    // records unchanged.
    EXPECT_NE(SaveData::Instance(), data);
    EXPECT_EQ(SaveData::Instance()->UserId(), 77);
    EXPECT_EQ(SaveData::NextReadStoryId(), 101);
    EXPECT_EQ(TokenLoader::Instance().AccessToken(), "");
    EXPECT_EQ(data->UserChapters()[0]->UnlockStoryIds(), (Ids {1, 2, 5})) << "the old records keep their values";
    EXPECT_EQ(SaveDataWorld::Fields(w.server.SentTo("/take_over_account/").back())["client_id"], "")
        << "no client id held: sent empty";

    auto update = SaveData::Instance()->UpdatePassword("hunter2-secret");
    w.Answer("/take_over_account", Envelope(AppStatusCode::OK));
    EXPECT_TRUE(w.Await(std::move(update)));
    for (const auto& line : log.Messages())
        EXPECT_EQ(line.find("hunter2"), std::string::npos) << line;
}

// After a refusal the current object and the stored next story stay the same, so the player can go
// on with the old account.
TEST_F(ServerRequiredSaveDataTest, AFailedTakeOverKeepsEverything)
{
    auto data = Load();
    SaveData::SetNextReadStoryIdSetting(2);
    w.Answer("/take_over_account/", Envelope(AppStatusCode::UserError, "コードが違います"));
    auto takeOver = data->TakeOverAccount("WRONG", "pw");
    w.server.AnswerDialog();
    EXPECT_FALSE(w.Await(std::move(takeOver)));
    EXPECT_EQ(SaveData::Instance(), data);
    EXPECT_EQ(SaveData::NextReadStoryId(), 2);
}

} // namespace
} // namespace ostrel
