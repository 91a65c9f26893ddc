/*
 * Answers game API requests one at a time against a SQLite database. Handle picks a route by path
 * and method, takes the mutex, opens a transaction, resolves the caller's token to a client id and
 * that to an account, then calls the route's handler with the resulting Context. Handlers change
 * rows through prepared statements and build their Answer from the user record. A returned refusal
 * commits just as a success does, while an exception rolls the request back. Tokens name a client
 * id rather than a user id, which is what lets an account move between devices.
 */
#include "GameState.h"

#include "GameClock.h"

#include "engine/serial/SecureRandom.h"
#include "engine/serial/Sha256.h"
#include "engine/serial/Utf8.h"

#include <algorithm>
#include <ctime>

namespace devserver {
namespace {

constexpr const char* AccessTokenFault = "アクセストークンが無効です";
constexpr const char* AuthTokenFault = "認証トークンが見つかりません";
constexpr const char* TakeOverFailedMessage = "引き継ぎコードまたはパスワードが間違っています";
constexpr const char* TakeOverSelfMessage = "この端末で使用中のアカウントです";
constexpr const char* PasswordRuleMessage = "パスワードは4文字以上32文字以内で入力してください";
constexpr const char* NameRuleMessage = "名前は1文字以上12文字以内で入力してください";
constexpr const char* NoAccountMessage = "アカウントが見つかりません";

// Each byte gives two digits, high half first: 0xaf becomes "af", so the 32 bytes IssueToken asks
// for make a 64-character token.
std::string RandomHex(size_t bytes)
{
    constexpr char Hex[] = "0123456789abcdef";
    std::string text;
    for (uint8_t byte : engine::serial::SecureRandom::Bytes(bytes)) {
        text.push_back(Hex[byte >> 4]);
        text.push_back(Hex[byte & 0x0f]);
    }
    return text;
}

// The digest takes no salt because tokens are looked up by equality: the same token must give the
// same key when it is issued and when it is presented.
std::string TokenHash(const std::string& token)
{
    return engine::serial::Sha256::HexDigest(token);
}

// Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx), which gives one per
// character. "あ" is E3 81 82: only E3 is counted, so the result is 1. The text must already be
// valid UTF-8, which parameter decoding checks.
size_t CodePoints(const std::string& text)
{
    return static_cast<size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xc0) != 0x80; }));
}

} // namespace

GameState::GameState(
    const std::string& databasePath, std::shared_ptr<const ostrel::MemoryDatabase> master, GameOptions options)
    : _db(databasePath), _master(std::move(master)), _options(options)
{
    CreateSchema();
}

void GameState::CreateSchema()
{
    // SQLite keeps foreign_keys per connection, so it has to be set on each open. It also has no
    // effect inside a transaction, so it must stay outside one.
    _db.Execute("PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL; PRAGMA foreign_keys = ON;");
    // Existing tables are left as they are, so a column added here does not reach a database that
    // already has the table. client_id and take_over_code may be NULL: a UNIQUE column in SQLite
    // accepts many NULLs, so any number of accounts can be without a device or a code.
    _db.Execute(R"(
        CREATE TABLE IF NOT EXISTS users (
            id INTEGER PRIMARY KEY AUTOINCREMENT,
            client_id TEXT UNIQUE,
            kanji_sei TEXT NOT NULL DEFAULT '', kanji_mei TEXT NOT NULL DEFAULT '',
            kana_sei TEXT NOT NULL DEFAULT '', kana_mei TEXT NOT NULL DEFAULT '',
            ticket_count INTEGER NOT NULL,
            recovered_by_share_at TEXT NOT NULL DEFAULT '',
            recovered_by_viewing_cm_at TEXT NOT NULL DEFAULT '',
            recovered_by_viewing_cm_count INTEGER NOT NULL DEFAULT 0,
            share_count_today INTEGER NOT NULL DEFAULT 0,
            advertisement_count_today INTEGER NOT NULL DEFAULT 0,
            day INTEGER NOT NULL,
            survey_answered_at TEXT NOT NULL DEFAULT '',
            last_read_story_id INTEGER NOT NULL DEFAULT 0,
            take_over_code TEXT UNIQUE,
            password_salt BLOB, password_hash BLOB);
        CREATE TABLE IF NOT EXISTS auth_tokens (token_hash TEXT PRIMARY KEY, client_id TEXT NOT NULL);
        CREATE TABLE IF NOT EXISTS access_tokens (
            token_hash TEXT PRIMARY KEY, client_id TEXT NOT NULL, expires_at REAL NOT NULL);
        CREATE TABLE IF NOT EXISTS user_stories (
            user_id INTEGER NOT NULL REFERENCES users(id), story_id INTEGER NOT NULL, status TEXT NOT NULL,
            PRIMARY KEY (user_id, story_id));
        CREATE TABLE IF NOT EXISTS user_talk_selections (
            user_id INTEGER NOT NULL REFERENCES users(id), talk_selection_id INTEGER NOT NULL,
            PRIMARY KEY (user_id, talk_selection_id));
        CREATE TABLE IF NOT EXISTS user_surveys (
            user_id INTEGER NOT NULL REFERENCES users(id), step INTEGER NOT NULL, answer TEXT NOT NULL,
            PRIMARY KEY (user_id, step));
    )");
}

