#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace devserver {

// The player's record as the server sends it.
struct UserRecord {
    int64_t id = 0;
    std::string kanjiSei;
    std::string kanjiMei;
    std::string kanaSei;
    std::string kanaMei;
    std::string recoveredByShareAt;
    std::string recoveredByViewingCmAt;
    int64_t recoveredByViewingCmCount = 0;
    int64_t ticketCount = 0;
    bool surveyAvailable = true;
    std::string surveyAnsweredAt;
    int64_t remainingTodayShareCount = 0;
    int64_t remainingViewingCmCount = 0;
    int64_t yyyymmdd = 0;
};

struct StoryRecord {
    int64_t userId;
    int64_t storyId;
    std::string status;
};

// One answer of the game API: always a MessagePack map of the response's own keys, in the
// order added, then the envelope keys "app_status_code", "app_message", "requester",
// "redirect_presenter_locator" (only when there is one), "current_time", "server_version".
class Answer {
public:
    static Answer Ok() { return Answer(0, std::nullopt); }
    static Answer Status(int32_t code, std::optional<std::string> message) { return Answer(code, std::move(message)); }

    int32_t Code() const { return _code; }

    Answer& Text(const std::string& key, const std::optional<std::string>& value);
    Answer& Integer(const std::string& key, int64_t value);
    Answer& User(const std::string& key, const UserRecord& user);
    Answer& Stories(const std::string& key, const std::vector<StoryRecord>& stories);
    Answer& TalkSelections(const std::string& key, int64_t userId, const std::vector<int64_t>& ids);
    // A map of the given keys and texts (a small record).
    Answer& Record(const std::string& key, const std::vector<std::pair<std::string, std::string>>& texts,
        std::optional<std::pair<std::string, int64_t>> leadingInteger = std::nullopt);

    Answer& Requester(UserRecord user)
    {
        _requester = std::move(user);
        return *this;
    }
    // A screen to switch to; none writes a nil in its place (a fault to inject).
    Answer& Locator(std::optional<std::string> name)
    {
        _locator = std::move(name);
        _hasLocator = true;
        return *this;
    }

    std::vector<uint8_t> Encode(const std::string& currentTime, int64_t serverVersion) const;

private:
    Answer(int32_t code, std::optional<std::string> message) : _code(code), _message(std::move(message)) { }

    int32_t _code;
    std::optional<std::string> _message;
    // Each own key with its value already encoded.
    std::vector<std::pair<std::string, std::vector<uint8_t>>> _fields;
    std::optional<UserRecord> _requester;
    bool _hasLocator = false;
    std::optional<std::string> _locator;
};

} // namespace devserver
