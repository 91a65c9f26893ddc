#pragma once

#include "Answer.h"
#include "PasswordHash.h"
#include "RequestParameters.h"
#include "Sqlite.h"

#include "masterdata/database/MemoryDatabase.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace devserver {

struct GameOptions {
    double accessTokenSeconds = 3600;
    int64_t serverVersion = 1;
};

struct GameRequest {
    std::string method;
    std::string path;
    RequestParameters parameters;
    // The token of an "Authorization: Token ..." header.
    std::optional<std::string> token;
};

// A path the server does not serve, or a method a path does not take.
class NotFound : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The game behind the stand-in API: accounts by client id, auth and access tokens, tickets,
// story states, talk selections, names, the take-over code and password, survey answers and
// inquiry mail texts, kept in SQLite (one transaction per request) so a restart loses nothing.
// Refusals the player can cause are status 2000 with a message; token faults are 1500 (1600
// for an unknown auth token). Tokens and passwords are stored only as hashes.
class GameState {
public:
    static constexpr int64_t MaxTickets = 5;
    static constexpr int64_t MaxSharesPerDay = 3;
    static constexpr int64_t MaxAdvertisementsPerDay = 3;
    static constexpr int64_t TicketsPerRecovery = 1;

    GameState(
        const std::string& databasePath, std::shared_ptr<const ostrel::MemoryDatabase> master, GameOptions options);

    // Answers one request at the given time (seconds since the epoch). Throws BadRequest for a
    // malformed request and NotFound for an unknown path.
    Answer Handle(const GameRequest& request, double now);

    const GameOptions& Options() const { return _options; }

private:
    enum class Access { None, AuthToken, AccessToken };
    struct UserRow {
        UserRecord record;
        std::string clientId;
        int64_t shareCountToday = 0;
        int64_t advertisementCountToday = 0;
        int64_t lastReadStoryId = 0;
        std::optional<std::string> takeOverCode;
        PasswordHash password;
    };
    struct Context {
        const GameRequest& request;
        double now;
        int64_t pathId = 0;
        std::optional<UserRow> user;
        std::string clientId;
    };
    struct Route {
        const char* method;
        const char* path;
        // The path goes on with a decimal id.
        bool withId;
        Access access;
        Answer (GameState::*handler)(Context&);
    };

    Answer AccessToken(Context& context);
    Answer AuthToken(Context& context);
    Answer Title(Context& context);
    Answer ShowUser(Context& context);
    Answer UnlockStory(Context& context);
    Answer ConsumeTicket(Context& context);
    Answer FinishRead(Context& context);
    Answer UserTicket(Context& context);
    Answer RecoverTicket(Context& context);
    Answer UpdateUserName(Context& context);
    Answer GetTakeOverCode(Context& context);
    Answer TakeOverAccount(Context& context);
    Answer UpdatePassword(Context& context);
    Answer Inquiry(Context& context);
    Answer ShowSurvey(Context& context);
    Answer CreateSurvey(Context& context);

    void CreateSchema();
    std::optional<UserRow> FindUserByClientId(const std::string& clientId, Context& context);
    std::optional<UserRow> FindUserById(int64_t id, Context& context);
    UserRow LoadUser(SqliteStatement& statement, Context& context);
    UserRecord Reload(int64_t userId, Context& context);
    std::vector<StoryRecord> Stories(int64_t userId);
    std::vector<int64_t> TalkSelections(int64_t userId);
    std::optional<std::string> StoryStatus(int64_t userId, int64_t storyId);
    void SetStoryStatus(int64_t userId, int64_t storyId, const char* status);
    const ostrel::MasterStory& RequireStory(int32_t storyId) const;
    std::string IssueToken(const char* table, const std::string& clientId, std::optional<double> expiresAt);

    SqliteDatabase _db;
    std::shared_ptr<const ostrel::MemoryDatabase> _master;
    GameOptions _options;
    std::mutex _mutex;
};

} // namespace devserver