Answer GameState::Handle(const GameRequest& request, double now)
{
    // Routes without an id match the whole path, so "/user_stories/" does not swallow
    // "/user_stories/consume_ticket", and a trailing slash makes a different path. The access
    // column decides what Handle puts in the Context: with Access::None the user stays empty, and
    // such a handler must not dereference it.
    static constexpr Route Routes[] = {
        {"POST", "/access_token", false, Access::AuthToken, &GameState::AccessToken},
        {"POST", "/auth_token", false, Access::None, &GameState::AuthToken},
        {"GET", "/title", false, Access::AccessToken, &GameState::Title},
        {"GET", "/users/", false, Access::None, &GameState::ShowUser},
        {"POST", "/user_stories/", false, Access::AccessToken, &GameState::UnlockStory},
        {"POST", "/user_stories/consume_ticket", false, Access::AccessToken, &GameState::ConsumeTicket},
        {"POST", "/user_stories/finish_read", false, Access::AccessToken, &GameState::FinishRead},
        {"GET", "/user_ticket", false, Access::AccessToken, &GameState::UserTicket},
        {"PUT", "/user_ticket/", true, Access::AccessToken, &GameState::RecoverTicket},
        {"PUT", "/user_name/", true, Access::AccessToken, &GameState::UpdateUserName},
        {"GET", "/take_over_account/edit", false, Access::AccessToken, &GameState::GetTakeOverCode},
        {"POST", "/take_over_account/", false, Access::AccessToken, &GameState::TakeOverAccount},
        {"PUT", "/take_over_account", false, Access::AccessToken, &GameState::UpdatePassword},
        {"GET", "/inquiries/", true, Access::AccessToken, &GameState::Inquiry},
        {"GET", "/user_surveys/", true, Access::AccessToken, &GameState::ShowSurvey},
        {"POST", "/user_surveys/", false, Access::AccessToken, &GameState::CreateSurvey},
    };
    const Route* route = nullptr;
    int64_t pathId = 0;
    bool pathKnown = false;
    for (const Route& candidate : Routes) {
        std::string_view path = request.path;
        std::string_view prefix = candidate.path;
        // An id route needs at least one character after its prefix: "/user_ticket/12" matches and
        // leaves "12" to parse, while "/user_ticket/" alone does not match.
        bool matches = candidate.withId ? path.size() > prefix.size() && path.starts_with(prefix) : path == prefix;
        if (!matches)
            continue;
        // Noted before the method is compared, so that a known path with the wrong method gets its
        // own error text. The search goes on because another route may serve the same path with
        // another method.
        pathKnown = true;
        if (candidate.method != request.method)
            continue;
        route = &candidate;
        // A malformed id throws here, before the lock and the transaction, so there is nothing to
        // undo.
        if (candidate.withId)
            pathId = RequestParameters::ParseInteger(path.substr(prefix.size()), "the id in the path");
        break;
    }
    if (!route)
        throw NotFound(pathKnown ? "that method is not served at this path" : "no such path");

    // All requests share one connection, and a connection holds one transaction at a time. Without
    // the lock, statements of two threads would mix in the same transaction.
    std::lock_guard lock(_mutex);
    Context context {request, now, pathId, std::nullopt, {}};
    // IMMEDIATE takes the write lock at the start. Even a GET may write, since loading a user on a
    // new day updates the row.
    _db.Execute("BEGIN IMMEDIATE");
    try {
        std::optional<Answer> refused;
        if (route->access == Access::AuthToken) {
            auto find = _db.Prepare("SELECT client_id FROM auth_tokens WHERE token_hash = ?");
            // A missing token is hashed as empty text just to have something to bind; the check of
            // request.token below keeps the query from running in that case.
            find.Bind(1, TokenHash(request.token.value_or("")));
            if (request.token && find.Step()) {
                context.clientId = find.Text(0);
                context.user = FindUserByClientId(context.clientId, context);
            }
            if (!context.user)
                refused = Answer::Status(1600, AuthTokenFault);
        } else if (route->access == Access::AccessToken) {
            auto find = _db.Prepare("SELECT client_id, expires_at FROM access_tokens WHERE token_hash = ?");
            find.Bind(1, TokenHash(request.token.value_or("")));
            // The token is valid strictly before its expiry: issued at 1000 for 3600 seconds, it
            // works at 4599 and is refused at 4600. A token whose client id no longer names an
            // account leaves the user empty and is refused too.
            if (request.token && find.Step() && find.Real(1) > now) {
                context.clientId = find.Text(0);
                context.user = FindUserByClientId(context.clientId, context);
            }
            if (!context.user)
                refused = Answer::Status(1500, AccessTokenFault);
        }
        // The handler runs only if access was granted. Its changes and a day change made while
        // loading the user are committed together, even when the answer is a refusal.
        Answer answer = refused ? std::move(*refused) : (this->*route->handler)(context);
        _db.Execute("COMMIT");
        return answer;
    } catch (...) {
        _db.Execute("ROLLBACK");
        throw;
    }
}

