/*
 * Plays through the game's requests against a running devserver and checks the rules for tickets,
 * stories, names, surveys and moving an account. Each test begins signed in as player-1 on a fresh
 * database; small helpers turn the msgpack answers into plain values that can be compared. Two
 * kinds of refusal are told apart throughout: a malformed or impossible request gives HTTP status
 * 400, while a refusal by the game's rules comes as a code inside the answer.
 */
#include "DevServerFixture.h"

#include <fstream>
#include <iterator>

namespace ostrel::testing {
namespace {

// Can be compared and printed, so whole lists go into one EXPECT_EQ.
struct StoryState {
    int64_t storyId;
    std::string status;
    bool operator==(const StoryState&) const = default;
};

// Found by googletest through the type's namespace; a failed comparison then shows 1002:unlocked
// instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const StoryState& state)
{
    return out << state.storyId << ":" << state.status;
}

// Keeps the order the server sent, so comparing the result also checks the order. The answer must
// contain user_stories as an array: neither its presence nor its type is checked here.
std::vector<StoryState> Stories(const WireClient::Answer& answer)
{
    std::vector<StoryState> states;
    const msgpack::object& list = *answer.Find("user_stories");
    for (uint32_t i = 0; i < list.via.array.size; ++i) {
        const msgpack::object& story = list.via.array.ptr[i];
        states.push_back({WireClient::Answer::Find(story, "story_id")->as<int64_t>(),
            WireClient::Answer::Find(story, "status")->as<std::string>()});
    }
    return states;
}

// Has the same precondition as Stories(), for user_talk_selections.
std::vector<int64_t> Selections(const WireClient::Answer& answer)
{
    std::vector<int64_t> ids;
    const msgpack::object& list = *answer.Find("user_talk_selections");
    for (uint32_t i = 0; i < list.via.array.size; ++i)
        ids.push_back(WireClient::Answer::Find(list.via.array.ptr[i], "talk_selection_id")->as<int64_t>());
    return ids;
}

// The requester is the signed-in user as the server sees it, so this tells which account a token
// leads to.
int64_t UserId(const WireClient::Answer& answer)
{
    return WireClient::Answer::Find(*answer.Find("requester"), "id")->as<int64_t>();
}

// The form carries text only: booleans are spelled True and False, and the choices are one
// bracketed list such as [71], or [] for none.
WireClient::Answer Finish(WireClient& client, int storyId, const std::string& ids)
{
    return client.Call("POST", "/user_stories/finish_read",
        {{"story_id", std::to_string(storyId)}, {"selected_talk_selection_ids", ids}, {"is_skip", "False"},
            {"is_auto", "True"}, {"read_sec", "95"}});
}

class DevServerGameTest : public DevServerFixture {
protected:
    // The base SetUp has to come first, since it creates the client that signs in.
    void SetUp() override
    {
        DevServerFixture::SetUp();
        Client().SignIn("player-1");
    }
};

TEST_F(DevServerGameTest, AStoryCostsOneTicketOnItsFirstReadingOnly)
{
    // Unlocking is free and does not count as reading: the ticket for 1002 is still due below.
    WireClient::Answer unlocked = Client().Call("POST", "/user_stories/", {{"story_id", "1002"}});
    EXPECT_EQ(Stories(unlocked), (std::vector<StoryState> {{1002, "unlocked"}}));
    WireClient::Answer free = Client().Call("POST", "/user_stories/consume_ticket", {{"story_id", "1001"}});
    EXPECT_EQ(free.Tickets(), 5) << "story 1001 needs no ticket";
    WireClient::Answer paid = Client().Call("POST", "/user_stories/consume_ticket", {{"story_id", "1002"}});
    EXPECT_EQ(paid.Code(), 0);
    EXPECT_EQ(paid.Tickets(), 4);
    // The free story is recorded as consume_ticket too, though it cost nothing. The list is in
    // order of story id, not of request: 1002 was touched first but comes second.
    EXPECT_EQ(Stories(paid), (std::vector<StoryState> {{1001, "consume_ticket"}, {1002, "consume_ticket"}}));
    EXPECT_EQ(Client().Call("POST", "/user_stories/consume_ticket", {{"story_id", "1002"}}).Tickets(), 4)
        << "a second reading is free";
    // Finishing the story must not make it cost again either.
    Finish(Client(), 1002, "[]");
    EXPECT_EQ(Client().Call("POST", "/user_stories/consume_ticket", {{"story_id", "1002"}}).Tickets(), 4);
}

TEST_F(DevServerGameTest, WithoutTicketsTheRefusalIsAMessageAndANewDayRefills)
{
    // Stories 1002 to 1006 cost one ticket each, which uses up the five a new player has.
    for (int story = 1002; story <= 1006; ++story)
        EXPECT_EQ(
            Client().Call("POST", "/user_stories/consume_ticket", {{"story_id", std::to_string(story)}}).Code(), 0);
    WireClient::Answer refused = Client().Call("POST", "/user_stories/consume_ticket", {{"story_id", "1007"}});
    EXPECT_EQ(refused.Code(), 2000);
    EXPECT_EQ(refused.Message(), "『手鏡』が足りません");
    EXPECT_EQ(refused.Tickets(), 0);
    // A form without its fields is a bad request, not a refusal by the game, hence the HTTP status
    // and not a code.
    EXPECT_EQ(Client().Call("POST", "/user_stories/finish_read", {}).status, 400);
    EXPECT_EQ(Client().Call("GET", "/title").Tickets(), 0) << "a refused request spends nothing";

    // 86400 seconds are one day, so the server's clock passes into a new day without the test
    // waiting. The access token expires on the way, so the player has to sign in again before the
    // refill can be seen.
    Client().Admin("advance_time", {{"seconds", "86400"}});
    EXPECT_EQ(Client().Call("GET", "/title").Code(), 1500) << "the access token ran out meanwhile";
    Client().SignIn("player-1");
    EXPECT_EQ(Client().Call("GET", "/title").Tickets(), 5) << "refilled on a new day";
    EXPECT_EQ(Client().Call("POST", "/user_stories/consume_ticket", {{"story_id", "1007"}}).Tickets(), 4);
}

TEST_F(DevServerGameTest, RecoveriesHaveDailyLimitsAndAtMostFiveTicketsAreHeld)
{
    // Ignores the answer; the ticket counts checked afterwards show whether the spending worked.
    auto spend = [&](int story) {
        Client().Call("POST", "/user_stories/consume_ticket", {{"story_id", std::to_string(story)}});
    };
    int64_t me = UserId(Client().Call("GET", "/title"));
    std::string mine = "/user_ticket/" + std::to_string(me);
    // All five tickets are still held, so nothing can be recovered. This refused attempt must not
    // use up a share: the count below still shows 3 remaining.
    EXPECT_EQ(Client().Call("PUT", mine, {{"type", "share"}}).Message(), "『手鏡』はこれ以上持てません");
    // Leaves 5 - 3 = 2 tickets, room for three recoveries.
    for (int story : {1002, 1003, 1004})
        spend(story);
    WireClient::Answer status = Client().Call("GET", "/user_ticket");
    EXPECT_EQ(status.Get<int64_t>("remaining_today_share_count"), 3);
    EXPECT_EQ(status.Get<int64_t>("max_advertisement_count_per_day"), 3);
    EXPECT_EQ(status.Get<std::string>("ad_recovery_unavailable_message"), "");

    WireClient::Answer recovered = Client().Call("PUT", mine, {{"type", "viewing_cm"}});
    EXPECT_EQ(recovered.Code(), 0);
    EXPECT_EQ(recovered.Get<std::string>("recovered_message"), "『手鏡』が1つ回復しました");
    EXPECT_EQ(WireClient::Answer::Find(*recovered.Find("user"), "ticket_count")->as<int64_t>(), 3);
    EXPECT_EQ(recovered.Tickets(), 3) << "the requester shows the state after the request";
    EXPECT_EQ(Client().Call("PUT", mine, {{"type", "story_share"}}).Tickets(), 4);
    EXPECT_EQ(Client().Call("PUT", mine, {{"type", "share"}}).Tickets(), 5);
    // Of the three recoveries only story_share and share count here: 3 - 2 = 1. The viewing_cm one
    // leaves this number alone.
    EXPECT_EQ(Client().Call("GET", "/user_ticket").Get<int64_t>("remaining_today_share_count"), 1)
        << "both kinds of sharing count";

    // Down to 3 tickets, so the next share gives 4 and is the third of the day. The one after it
    // is refused by the daily limit and not by the cap of five, since only 4 are held.
    spend(1005);
    spend(1006);
    EXPECT_EQ(Client().Call("PUT", mine, {{"type", "share"}}).Tickets(), 4);
    WireClient::Answer limit = Client().Call("PUT", mine, {{"type", "share"}});
    EXPECT_EQ(limit.Code(), 2000);
    EXPECT_EQ(limit.Message(), "本日のシェアによる回復は上限に達しました");
    EXPECT_EQ(limit.Tickets(), 4);
    EXPECT_EQ(Client().Call("PUT", "/user_ticket/" + std::to_string(me + 1), {{"type", "share"}}).Code(), 1000)
        << "another user's path";
    // An unknown type is a bad request, unlike a known one whose limit is reached.
    EXPECT_EQ(Client().Call("PUT", mine, {{"type", "gift"}}).status, 400);
}

TEST_F(DevServerGameTest, FinishingAStoryReplacesItsChoicesAndSendsWholeLists)
{
    WireClient::Answer first = Finish(Client(), 1002, "[71]");
    EXPECT_EQ(first.Code(), 0);
    EXPECT_EQ(Selections(first), std::vector<int64_t> {71});
    // Finishing another story in between gives the next answer something to leave out: it has to
    // list 1001 as well, although that request is about 1002.
    Finish(Client(), 1001, "[]");
    // The same story with another choice: 72 takes the place of 71 and is not added to it.
    WireClient::Answer again = Finish(Client(), 1002, "[72]");
    EXPECT_EQ(Selections(again), std::vector<int64_t> {72});
    EXPECT_EQ(Stories(again), (std::vector<StoryState> {{1001, "finish_read"}, {1002, "finish_read"}}));
    // Choice 71 was accepted for 1002 but does not belong to 1001. The title request below shows
    // that the refused request changed nothing.
    EXPECT_EQ(Finish(Client(), 1001, "[71]").status, 400) << "not one of the story's choices";
    WireClient::Answer title = Client().Call("GET", "/title");
    EXPECT_EQ(Selections(title), std::vector<int64_t> {72});
    EXPECT_EQ(Stories(title).size(), 2u);
}

TEST_F(DevServerGameTest, NamesSurveysAndInquiries)
{
    int64_t me = UserId(Client().Call("GET", "/title"));
    std::string path = "/user_name/" + std::to_string(me);
    EXPECT_EQ(Client()
                  .Call("PUT", path,
                      {{"kanji_sei", "霧野"}, {"kanji_mei", "灯里"}, {"kana_sei", "きりの"}, {"kana_mei", "あかり"}})
                  .Code(),
        0);
    WireClient::Answer title = Client().Call("GET", "/title");
    EXPECT_EQ(WireClient::Answer::Find(*title.Find("requester"), "kanji_sei")->as<std::string>(), "霧野");
    // An empty family name is refused with a message code, even though the other three fields are
    // filled.
    EXPECT_EQ(Client()
                  .Call("PUT", path, {{"kanji_sei", ""}, {"kanji_mei", "a"}, {"kana_sei", "a"}, {"kana_mei", "a"}})
                  .Code(),
        2000);

    // Each step is sent by itself and the server gathers them: the answer to step 8 still holds
    // what was sent for step 2, and a step never answered reads as an empty string.
    Client().Call("POST", "/user_surveys/", {{"step", "2"}, {"answer", "[1,3]"}});
    WireClient::Answer last = Client().Call("POST", "/user_surveys/", {{"step", "8"}, {"answer", "楽しい"}});
    const msgpack::object& survey = *last.Find("user_survey");
    EXPECT_EQ(WireClient::Answer::Find(survey, "user_id")->as<int64_t>(), me);
    EXPECT_EQ(WireClient::Answer::Find(survey, "step2_answer")->as<std::string>(), "[1,3]");
    EXPECT_EQ(WireClient::Answer::Find(survey, "step8_answer")->as<std::string>(), "楽しい");
    EXPECT_NE(WireClient::Answer::Find(*last.Find("requester"), "survey_answered_at")->as<std::string>(), "");
    WireClient::Answer shown = Client().Call("GET", "/user_surveys/" + std::to_string(me));
    EXPECT_EQ(WireClient::Answer::Find(*shown.Find("user_survey"), "step1_answer")->as<std::string>(), "");

    WireClient::Answer inquiry = Client().Call("GET", "/inquiries/2");
    EXPECT_EQ(inquiry.Keys().front(), "mail_subject");
    // The placeholder arrives unfilled, so putting the id in is left to the receiver.
    EXPECT_NE(inquiry.Get<std::string>("mail_form").find("{USER_ID}"), std::string::npos);
}

TEST_F(DevServerGameTest, AnAccountMovesWithItsCodeAndPasswordOnly)
{
    // Spends a ticket so that the account can be recognised after the move by its 4 tickets.
    Client().Call("POST", "/user_stories/consume_ticket", {{"story_id", "1002"}});
    int64_t original = UserId(Client().Call("GET", "/title"));
    // The answer is a temporary that lives until the end of this statement; the code is copied out
    // as a string before it goes.
    std::string code = WireClient::Answer::Find(
        *Client().Call("GET", "/take_over_account/edit").Find("take_over_account"), "take_over_code")
                           ->as<std::string>();
    EXPECT_EQ(code.size(), 8u);
    EXPECT_EQ(Client().Call("PUT", "/take_over_account", {{"password", "abc"}}).Code(), 2000) << "too short";
    // ASSERT, because without an accepted password the steps below would have nothing to test.
    ASSERT_EQ(Client().Call("PUT", "/take_over_account", {{"password", "hunter22"}}).Code(), 0);

    // A second client on the same server, signed in under its own client id before it takes over
    // the other account.
    WireClient device(_server->Port());
    device.SignIn("device-2");
    // Only the last digit of the password differs. The message does not say which of the two was
    // wrong, and the failed attempt does not use up the code, as the next request shows.
    WireClient::Answer wrong = device.Call(
        "POST", "/take_over_account/", {{"take_over_code", code}, {"password", "hunter23"}, {"client_id", "device-2"}});
    EXPECT_EQ(wrong.Code(), 2000);
    EXPECT_EQ(wrong.Message(), "引き継ぎコードまたはパスワードが間違っています");
    WireClient::Answer moved = device.Call(
        "POST", "/take_over_account/", {{"take_over_code", code}, {"password", "hunter22"}, {"client_id", "device-2"}});
    ASSERT_EQ(moved.Code(), 0);
    EXPECT_EQ(WireClient::Answer::Find(*moved.Find("user"), "id")->as<int64_t>(), original);
    // Asked without another SignIn: the device now reaches the original account, not the one it
    // had.
    EXPECT_EQ(UserId(device.Call("GET", "/title")), original);
    EXPECT_EQ(device.Call("GET", "/title").Tickets(), 4);

    EXPECT_EQ(Client().Call("GET", "/title").Code(), 1500) << "the old device no longer reaches the account";
    // Sends the auth token in place of the access token, as a device does to get a new one. The
    // refusal shows that the old device cannot renew its access either.
    Client().token = Client().authToken;
    EXPECT_EQ(Client().Call("POST", "/access_token").Code(), 1600);
    EXPECT_EQ(device
                  .Call("POST", "/take_over_account/",
                      {{"take_over_code", code}, {"password", "hunter22"}, {"client_id", "device-2"}})
                  .Code(),
        2000)
        << "a code is used once";
}

TEST_F(DevServerGameTest, KeepsItsStateAcrossARestartAndNoSecretInClear)
{
    Client().Call("POST", "/user_stories/consume_ticket", {{"story_id", "1002"}});
    Client().Call("PUT", "/take_over_account", {{"password", "correct-horse"}});
    // Both tokens are copied out now, because Start() replaces the client that holds them.
    std::string token = *Client().token;
    std::string authToken = Client().authToken;
    // The old process has to end, and end cleanly, before a new one opens the same database.
    EXPECT_EQ(_server->Stop(), 0);
    Start();
    // The new client has not signed in. Giving it the old token shows that the server kept the
    // token itself, not just the account.
    Client().token = token;
    WireClient::Answer title = Client().Call("GET", "/title");
    EXPECT_EQ(title.Code(), 0) << "the access token survives";
    EXPECT_EQ(title.Tickets(), 4);
    EXPECT_EQ(Stories(title), (std::vector<StoryState> {{1002, "consume_ticket"}}));

    // The server is shut down before its files are read, so they are no longer being written to.
    _server.reset();
    std::string stored;
    // Reads whatever files are in the directory, not just game.db, so a secret left in a file
    // beside the database is found too.
    for (const auto& entry : std::filesystem::directory_iterator(_directory)) {
        std::ifstream file(entry.path(), std::ios::binary);
        stored.append(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }
    EXPECT_EQ(stored.find("correct-horse"), std::string::npos);
    EXPECT_EQ(stored.find(token), std::string::npos);
    EXPECT_EQ(stored.find(authToken), std::string::npos);
}

TEST_F(DevServerGameTest, LooksAnAccountUpByClientIdWithoutAToken)
{
    Finish(Client(), 1001, "[]");
    // This client never signs in, so the answer has no requester, yet the account is still found
    // by its client id.
    WireClient stranger(_server->Port());
    WireClient::Answer found = stranger.Call("GET", "/users/", {{"os_type", "2"}, {"client_id", "player-1"}});
    EXPECT_EQ(found.Code(), 0);
    EXPECT_EQ(found.Get<int64_t>("last_read_story_id"), 1001);
    EXPECT_TRUE(found.Find("requester")->is_nil());
    // An unknown client id is answered with a code and does not create an account to return.
    EXPECT_EQ(stranger.Call("GET", "/users/", {{"client_id", "nobody"}}).Code(), 2000);
}

} // namespace
} // namespace ostrel::testing
