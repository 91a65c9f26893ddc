/*
 * Turns the local save into an encrypted preference entry and back, and applies the story, ticket
 * and name rules to the data in memory. Saving runs ToJson, then Encrypt under a new IV, then
 * writes both texts to the preference store; loading runs Decrypt and FromJson, or sets up the
 * initial chapters when no IV is stored. Reading the ticket count can itself refill and save,
 * while the other changes to the save's members stay in memory until Save runs. Account takeover
 * and password changes only show a dialog and report failure.
 */
#include "savedata/NoServerRequiredSaveData.h"

#include "masterdata/database/MemoryDatabase.h"
#include "masterdata/database/tables/MasterStoryTable.h"

#include "framework/BuildSettings.h"
#include "framework/DialogPresenter.h"
#include "framework/MessageDialogPresenter.h"

#include "engine/core/Clock.h"
#include "engine/serial/Aes256Cbc.h"
#include "engine/serial/Base64.h"
#include "engine/serial/CodecError.h"
#include "engine/serial/Json.h"
#include "engine/serial/SecureRandom.h"
#include "engine/services/PreferenceStore.h"

#include <algorithm>
#include <cstdio>
#include <limits>

namespace ostrel {
namespace {

using Json = nlohmann::ordered_json;

// The span views the text's own memory without a copy, so the text must outlive it. The calls
// below pass it straight into a codec call, within which the text stays alive.
std::span<const uint8_t> Bytes(std::string_view text)
{
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

// The setting's characters become the key bytes as they are, with no decoding or hashing here.
// AES-256 takes a 32-byte key, and a save written under another key can't be read back.
std::vector<uint8_t> Key()
{
    const std::string& key = BuildSettings::Current()->Get("LocalSaveDataKey");
    return {key.begin(), key.end()};
}

// The message names the member and the expected type but leaves out the value found, so no player
// data enters the exception text. Being noreturn, it lets the readers below go straight on to the
// accepted case.
[[noreturn]] void Refuse(const std::string& member, const char* expected)
{
    throw engine::serial::CodecError("the local save's \"" + member + "\" is not " + expected);
}

// Members missing from the JSON keep their initial values.
template <class Read> void IfPresent(const nlohmann::json& object, const char* member, Read read)
{
    auto found = object.find(member);
    if (found != object.end())
        read(*found);
}

// Accepts JSON integers only: 5.0, true and "5" are refused. The value is compared as 64 bits
// before narrowing, so 2147483648 is refused instead of turning into -2147483648.
int32_t Int32(const nlohmann::json& value, const std::string& member)
{
    if (!value.is_number_integer())
        Refuse(member, "an integer");
    int64_t number = value.get<int64_t>();
    if (number < std::numeric_limits<int32_t>::min() || number > std::numeric_limits<int32_t>::max())
        Refuse(member, "a 32-bit integer");
    return static_cast<int32_t>(number);
}

// One bad element refuses the whole list, under the list's name and without its position. Order
// and duplicates are kept as stored.
std::vector<int32_t> Ids(const nlohmann::json& value, const std::string& member)
{
    if (!value.is_array())
        Refuse(member, "an array");
    std::vector<int32_t> ids;
    for (const auto& id : value)
        ids.push_back(Int32(id, member));
    return ids;
}

// A null gives no text, the same result as a missing member, while an empty string stays a set but
// empty text.
std::optional<std::string> Text(const nlohmann::json& value, const std::string& member)
{
    if (value.is_null())
        return std::nullopt;
    if (!value.is_string())
        Refuse(member, "a text");
    return value.get<std::string>();
}

// The member names are the stored format, and ChapterFromJson looks for the same ones. A name
// changed on one side only would count as missing on load, and its value would silently fall back
// to empty or 0.
Json ChapterJson(const UserChapter& chapter)
{
    Json json;
    json["_chapterId"] = chapter.ChapterId();
    json["_readStoryIds"] = chapter.ReadStoryIds();
    json["_unlockStoryIds"] = chapter.UnlockStoryIds();
    json["_consumeTicketStoryIds"] = chapter.ConsumeTicketStoryIds();
    json["_selectedTalkSelectionIds"] = chapter.SelectedTalkSelectionIds();
    json["_happyValue"] = chapter.HappyValue();
    json["_loveValue"] = chapter.LoveValue();
    return json;
}

// Collects the members into locals first and builds the chapter in one step, so a refused member
// leaves no half-filled chapter. A missing list becomes empty and a missing number 0, the chapter
// id included.
UserChapter ChapterFromJson(const nlohmann::json& json)
{
    // An array element has no name of its own, so the refusal names the array around it.
    if (!json.is_object())
        Refuse("_userChapters", "an array of chapters");
    int32_t chapterId = 0;
    std::vector<int32_t> read, unlocked, consumed, selected;
    int32_t happy = 0;
    int32_t love = 0;
    IfPresent(json, "_chapterId", [&](const auto& v) { chapterId = Int32(v, "_chapterId"); });
    IfPresent(json, "_readStoryIds", [&](const auto& v) { read = Ids(v, "_readStoryIds"); });
    IfPresent(json, "_unlockStoryIds", [&](const auto& v) { unlocked = Ids(v, "_unlockStoryIds"); });
    IfPresent(json, "_consumeTicketStoryIds", [&](const auto& v) { consumed = Ids(v, "_consumeTicketStoryIds"); });
    IfPresent(
        json, "_selectedTalkSelectionIds", [&](const auto& v) { selected = Ids(v, "_selectedTalkSelectionIds"); });
    IfPresent(json, "_happyValue", [&](const auto& v) { happy = Int32(v, "_happyValue"); });
    IfPresent(json, "_loveValue", [&](const auto& v) { love = Int32(v, "_loveValue"); });
    return UserChapter::FromFields(
        chapterId, std::move(read), std::move(unlocked), std::move(consumed), std::move(selected), happy, love);
}

} // namespace

// Draws each character independently from the 62 in the alphabet. The 16 characters are 16 bytes,
// exactly the block size that AES-CBC needs for its IV, and being plain text they can be stored as
// a preference string without further encoding.
std::string NoServerRequiredSaveData::MakeIv()
{
    static constexpr std::string_view Alphabet = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    std::string iv;
    for (size_t i = 0; i < EncryptPasswordCount; ++i)
        iv.push_back(Alphabet[engine::serial::SecureRandom::Uniform(uint32_t(Alphabet.size()))]);
    return iv;
}

// The IV is not part of the result. The caller has to keep it beside the text, because Decrypt
// needs the same one.
std::string NoServerRequiredSaveData::Encrypt(std::string_view json, std::string_view iv)
{
    return engine::serial::Base64::Encode(engine::serial::Aes256Cbc::Encrypt(Key(), Bytes(iv), Bytes(json)));
}

// Undoes Encrypt in reverse order, then cuts NUL characters off both ends of the plain text, since
// the JSON parser would not take them as white space. NULs between other characters stay.
std::string NoServerRequiredSaveData::Decrypt(std::string_view base64, std::string_view iv)
{
    auto plain = engine::serial::Aes256Cbc::Decrypt(Key(), Bytes(iv), engine::serial::Base64::Decode(base64));
    std::string json(plain.begin(), plain.end());
    size_t first = json.find_first_not_of('\0');
    // Empty plain text, or text of nothing but NULs, gives an empty string.
    if (first == std::string::npos)
        return {};
    // With 16 characters of JSON followed by 4 NULs, first is 0 and the last other character is at
    // 15, so the length is 15 - 0 + 1 = 16.
    return json.substr(first, json.find_last_not_of('\0') - first + 1);
}

// The ordered JSON type keeps the members in the order they are set here. The parsed refill time
// is left out: its text form is what is stored, and CurrentTicketCount parses it again after a
// load.
std::string NoServerRequiredSaveData::ToJson() const
{
    Json json;
    json["_isSoundOn"] = _isSoundOn;
    Json chapters = Json::array();
    // Each entry is dereferenced, so a list given to SetUserChapters must hold no null pointers.
    for (const auto& chapter : _userChapters)
        chapters.push_back(ChapterJson(*chapter));
    json["_userChapters"] = std::move(chapters);
    json["_ticketCount"] = _ticketCount;
    // Texts never set are left out, so that reading them back gives none again.
    auto optional = [&](const char* member, const std::optional<std::string>& text) {
        if (text)
            json[member] = *text;
    };
    optional("_prevBpUpdatedAtString", _prevBpUpdatedAtString);
    optional("_kanjiSeiName", _kanjiSeiName);
    optional("_kanjiMeiName", _kanjiMeiName);
    optional("_kanaSeiName", _kanaSeiName);
    optional("_kanaMeiName", _kanaMeiName);
    // This spelling is part of the stored form, and FromJson looks for the same one. Correcting it
    // would make existing saves lose the list on load.
    json["_unlockedDictionaryWorkdIds"] = _unlockedDictionaryWorkdIds;
    json["_userId"] = _userId;
    return engine::serial::Json::Dump(json);
}

// Fills a new instance member by member and hands it out only when all of them were accepted.
// Members with unknown names are ignored, and so are gone after the next save.
std::shared_ptr<NoServerRequiredSaveData> NoServerRequiredSaveData::FromJson(std::string_view text)
{
    nlohmann::json json = engine::serial::Json::Parse(text);
    if (!json.is_object())
        throw engine::serial::CodecError("the local save is not a JSON object");
    // The constructor is private, which std::make_shared can't reach, so the instance is made with
    // new inside the class.
    auto data = std::shared_ptr<NoServerRequiredSaveData>(new NoServerRequiredSaveData());
    IfPresent(json, "_isSoundOn", [&](const auto& v) {
        if (!v.is_boolean())
            Refuse("_isSoundOn", "a bool");
        data->_isSoundOn = v.template get<bool>();
    });
    IfPresent(json, "_userChapters", [&](const auto& v) {
        if (!v.is_array())
            Refuse("_userChapters", "an array of chapters");
        for (const auto& chapter : v)
            data->_userChapters.push_back(std::make_shared<UserChapter>(ChapterFromJson(chapter)));
    });
    IfPresent(json, "_ticketCount", [&](const auto& v) { data->_ticketCount = Int32(v, "_ticketCount"); });
    IfPresent(json, "_prevBpUpdatedAtString",
        [&](const auto& v) { data->_prevBpUpdatedAtString = Text(v, "_prevBpUpdatedAtString"); });
    IfPresent(json, "_kanjiSeiName", [&](const auto& v) { data->_kanjiSeiName = Text(v, "_kanjiSeiName"); });
    IfPresent(json, "_kanjiMeiName", [&](const auto& v) { data->_kanjiMeiName = Text(v, "_kanjiMeiName"); });
    IfPresent(json, "_kanaSeiName", [&](const auto& v) { data->_kanaSeiName = Text(v, "_kanaSeiName"); });
    IfPresent(json, "_kanaMeiName", [&](const auto& v) { data->_kanaMeiName = Text(v, "_kanaMeiName"); });
    IfPresent(json, "_unlockedDictionaryWorkdIds",
        [&](const auto& v) { data->_unlockedDictionaryWorkdIds = Ids(v, "_unlockedDictionaryWorkdIds"); });
    IfPresent(json, "_userId", [&](const auto& v) { data->_userId = Int32(v, "_userId"); });
    return data;
}

// The stored IV alone decides whether a save exists. Once it is there, a failure in decoding or
// parsing leaves by exception and never falls through to a new save, which a later Save would
// write over the old one.
engine::Task<std::shared_ptr<NoServerRequiredSaveData>> NoServerRequiredSaveData::CreateInstanceAndLoad()
{
    auto store = engine::PreferenceStore::Current();
    std::shared_ptr<NoServerRequiredSaveData> data;
    if (store->HasKey(IvSaveKey)) {
        data = FromJson(Decrypt(store->GetString(DataSaveKey), store->GetString(IvSaveKey)));
        // The story to read next is a setting of its own, not a member of the JSON. Zero is
        // replaced by story 1 after a save was loaded.
        if (NextReadStoryId() == 0)
            SetNextReadStoryIdSetting(1);
    } else {
        data = std::shared_ptr<NoServerRequiredSaveData>(new NoServerRequiredSaveData());
        data->InitUserChapters();
    }
    // Runs on both paths, and only once the chapters are in place, because the dictionary words
    // are worked out from them.
    data->ResetUnlockedDictionaryWordIdsByUserChapters();
    co_return data;
}

// The new IV and the text encrypted with it belong together: replacing one without the other would
// make the save unreadable. Encryption finishes before the store is touched, so a failure there
// leaves the previous pair as it was.
void NoServerRequiredSaveData::Save()
{
    std::string iv = MakeIv();
    std::string stored = Encrypt(ToJson(), iv);
    auto store = engine::PreferenceStore::Current();
    store->SetString(IvSaveKey, iv);
    store->SetString(DataSaveKey, std::move(stored));
    store->Save();
}

// Month first and zero-padded whatever the device's locale, because ParseRefillTime reads this
// exact layout. A four-digit year gives 19 characters, which fit the buffer with their ending NUL.
std::string NoServerRequiredSaveData::FormatRefillTime(const engine::LocalDateTime& time)
{
    char text[32];
    std::snprintf(text, sizeof text, "%02d/%02d/%04d %02d:%02d:%02d", time.month, time.day, time.year, time.hour,
        time.minute, time.second);
    return text;
}

// Checks the text in three steps: its length, its layout, then whether the numbers form a real
// date and time. "3/15/2024 21:05:09" already fails the first, having 18 characters instead of 19.
std::optional<engine::LocalDateTime> NoServerRequiredSaveData::ParseRefillTime(std::string_view text)
{
    if (text.size() != 19)
        return std::nullopt;
    // sscanf needs a NUL-terminated string, which a string_view does not promise.
    std::string copy(text);
    engine::LocalDateTime time;
    int consumed = 0;
    // The %n stores how many characters were read and does not count among the six results.
    // Requiring 19 makes sure that nothing is left over after the seconds.
    if (std::sscanf(copy.c_str(), "%2d/%2d/%4d %2d:%2d:%2d%n", &time.month, &time.day, &time.year, &time.hour,
            &time.minute, &time.second, &consumed)
            != 6
        || consumed != 19)
        return std::nullopt;
    using namespace std::chrono;
    // The calendar check knows month lengths and leap years: 02/29/2024 passes, 02/29/2023 does
    // not. The lower bounds on the time matter because %d also reads a minus sign.
    bool valid = year_month_day(std::chrono::year(time.year), std::chrono::month(unsigned(time.month)),
                     std::chrono::day(unsigned(time.day)))
                     .ok()
        && time.hour >= 0 && time.hour < 24 && time.minute >= 0 && time.minute < 60 && time.second >= 0
        && time.second < 60;
    return valid ? std::optional(time) : std::nullopt;
}

// Sets the count to five instead of adding five, so unused tickets don't pile up: 2 left yesterday
// become 5 today, not 7. What counts is the local date, not 24 hours: after a refill at 03/15/2024
// 23:59:50, a read at 00:00:05 refills again.
int32_t NoServerRequiredSaveData::CurrentTicketCount()
{
    // Read once, so that the date compared and the time stored are the same even around midnight.
    engine::LocalDateTime now = engine::Clock::Current()->LocalNow();
    // Parsed on the first read and kept from then on. An unreadable text leaves no time, which
    // leads to a refill just as on the very first read.
    if (!_prevBpUpdatedAt && _prevBpUpdatedAtString && !_prevBpUpdatedAtString->empty())
        _prevBpUpdatedAt = ParseRefillTime(*_prevBpUpdatedAtString);
    if (_prevBpUpdatedAt && _prevBpUpdatedAt->SameDate(now))
        return _ticketCount;
    _ticketCount = 5;
    // The text and the parsed time change together, and before Save, so that the new count is
    // stored along with the day it belongs to.
    _prevBpUpdatedAtString = FormatRefillTime(now);
    _prevBpUpdatedAt = now;
    Save();
    return _ticketCount;
}

// The first match wins if an id occurs twice. The pointer is borrowed from the list and must not
// be kept past a SetUserChapters call, which can release the chapter.
UserChapter* NoServerRequiredSaveData::FindUserChapter(int32_t chapterId) const
{
    for (const auto& chapter : _userChapters)
        if (chapter->ChapterId() == chapterId)
            return chapter.get();
    return nullptr;
}

// Changes the names in memory and never reports failure. Empty names count as set, so the getters
// return them instead of the default names.
engine::Task<bool> NoServerRequiredSaveData::SetName(
    std::string kanjiSei, std::string kanjiMei, std::string kanaSei, std::string kanaMei)
{
    _kanjiSeiName = std::move(kanjiSei);
    _kanjiMeiName = std::move(kanjiMei);
    _kanaSeiName = std::move(kanaSei);
    _kanaMeiName = std::move(kanaMei);
    return engine::Task<bool>::FromResult(true);
}

// Waits until the dialog is closed, then reports false whatever the player pressed, so callers see
// the operation as not done.
engine::Task<bool> NoServerRequiredSaveData::ShowServerRequiredAsync()
{
    LocatorParameters parameters;
    parameters.Add(MessageDialogPresenter::ParameterKeys::Title, std::string("確認"));
    parameters.Add(MessageDialogPresenter::ParameterKeys::Body, std::string("この機能にはサーバー接続が必要です"));
    co_await DialogPresenter::ShowModalAsync<MessageDialogPresenter>(std::move(parameters));
    co_return false;
}

engine::Task<bool> NoServerRequiredSaveData::TakeOverAccount(std::string, std::string)
{
    return ShowServerRequiredAsync();
}

engine::Task<bool> NoServerRequiredSaveData::UpdatePassword(std::string)
{
    return ShowServerRequiredAsync();
}

// Reports true even for an unknown chapter or a story already unlocked. In both cases nothing
// changes, so repeated calls add no duplicates.
engine::Task<bool> NoServerRequiredSaveData::UnlockStory(int32_t chapterId, int32_t storyId)
{
    UserChapter* chapter = FindUserChapter(chapterId);
    if (chapter) {
        const auto& unlocked = chapter->UnlockStoryIds();
        if (std::find(unlocked.begin(), unlocked.end(), storyId) == unlocked.end()) {
            chapter->UnlockStory(storyId);
            // A word is there as soon as a story linking it is unlocked.
            ResetUnlockedDictionaryWordIdsByUserChapters();
        }
    }
    return engine::Task<bool>::FromResult(true);
}

// Records the story as read at most once, then unlocks what the chosen talk selections lead to. An
// unknown chapter still gives true, with nothing recorded. The skip, auto and reading time
// arguments are not used.
engine::Task<bool> NoServerRequiredSaveData::FinishReadStory(
    int32_t chapterId, int32_t storyId, std::vector<MasterTalkSelection> selectedTalkSelections, bool, bool, int32_t)
{
    UserChapter* chapter = FindUserChapter(chapterId);
    if (!chapter)
        co_return true;
    const auto& read = chapter->ReadStoryIds();
    if (std::find(read.begin(), read.end(), storyId) == read.end())
        chapter->ReadStory(storyId);
    if (!selectedTalkSelections.empty()) {
        chapter->CompleteTalkSelection(selectedTalkSelections);
        const auto& stories = Database().MasterStoryTable();
        for (const MasterTalkSelection& selection : selectedTalkSelections) {
            // An id of zero or less means the selection unlocks no story, so the table is not
            // searched for it.
            if (selection.UnlockStoryId() <= 0)
                continue;
            const MasterStory& unlocked = stories.FindById(selection.UnlockStoryId());
            // The unlocked story may belong to another chapter than the one just read, so the
            // chapter id comes from its own master record.
            co_await UnlockStory(unlocked.ChapterId(), unlocked.Id());
        }
    }
    // UnlockStory refreshes the words only when it adds a story, so this call covers the runs in
    // which it added none.
    ResetUnlockedDictionaryWordIdsByUserChapters();
    co_return true;
}

// A story is paid for once: with 5 tickets the first call leaves 4, and a second call for the same
// story returns true and still leaves 4. False means that no ticket was left or the chapter is
// unknown.
engine::Task<bool> NoServerRequiredSaveData::ConsumeTicket(int32_t chapterId, int32_t storyId)
{
    UserChapter* chapter = FindUserChapter(chapterId);
    // The count read here is the refilled one: a new day's first spend has its five tickets.
    if (CurrentTicketCount() <= 0 || !chapter)
        return engine::Task<bool>::FromResult(false);
    const auto& consumed = chapter->ConsumeTicketStoryIds();
    if (std::find(consumed.begin(), consumed.end(), storyId) != consumed.end())
        return engine::Task<bool>::FromResult(true);
    chapter->ConsumeTicket(storyId);
    // The count was above zero in the check at the top, so this can't take it below zero.
    --_ticketCount;
    ScheduleTicketRecoveryNotification();
    return engine::Task<bool>::FromResult(true);
}

// Sets the full five whatever was left and whichever recovery type is given. The refill date stays
// as it was, so the daily refill still comes on the next new day. The pending notifications are
// dropped as the tickets are already back.
engine::Task<TransitionResult> NoServerRequiredSaveData::RecoveryTicketCount(TicketRecoveryType)
{
    _ticketCount = 5;
    CancelAllNotifications();
    return engine::Task<TransitionResult>::FromResult(TransitionResult::Ok());
}

} // namespace ostrel