// Reads columns by position, so the row must come from a query that starts with UserColumns. It is
// not a pure read: the first load on a new day also updates the stored row, which is why it needs
// the Context's time and an open transaction.
GameState::UserRow GameState::LoadUser(SqliteStatement& row, Context& context)
{
    UserRow user;
    user.record.id = row.Int(0);
    user.clientId = row.Text(1);
    user.record.kanjiSei = row.Text(2);
    user.record.kanjiMei = row.Text(3);
    user.record.kanaSei = row.Text(4);
    user.record.kanaMei = row.Text(5);
    user.record.ticketCount = row.Int(6);
    user.record.recoveredByShareAt = row.Text(7);
    user.record.recoveredByViewingCmAt = row.Text(8);
    user.record.recoveredByViewingCmCount = row.Int(9);
    user.shareCountToday = row.Int(10);
    user.advertisementCountToday = row.Int(11);
    int64_t day = row.Int(12);
    user.record.surveyAnsweredAt = row.Text(13);
    user.lastReadStoryId = row.Int(14);
    if (!row.IsNull(15))
        user.takeOverCode = row.Text(15);
    // NULL columns come back as empty vectors, which PasswordHash::Matches rejects, so an account
    // without a password matches none.
    user.password.salt = row.Blob(16);
    user.password.hash = row.Blob(17);
    int64_t today = Day(context.now);
    if (day != today) {
        // A new day: the daily counts start again and the tickets are filled up.
        user.shareCountToday = 0;
        user.advertisementCountToday = 0;
        // Fills up to the maximum without taking surplus away: 2 tickets become 5, while 7 stay 7.
        user.record.ticketCount = std::max(user.record.ticketCount, MaxTickets);
        // Storing today's day makes this happen once per day; later loads on the same day find it
        // equal and skip the block.
        auto update = _db.Prepare("UPDATE users SET share_count_today = 0, advertisement_count_today = 0, "
                                  "ticket_count = ?, day = ? WHERE id = ?");
        update.Bind(1, user.record.ticketCount).Bind(2, today).Bind(3, user.record.id).Run();
    }
    user.record.yyyymmdd = today;
    // Derived from the counts after the reset above: one share today leaves 3 - 1 = 2, and a new
    // day gives the full 3 again.
    user.record.remainingTodayShareCount = MaxSharesPerDay - user.shareCountToday;
    user.record.remainingViewingCmCount = MaxAdvertisementsPerDay - user.advertisementCountToday;
    return user;
}

