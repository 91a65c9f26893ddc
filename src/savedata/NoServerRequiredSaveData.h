#pragma once

#include "savedata/SaveData.h"

#include "engine/core/LocalDateTime.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ostrel {

// The player data kept on the device, for running without the game server: the chapters, the
// tickets with a daily refill to five, and the names, stored as JSON encrypted with AES-256-CBC
// under the build's LocalSaveDataKey and a fresh random IV at every save, in two preference
// keys. Neither the JSON nor its Base64 ever reaches a log.
class NoServerRequiredSaveData final : public SaveData {
public:
    static constexpr const char* IvSaveKey = "SaveData_Key_V";
    static constexpr const char* DataSaveKey = "GameData_Key_D";
    static constexpr size_t EncryptPasswordCount = 16;
    static constexpr const char* TermOfServiceText = "サーバーに接続して確認してください";

    // Reads the stored save, or starts a new one with the initial chapters. A stored save that
    // is not valid Base64, does not decrypt or is not the save's JSON fails the load; nothing
    // is repaired or deleted.
    static engine::Task<std::shared_ptr<NoServerRequiredSaveData>> CreateInstanceAndLoad();

    // The stored form, with the IV given: the Base64 of the encrypted JSON.
    static std::string Encrypt(std::string_view json, std::string_view iv);
    static std::string Decrypt(std::string_view base64, std::string_view iv);
    // A new IV: 16 letters and digits from a secure random source.
    static std::string MakeIv();

    // The instance as the stored JSON, and back. Members missing from the JSON keep their
    // initial values; a member of the wrong type fails with a message naming it.
    std::string ToJson() const;
    static std::shared_ptr<NoServerRequiredSaveData> FromJson(std::string_view json);

    // Writes the encrypted save and saves the preference store.
    void Save() override;
    std::string TermOfService() const override { return TermOfServiceText; }
    void SetTermOfService(std::string) override { }
    const std::vector<std::shared_ptr<UserChapter>>& UserChapters() const override { return _userChapters; }
    void SetUserChapters(std::vector<std::shared_ptr<UserChapter>> userChapters) override
    {
        _userChapters = std::move(userChapters);
    }
    std::string KanjiSeiName() const override { return _kanjiSeiName.value_or("霧野"); }
    std::string KanjiMeiName() const override { return _kanjiMeiName.value_or("灯里"); }
    std::string KanaSeiName() const override { return _kanaSeiName.value_or("きりの"); }
    std::string KanaMeiName() const override { return _kanaMeiName.value_or("あかり"); }
    bool SurveyAnswered() const override { return false; }
    bool SurveyAvailable() const override { return false; }
    const std::vector<int32_t>& UnlockedDictionaryWordIds() const override { return _unlockedDictionaryWorkdIds; }
    void SetUnlockedDictionaryWordIds(std::vector<int32_t> ids) override
    {
        _unlockedDictionaryWorkdIds = std::move(ids);
    }
    int32_t UserId() const override { return _userId; }
    // There is no server record to keep.
    void SetUser(const User&) override { }
    // Refills to five, and saves, on the first read of a day other than the last refill's.
    int32_t CurrentTicketCount() override;
    bool HasTicket() override { return CurrentTicketCount() > 0; }
    void SetNextReadStoryId(int32_t storyId) override { SetNextReadStoryIdSetting(storyId); }

    engine::Task<bool> SetName(
        std::string kanjiSei, std::string kanjiMei, std::string kanaSei, std::string kanaMei) override;
    engine::Task<bool> TakeOverAccount(std::string takeOverCode, std::string password) override;
    engine::Task<bool> UpdatePassword(std::string password) override;
    engine::Task<bool> UnlockStory(int32_t chapterId, int32_t storyId) override;
    engine::Task<bool> FinishReadStory(int32_t chapterId, int32_t storyId,
        std::vector<MasterTalkSelection> selectedTalkSelections, bool isSkip, bool isAuto, int32_t readSec) override;
    engine::Task<bool> ConsumeTicket(int32_t chapterId, int32_t storyId) override;
    engine::Task<TransitionResult> RecoveryTicketCount(TicketRecoveryType recoveryType) override;

    // The last refill's local time as stored, "03/15/2024 21:05:09"; none before the first.
    const std::optional<std::string>& PrevBpUpdatedAtString() const { return _prevBpUpdatedAtString; }
    static std::string FormatRefillTime(const engine::LocalDateTime& time);
    // None for a text of another form.
    static std::optional<engine::LocalDateTime> ParseRefillTime(std::string_view text);

private:
    NoServerRequiredSaveData() = default;

    UserChapter* FindUserChapter(int32_t chapterId) const;
    static engine::Task<bool> ShowServerRequiredAsync();

    bool _isSoundOn = true;
    std::vector<std::shared_ptr<UserChapter>> _userChapters;
    int32_t _ticketCount = 0;
    std::optional<std::string> _prevBpUpdatedAtString;
    std::optional<std::string> _kanjiSeiName;
    std::optional<std::string> _kanjiMeiName;
    std::optional<std::string> _kanaSeiName;
    std::optional<std::string> _kanaMeiName;
    std::vector<int32_t> _unlockedDictionaryWorkdIds;
    int32_t _userId = 0;
    // The stored refill time once parsed; none while there was none or it was unreadable.
    std::optional<engine::LocalDateTime> _prevBpUpdatedAt;
};

} // namespace ostrel
