/*
 * Holds the GameState handlers for reading stories, tickets, inquiries and the survey. Each works
 * on the Context's user and request, and those that change something write it through prepared
 * statements before building the Answer. Malformed input throws BadRequest, while a refusal by the
 * game's rules is a normal Answer with a code such as 2000. The record in the Context was loaded
 * before the handler ran, so handlers that update the users table send a reloaded one as
 * requester.
 */
#include "GameClock.h"
#include "GameState.h"

#include "engine/serial/Json.h"

#include <set>

namespace devserver {
namespace {

constexpr const char* NoTicketMessage = "『手鏡』が足りません";
constexpr const char* TicketsFullMessage = "『手鏡』はこれ以上持てません";
constexpr const char* ShareLimitMessage = "本日のシェアによる回復は上限に達しました";
constexpr const char* AdvertisementLimitMessage = "本日の動画視聴による回復は上限に達しました";
constexpr const char* RecoveredMessage = "『手鏡』が1つ回復しました";
constexpr const char* TermOfService = "この利用規約は開発用サーバーのものです。\n遊ぶ前にお読みください。";

// The match is exact: "true" and "1" are refused.
bool ParseFlag(const std::string& text, const char* key)
{
    if (text == "True")
        return true;
    if (text == "False")
        return false;
    throw BadRequest(std::string(key) + " is neither True nor False");
}

// "[3,14]": a JSON array of 32-bit integers, nothing else.
std::vector<int32_t> ParseIdList(const std::string& text)
{
    nlohmann::json list;
    try {
        list = engine::serial::Json::Parse(text, 2);
    } catch (const std::exception&) {
        throw BadRequest("selected_talk_selection_ids is not JSON");
    }
    if (!list.is_array())
        throw BadRequest("selected_talk_selection_ids is not a JSON array");
    std::vector<int32_t> ids;
    for (const auto& element : list) {
        // The type is tested first, because get on a string element would throw the JSON library's
        // own exception. The range is checked in 64 bits, before the cast could cut a larger
        // number down. 3.0 is a float and is refused; an empty array passes and gives an empty
        // list.
        if (!element.is_number_integer() || element.get<int64_t>() < INT32_MIN || element.get<int64_t>() > INT32_MAX)
            throw BadRequest("selected_talk_selection_ids holds something other than 32-bit integers");
        ids.push_back(static_cast<int32_t>(element.get<int64_t>()));
    }
    return ids;
}

} // namespace

// Changes nothing, so the record is sent as loaded.
Answer GameState::Title(Context& context)
{
    int64_t userId = context.user->record.id;
    return Answer::Ok()
        .Stories("user_stories", Stories(userId))
        .TalkSelections("user_talk_selections", userId, TalkSelections(userId))
        .Text("term_of_service", TermOfService)
        .Requester(context.user->record);
}

Answer GameState::UnlockStory(Context& context)
{
    int32_t storyId = context.request.parameters.Integer("story_id");
    RequireStory(storyId);
    int64_t userId = context.user->record.id;
    // Sets a status only where there is none. Without this test, a repeated call would put a story
    // back from "finish_read" to "unlocked", and ConsumeTicket would charge for it again.
    if (!StoryStatus(userId, storyId))
        SetStoryStatus(userId, storyId, "unlocked");
    return Answer::Ok().Stories("user_stories", Stories(userId)).Requester(context.user->record);
}

Answer GameState::ConsumeTicket(Context& context)
{
    int32_t storyId = context.request.parameters.Integer("story_id");
    const ostrel::MasterStory& story = RequireStory(storyId);
    UserRow& user = *context.user;
    // A missing status counts as unread too, so a story need not be unlocked first. With 3
    // tickets, the first call for a story that costs any leaves 2, and a second call still leaves
    // 2 because the status is then "consume_ticket".
    auto status = StoryStatus(user.record.id, storyId);
    // Only the first reading of a story is paid for.
    if (!status || *status == "unlocked") {
        if (story.TicketUse() > 0) {
            // Refused before anything is written, so the same request can succeed once the user
            // has a ticket.
            if (user.record.ticketCount < 1)
                return Answer::Status(2000, NoTicketMessage).Requester(user.record);
            auto spend = _db.Prepare("UPDATE users SET ticket_count = ticket_count - 1 WHERE id = ?");
            spend.Bind(1, user.record.id).Run();
        }
        SetStoryStatus(user.record.id, storyId, "consume_ticket");
    }
    return Answer::Ok().Stories("user_stories", Stories(user.record.id)).Requester(Reload(user.record.id, context));
}

// All checks come before the first write, so a refused request leaves the earlier choices and the
// status untouched.
Answer GameState::FinishRead(Context& context)
{
    const RequestParameters& parameters = context.request.parameters;
    int32_t storyId = parameters.Integer("story_id");
    std::vector<int32_t> selected = ParseIdList(parameters.Text("selected_talk_selection_ids"));
    // The two flags and read_sec are only checked for form; they are not stored.
    ParseFlag(parameters.Text("is_skip"), "is_skip");
    ParseFlag(parameters.Text("is_auto"), "is_auto");
    if (parameters.Integer("read_sec") < 0)
        throw BadRequest("read_sec is negative");
    const ostrel::MasterStory& story = RequireStory(storyId);
    // The selection ids that belong to this story. A story without a group leaves the set empty,
    // so that any selected id is refused while an empty list still passes.
    std::set<int64_t> group;
    if (story.TalkSelectionGroupId() > 0)
        for (const auto& selection :
            _master->MasterTalkSelectionTable().FindByTalkSelectionGroupId(story.TalkSelectionGroupId()))
            group.insert(selection.Id());
    for (int32_t id : selected)
        if (!group.contains(id))
            throw BadRequest("talk selection " + std::to_string(id) + " is not one of the story's");
    int64_t userId = context.user->record.id;
    // A new reading's choices replace those of the story's earlier readings.
    for (int64_t id : group) {
        auto remove = _db.Prepare("DELETE FROM user_talk_selections WHERE user_id = ? AND talk_selection_id = ?");
        remove.Bind(1, userId).Bind(2, id).Run();
    }
    for (int32_t id : selected) {
        // The group's old rows are gone by now, so only an id repeated within the list, as in
        // [14,14], can collide. OR IGNORE skips a row that breaks a uniqueness rule instead of
        // failing the request.
        auto insert = _db.Prepare("INSERT OR IGNORE INTO user_talk_selections VALUES (?, ?)");
        insert.Bind(1, userId).Bind(2, int64_t {id}).Run();
    }
    SetStoryStatus(userId, storyId, "finish_read");
    // Keeps the highest story id read, not the latest: reading story 5 after story 9 leaves 9.
    auto update = _db.Prepare("UPDATE users SET last_read_story_id = max(last_read_story_id, ?) WHERE id = ?");
    update.Bind(1, int64_t {storyId}).Bind(2, userId).Run();
    return Answer::Ok()
        .Stories("user_stories", Stories(userId))
        .TalkSelections("user_talk_selections", userId, TalkSelections(userId))
        .Requester(Reload(userId, context));
}

Answer GameState::UserTicket(Context& context)
{
    // The chapter is optional and only has to exist; it does not change the answer.
    if (auto chapterId = context.request.parameters.OptionalInteger("chapter_id")) {
        const ostrel::MasterChapter* chapter = nullptr;
        if (!_master->MasterChapterTable().TryFindById(*chapterId, chapter))
            throw BadRequest("no chapter has the id " + std::to_string(*chapterId));
    }
    const UserRecord& user = context.user->record;
    return Answer::Ok()
        .Integer("share_get_ticket_count", TicketsPerRecovery)
        .Integer("advertisement_get_ticket_count", TicketsPerRecovery)
        .Integer("max_share_count_per_day", MaxSharesPerDay)
        .Integer("max_advertisement_count_per_day", MaxAdvertisementsPerDay)
        .Integer("remaining_today_share_count", user.remainingTodayShareCount)
        .Integer("remaining_today_advertisement_count", user.remainingViewingCmCount)
        .Text("ad_recovery_unavailable_message", user.remainingViewingCmCount > 0 ? "" : AdvertisementLimitMessage)
        .Requester(user);
}

// The first refusal that applies decides the answer: another user's id, an unknown type, full
// tickets, then the daily limit. None of them writes anything or uses up a recovery.
Answer GameState::RecoverTicket(Context& context)
{
    UserRow& user = *context.user;
    if (context.pathId != user.record.id)
        return Answer::Status(1000, "他のユーザーの情報は変更できません").Requester(user.record);
    std::string type = context.request.parameters.Text("type");
    // Both kinds of share use the same daily count and the same recovery time.
    bool byShare = type == "share" || type == "story_share";
    if (!byShare && type != "viewing_cm")
        throw BadRequest("type is not story_share, share or viewing_cm");
    if (user.record.ticketCount >= MaxTickets)
        return Answer::Status(2000, TicketsFullMessage).Requester(user.record);
    std::string now = TimeText(context.now);
    if (byShare) {
        if (user.shareCountToday >= MaxSharesPerDay)
            return Answer::Status(2000, ShareLimitMessage).Requester(user.record);
        // A single statement changes the tickets, the daily count and the time together. min stops
        // the tickets at MaxTickets when a recovery would go beyond it.
        auto update = _db.Prepare("UPDATE users SET ticket_count = min(ticket_count + ?, ?), share_count_today = "
                                  "share_count_today + 1, recovered_by_share_at = ? WHERE id = ?");
        update.Bind(1, TicketsPerRecovery).Bind(2, MaxTickets).Bind(3, now).Bind(4, user.record.id).Run();
    } else {
        if (user.advertisementCountToday >= MaxAdvertisementsPerDay)
            return Answer::Status(2000, AdvertisementLimitMessage).Requester(user.record);
        // Also raises recovered_by_viewing_cm_count, which is kept apart from the daily count that
        // the limit looks at.
        auto update
            = _db.Prepare("UPDATE users SET ticket_count = min(ticket_count + ?, ?), advertisement_count_today = "
                          "advertisement_count_today + 1, recovered_by_viewing_cm_at = ?, "
                          "recovered_by_viewing_cm_count = recovered_by_viewing_cm_count + 1 WHERE id = ?");
        update.Bind(1, TicketsPerRecovery).Bind(2, MaxTickets).Bind(3, now).Bind(4, user.record.id).Run();
    }
    // Loaded once and sent twice, so "user" and "requester" hold the same state.
    UserRecord after = Reload(user.record.id, context);
    return Answer::Ok().User("user", after).Text("recovered_message", RecoveredMessage).Requester(after);
}

Answer GameState::Inquiry(Context& context)
{
    // pathId is an inquiry type here, not a user id as in RecoverTicket and ShowSurvey.
    if (context.pathId < 1)
        throw BadRequest("an inquiry type is a positive number");
    return Answer::Ok()
        .Text("mail_subject", "【お問い合わせ】種別" + std::to_string(context.pathId))
        .Text("mail_form",
            "お問い合わせ内容をご記入ください。\n\n----\nお名前：{KANJI}（{KANA}）\nユーザーID：{USER_ID}\n"
            "トラッキングID：{TRACKING_ID}\n機種：{DEVICE_MODEL}（{DEVICE_NAME}）\nOS：{OS}\nバージョン：{VERSION}\n")
        .Text("mail_address", "support@ostrel.example")
        .Requester(context.user->record);
}

Answer GameState::ShowSurvey(Context& context)
{
    UserRow& user = *context.user;
    if (context.pathId != user.record.id)
        return Answer::Status(1000, "他のユーザーの情報は見られません").Requester(user.record);
    std::vector<std::pair<std::string, std::string>> answers;
    // Starts with an empty answer for each of the eight steps, so a step without a row is sent as
    // "" and the record has the same keys every time.
    for (int step = 1; step <= 8; ++step)
        answers.emplace_back("step" + std::to_string(step) + "_answer", "");
    auto select = _db.Prepare("SELECT step, answer FROM user_surveys WHERE user_id = ?");
    select.Bind(1, user.record.id);
    // Steps count from 1 and the vector from 0: step 3 goes to index 2. This relies on stored
    // steps being 1 to 8, the range CreateSurvey enforces.
    while (select.Step())
        answers[static_cast<size_t>(select.Int(0) - 1)].second = select.Text(1);
    return Answer::Ok()
        .Record("user_survey", answers, std::pair<std::string, int64_t>("user_id", user.record.id))
        .Requester(user.record);
}

Answer GameState::CreateSurvey(Context& context)
{
    UserRow& user = *context.user;
    int32_t step = context.request.parameters.Integer("step");
    if (step < 1 || step > 8)
        throw BadRequest("step is not 1 to 8");
    std::string answer = context.request.parameters.Text("answer");
    // Answering a step again overwrites its text instead of adding a second row.
    auto upsert = _db.Prepare("INSERT INTO user_surveys VALUES (?, ?, ?) "
                              "ON CONFLICT (user_id, step) DO UPDATE SET answer = excluded.answer");
    upsert.Bind(1, user.record.id).Bind(2, int64_t {step}).Bind(3, answer).Run();
    // Step 8 is the one that marks the survey as answered; sending it again moves the time
    // forward.
    if (step == 8) {
        auto update = _db.Prepare("UPDATE users SET survey_answered_at = ? WHERE id = ?");
        update.Bind(1, TimeText(context.now)).Bind(2, user.record.id).Run();
    }
    // ShowSurvey refuses a pathId other than the user's own, so it is set here before the call.
    context.pathId = user.record.id;
    Answer shown = ShowSurvey(context);
    // ShowSurvey used the record loaded before the update. This second Requester call replaces it,
    // so the new survey_answered_at is sent.
    return shown.Requester(Reload(user.record.id, context));
}

} // namespace devserver