// The order must match the column numbers in LoadUser, which count from 0. The trailing blank lets
// callers append a WHERE clause directly.
constexpr const char* UserColumns = "SELECT id, client_id, kanji_sei, kanji_mei, kana_sei, kana_mei, ticket_count, "
                                    "recovered_by_share_at, recovered_by_viewing_cm_at, recovered_by_viewing_cm_count, "
                                    "share_count_today, advertisement_count_today, day, survey_answered_at, "
                                    "last_read_story_id, take_over_code, password_salt, password_hash FROM users ";

std::optional<GameState::UserRow> GameState::FindUserByClientId(const std::string& clientId, Context& context)
{
    auto find = _db.Prepare((std::string(UserColumns) + "WHERE client_id = ?").c_str());
    find.Bind(1, clientId);
    if (!find.Step())
        return std::nullopt;
    return LoadUser(find, context);
}

std::optional<GameState::UserRow> GameState::FindUserById(int64_t id, Context& context)
{
    auto find = _db.Prepare((std::string(UserColumns) + "WHERE id = ?").c_str());
    find.Bind(1, id);
    if (!find.Step())
        return std::nullopt;
    return LoadUser(find, context);
}

// Reads the row again after an update so that the answer shows what is stored. The id must belong
// to an existing user, as the result is dereferenced without a check.
UserRecord GameState::Reload(int64_t userId, Context& context)
{
    return FindUserById(userId, context)->record;
}

std::vector<StoryRecord> GameState::Stories(int64_t userId)
{
    auto select = _db.Prepare("SELECT story_id, status FROM user_stories WHERE user_id = ? ORDER BY story_id");
    select.Bind(1, userId);
    std::vector<StoryRecord> stories;
    while (select.Step())
        stories.push_back({userId, select.Int(0), select.Text(1)});
    return stories;
}

std::vector<int64_t> GameState::TalkSelections(int64_t userId)
{
    auto select = _db.Prepare(
        "SELECT talk_selection_id FROM user_talk_selections WHERE user_id = ? ORDER BY talk_selection_id");
    select.Bind(1, userId);
    std::vector<int64_t> ids;
    while (select.Step())
        ids.push_back(select.Int(0));
    return ids;
}

// No value means the user has no row for the story, which is distinct from any stored status.
std::optional<std::string> GameState::StoryStatus(int64_t userId, int64_t storyId)
{
    auto select = _db.Prepare("SELECT status FROM user_stories WHERE user_id = ? AND story_id = ?");
    select.Bind(1, userId).Bind(2, storyId);
    if (!select.Step())
        return std::nullopt;
    return select.Text(0);
}

// The primary key (user_id, story_id) drives the conflict clause: the first call inserts a row and
// later calls overwrite its status, so a story has at most one row per user.
void GameState::SetStoryStatus(int64_t userId, int64_t storyId, const char* status)
{
    auto upsert = _db.Prepare("INSERT INTO user_stories (user_id, story_id, status) VALUES (?, ?, ?) "
                              "ON CONFLICT (user_id, story_id) DO UPDATE SET status = excluded.status");
    upsert.Bind(1, userId).Bind(2, storyId).Bind(3, std::string_view(status)).Run();
}

