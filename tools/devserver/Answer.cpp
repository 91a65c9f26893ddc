/*
 * Builds a MessagePack answer in two stages. Each adder encodes its value at once with a Writer of
 * its own, appends the key and those bytes to _fields, and returns the Answer so that calls can be
 * chained. Encode then writes one outer map: the stored fields first, then the envelope keys.
 * MessagePack maps and arrays state their length up front, so each count given to a header must
 * match what is written after it.
 */
#include "Answer.h"

#include "engine/serial/Writer.h"

namespace devserver {
namespace {

using engine::serial::Writer;

// An absent value becomes nil, while an empty string stays a string of length 0, so the two remain
// distinct on the wire.
void WriteText(Writer& writer, const std::optional<std::string>& value)
{
    if (value)
        writer.WriteString(*value);
    else
        writer.WriteNil();
}

void WriteUser(Writer& writer, const UserRecord& user)
{
    // 14 is the number of key and value pairs below. Adding or dropping a pair means changing it
    // too, or a reader would misjudge where this map ends.
    writer.WriteMapHeader(14);
    writer.WriteString("id");
    writer.WriteInt(user.id);
    writer.WriteString("kanji_sei");
    writer.WriteString(user.kanjiSei);
    writer.WriteString("kanji_mei");
    writer.WriteString(user.kanjiMei);
    writer.WriteString("kana_sei");
    writer.WriteString(user.kanaSei);
    writer.WriteString("kana_mei");
    writer.WriteString(user.kanaMei);
    writer.WriteString("recovered_by_share_at");
    writer.WriteString(user.recoveredByShareAt);
    writer.WriteString("recovered_by_viewing_cm_at");
    writer.WriteString(user.recoveredByViewingCmAt);
    writer.WriteString("recovered_by_viewing_cm_count");
    writer.WriteInt(user.recoveredByViewingCmCount);
    writer.WriteString("ticket_count");
    writer.WriteInt(user.ticketCount);
    writer.WriteString("survey_available");
    writer.Write(user.surveyAvailable);
    writer.WriteString("survey_answered_at");
    writer.WriteString(user.surveyAnsweredAt);
    writer.WriteString("remaining_today_share_count");
    writer.WriteInt(user.remainingTodayShareCount);
    writer.WriteString("remaining_viewing_cm_count");
    writer.WriteInt(user.remainingViewingCmCount);
    writer.WriteString("yyyymmdd");
    writer.WriteInt(user.yyyymmdd);
}

} // namespace

Answer& Answer::Text(const std::string& key, const std::optional<std::string>& value)
{
    Writer writer;
    WriteText(writer, value);
    _fields.emplace_back(key, writer.TakeBuffer());
    return *this;
}

Answer& Answer::Integer(const std::string& key, int64_t value)
{
    Writer writer;
    writer.WriteInt(value);
    _fields.emplace_back(key, writer.TakeBuffer());
    return *this;
}

Answer& Answer::User(const std::string& key, const UserRecord& user)
{
    Writer writer;
    WriteUser(writer, user);
    _fields.emplace_back(key, writer.TakeBuffer());
    return *this;
}

Answer& Answer::Stories(const std::string& key, const std::vector<StoryRecord>& stories)
{
    Writer writer;
    // An empty list is written as an array of length 0, not as nil.
    writer.WriteArrayHeader(static_cast<uint32_t>(stories.size()));
    for (const auto& story : stories) {
        writer.WriteMapHeader(3);
        writer.WriteString("user_id");
        writer.WriteInt(story.userId);
        writer.WriteString("story_id");
        writer.WriteInt(story.storyId);
        writer.WriteString("status");
        writer.WriteString(story.status);
    }
    _fields.emplace_back(key, writer.TakeBuffer());
    return *this;
}

// Each element repeats the same user id: ids 7 and 9 for user 5 give two maps, {5, 7} and {5, 9}.
Answer& Answer::TalkSelections(const std::string& key, int64_t userId, const std::vector<int64_t>& ids)
{
    Writer writer;
    writer.WriteArrayHeader(static_cast<uint32_t>(ids.size()));
    for (int64_t id : ids) {
        writer.WriteMapHeader(2);
        writer.WriteString("user_id");
        writer.WriteInt(userId);
        writer.WriteString("talk_selection_id");
        writer.WriteInt(id);
    }
    _fields.emplace_back(key, writer.TakeBuffer());
    return *this;
}

Answer& Answer::Record(const std::string& key, const std::vector<std::pair<std::string, std::string>>& texts,
    std::optional<std::pair<std::string, int64_t>> leadingInteger)
{
    Writer writer;
    // The leading integer counts as one more pair: ShowSurvey passes eight texts and a user id,
    // which makes 9.
    writer.WriteMapHeader(static_cast<uint32_t>(texts.size() + (leadingInteger ? 1 : 0)));
    if (leadingInteger) {
        writer.WriteString(leadingInteger->first);
        writer.WriteInt(leadingInteger->second);
    }
    for (const auto& [name, value] : texts) {
        writer.WriteString(name);
        writer.WriteString(value);
    }
    _fields.emplace_back(key, writer.TakeBuffer());
    return *this;
}

std::vector<uint8_t> Answer::Encode(const std::string& currentTime, int64_t serverVersion) const
{
    Writer writer;
    // Five envelope keys are written for every answer, and the locator key makes a sixth only when
    // Locator was called. GameState::Title adds three fields, so its header says 3 + 5 = 8.
    writer.WriteMapHeader(static_cast<uint32_t>(_fields.size() + 5 + (_hasLocator ? 1 : 0)));
    for (const auto& [key, value] : _fields) {
        writer.WriteString(key);
        // The stored bytes are already a complete MessagePack value. WriteString here would wrap
        // them in a string.
        writer.WriteRaw(value);
    }
    writer.WriteString("app_status_code");
    writer.WriteInt(_code);
    writer.WriteString("app_message");
    WriteText(writer, _message);
    writer.WriteString("requester");
    if (_requester)
        WriteUser(writer, *_requester);
    else
        writer.WriteNil();
    // _hasLocator keeps three cases apart: Locator not called leaves the key out, Locator with no
    // name writes nil, and a name writes a map with empty parameters.
    if (_hasLocator) {
        writer.WriteString("redirect_presenter_locator");
        if (_locator) {
            writer.WriteMapHeader(2);
            writer.WriteString("name");
            writer.WriteString(*_locator);
            writer.WriteString("parameters");
            writer.WriteMapHeader(0);
        } else {
            writer.WriteNil();
        }
    }
    writer.WriteString("current_time");
    writer.WriteString(currentTime);
    writer.WriteString("server_version");
    writer.WriteInt(serverVersion);
    return writer.TakeBuffer();
}

} // namespace devserver
