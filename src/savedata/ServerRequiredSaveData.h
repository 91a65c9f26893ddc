#pragma once

#include "savedata/SaveData.h"

#include "server/responses/User.h"
#include "server/responses/UserStory.h"
#include "server/responses/UserTalkSelection.h"

#include <memory>
#include <string>
#include <vector>

namespace ostrel {

// The player data as the game server last told it. Every change is a request; the local copy
// changes only with what an OK answer carries, and the communicator keeps the user record
// current from the requester of every successful answer.
class ServerRequiredSaveData final : public SaveData {
public:
    // Sends the title request, once a second until it is answered OK with the player's record,
    // and builds the instance from the answer. Does not make it current.
    static engine::Task<std::shared_ptr<ServerRequiredSaveData>> CreateInstanceAndLoad();

    const ostrel::User& User() const { return _user; }
    const std::vector<UserStory>& UserStories() const { return _userStories; }
    const std::vector<UserTalkSelection>& UserTalkSelections() const { return _userTalkSelections; }

    // Nothing is kept on the device.
    void Save() override { }
    std::string TermOfService() const override { return _termOfService; }
    void SetTermOfService(std::string text) override { _termOfService = std::move(text); }
    const std::vector<std::shared_ptr<UserChapter>>& UserChapters() const override { return _userChapters; }
    void SetUserChapters(std::vector<std::shared_ptr<UserChapter>> userChapters) override
    {
        _userChapters = std::move(userChapters);
    }
    std::string KanjiSeiName() const override { return _user.KanjiSei; }
    std::string KanjiMeiName() const override { return _user.KanjiMei; }
    std::string KanaSeiName() const override { return _user.KanaSei; }
    std::string KanaMeiName() const override { return _user.KanaMei; }
    bool SurveyAnswered() const override { return !_user.SurveyAnsweredAt.empty(); }
    bool SurveyAvailable() const override { return _user.SurveyAvailable; }
    const std::vector<int32_t>& UnlockedDictionaryWordIds() const override { return _unlockedDictionaryWordIds; }
    void SetUnlockedDictionaryWordIds(std::vector<int32_t> ids) override
    {
        _unlockedDictionaryWordIds = std::move(ids);
    }
    int32_t UserId() const override { return _user.Id; }
    void SetUser(const ostrel::User& user) override { _user = user; }
    int32_t CurrentTicketCount() override { return _user.TicketCount; }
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

private:
    // Replaces the story and talk-selection lists and re-derives the chapters and words from
    // them. Every record is computed before any is changed, so a story the master data lacks
    // fails the whole apply and leaves the data as it was.
    void ApplySaveDataToUserChapters(
        std::vector<UserStory> userStories, std::vector<UserTalkSelection> userTalkSelections);

    ostrel::User _user;
    std::vector<UserStory> _userStories;
    std::vector<UserTalkSelection> _userTalkSelections;
    std::vector<std::shared_ptr<UserChapter>> _userChapters;
    std::vector<int32_t> _unlockedDictionaryWordIds;
    std::string _termOfService;
};

} // namespace ostrel