// Turns an unknown id into BadRequest; thrown from a handler, it makes Handle roll back what the
// request had written so far.
const ostrel::MasterStory& GameState::RequireStory(int32_t storyId) const
{
    const ostrel::MasterStory* story = nullptr;
    if (!_master->MasterStoryTable().TryFindById(storyId, story))
        throw BadRequest("no story has the id " + std::to_string(storyId));
    return *story;
}

// Returns the token in clear while the table gets just its digest, so it cannot be read back
// later. Earlier tokens of the same client id stay in place.
std::string GameState::IssueToken(const char* table, const std::string& clientId, std::optional<double> expiresAt)
{
    std::string token = RandomHex(32);
    // A table name cannot be a bound parameter, so it is joined into the SQL and must come from a
    // literal in the code. An expiry has to be given exactly when the table has an expires_at
    // column.
    std::string sql = std::string("INSERT INTO ") + table
        + (expiresAt ? " (token_hash, client_id, expires_at) VALUES (?, ?, ?)"
                     : " (token_hash, client_id) VALUES (?, ?)");
    auto insert = _db.Prepare(sql.c_str());
    insert.Bind(1, TokenHash(token)).Bind(2, clientId);
    if (expiresAt)
        insert.Bind(3, *expiresAt);
    insert.Run();
    return token;
}

// Reached with an auth token, so the client id and user are already set. With the default options
// the new token lasts 3600 seconds from the request's time.
Answer GameState::AccessToken(Context& context)
{
    std::string token = IssueToken("access_tokens", context.clientId, context.now + _options.accessTokenSeconds);
    return Answer::Ok().Text("access_token", token).Requester(context.user->record);
}

// Finds the account of a client id or creates it, then issues a further auth token; repeating the
// call gives a new token for the same account.
Answer GameState::AuthToken(Context& context)
{
    std::string clientId = context.request.parameters.Text("client_id");
    if (clientId.empty() || clientId.size() > 128)
        throw BadRequest("client_id is empty or longer than 128 bytes");
    auto user = FindUserByClientId(clientId, context);
    if (!user) {
        // Today's day is stored with the full tickets, so the load that follows sees no day
        // change. The name columns start as empty text by default.
        auto insert = _db.Prepare("INSERT INTO users (client_id, ticket_count, day) VALUES (?, ?, ?)");
        insert.Bind(1, clientId).Bind(2, MaxTickets).Bind(3, Day(context.now)).Run();
        // Must come before IssueToken, whose own insert would change the last insert id.
        user = FindUserById(_db.LastInsertId(), context);
    }
    std::string token = IssueToken("auth_tokens", clientId, std::nullopt);
    return Answer::Ok().Record("auth_token", {{"id", token}, {"client_id", clientId}}).Requester(user->record);
}

Answer GameState::ShowUser(Context& context)
{
    auto user = FindUserByClientId(context.request.parameters.Text("client_id"), context);
    if (!user)
        return Answer::Status(2000, NoAccountMessage);
    // Asked before the caller holds a token: nobody is the requester.
    return Answer::Ok().User("user", user->record).Integer("last_read_story_id", user->lastReadStoryId);
}

// The id in the path must be the caller's own. The four names are all checked before the update,
// so a bad one leaves the stored names untouched.
Answer GameState::UpdateUserName(Context& context)
{
    UserRow& user = *context.user;
    if (context.pathId != user.record.id)
        return Answer::Status(1000, "他のユーザーの情報は変更できません").Requester(user.record);
    const RequestParameters& parameters = context.request.parameters;
    std::string names[] = {parameters.Text("kanji_sei"), parameters.Text("kanji_mei"), parameters.Text("kana_sei"),
        parameters.Text("kana_mei")};
    // The limit is in characters, not bytes: twelve kana take 36 bytes and still pass.
    for (const auto& name : names)
        if (name.empty() || CodePoints(name) > 12)
            return Answer::Status(2000, NameRuleMessage).Requester(user.record);
    auto update = _db.Prepare("UPDATE users SET kanji_sei = ?, kanji_mei = ?, kana_sei = ?, kana_mei = ? WHERE id = ?");
    update.Bind(1, names[0]).Bind(2, names[1]).Bind(3, names[2]).Bind(4, names[3]).Bind(5, user.record.id).Run();
    return Answer::Ok().Requester(Reload(user.record.id, context));
}

// Creates the code on the first request and returns the same one afterwards, until a take-over
// clears it.
Answer GameState::GetTakeOverCode(Context& context)
{
    UserRow& user = *context.user;
    std::string code = user.takeOverCode.value_or("");
    if (code.empty()) {
        // The 32 symbols leave out I, O, 0 and 1, which are easily misread. Eight of them give
        // 32^8, about 1.1 trillion codes.
        constexpr std::string_view Alphabet = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";
        // Eight characters: the take-over dialog accepts a code of exactly eight.
        for (int i = 0; i < 8; ++i)
            code.push_back(Alphabet[engine::serial::SecureRandom::Uniform(Alphabet.size())]);
        // Should the code already belong to another account, the UNIQUE column makes this update
        // throw and the request is rolled back.
        auto update = _db.Prepare("UPDATE users SET take_over_code = ? WHERE id = ?");
        update.Bind(1, code).Bind(2, user.record.id).Run();
    }
    return Answer::Ok().Record("take_over_account", {{"take_over_code", code}}).Requester(user.record);
}

// Moves the account behind a code and password to the calling device. The checks run before any
// account is reassigned, so a refusal leaves both accounts where they were.
Answer GameState::TakeOverAccount(Context& context)
{
    const RequestParameters& parameters = context.request.parameters;
    std::string code = parameters.Text("take_over_code");
    std::string password = parameters.Text("password");
    std::string clientId = parameters.Text("client_id");
    UserRow& requester = *context.user;
    if (clientId != context.clientId)
        return Answer::Status(1000, "この端末のクライアントIDではありません").Requester(requester.record);
    auto find = _db.Prepare((std::string(UserColumns) + "WHERE take_over_code = ?").c_str());
    find.Bind(1, code);
    std::optional<UserRow> target;
    if (!code.empty() && find.Step())
        target = LoadUser(find, context);
    // An unknown code and a wrong password give the same answer, so the caller cannot tell which
    // was wrong.
    if (!target || !target->password.Matches(password))
        return Answer::Status(2000, TakeOverFailedMessage).Requester(requester.record);
    if (target->record.id == requester.record.id)
        return Answer::Status(2000, TakeOverSelfMessage).Requester(requester.record);
    // This device's client id now names the taken-over account; the one it named before, and
    // the device the account left, keep their data but no longer reach it.
    auto release = _db.Prepare("UPDATE users SET client_id = NULL WHERE id = ?");
    // Has to run before the move: client_id is UNIQUE, and the update below would fail while the
    // requester's row still held it.
    release.Bind(1, requester.record.id).Run();
    // Clearing code and password makes the code work once; the new device must request a code and
    // set a password before another take-over. Tokens are tied to the client id, so this device's
    // existing ones now lead to the moved account, and those of the former device find no user.
    auto move = _db.Prepare("UPDATE users SET client_id = ?, take_over_code = NULL, password_salt = NULL, "
                            "password_hash = NULL WHERE id = ?");
    move.Bind(1, clientId).Bind(2, target->record.id).Run();
    UserRecord moved = Reload(target->record.id, context);
    return Answer::Ok().User("user", moved).Requester(moved);
}

// Replaces salt and hash in a single update, as one is useless without the other. The take-over
// code is left unchanged.
Answer GameState::UpdatePassword(Context& context)
{
    UserRow& user = *context.user;
    std::string password = context.request.parameters.Text("password");
    size_t length = CodePoints(password);
    if (length < 4 || length > 32)
        return Answer::Status(2000, PasswordRuleMessage).Requester(user.record);
    PasswordHash hash = PasswordHash::Make(password);
    auto update = _db.Prepare("UPDATE users SET password_salt = ?, password_hash = ? WHERE id = ?");
    update.Bind(1, hash.salt).Bind(2, hash.hash).Bind(3, user.record.id).Run();
    return Answer::Ok().Requester(user.record);
}

} // namespace devserver
