/*
 * Gives story code player data that lives in memory, and makes it current for the length of a
 * scope. Tests fill the public fields, and the getters hand them out. Account, ticket and reading
 * requests come back as finished tasks with a fixed result, so code awaiting them goes on without
 * a server. The scope guard swaps the instance that SaveData::Instance returns and puts the former
 * one back when it is destroyed.
 */
#pragma once

#include "savedata/SaveData.h"
#include "savedata/UserChapter.h"

#include <memory>
#include <string>
#include <vector>

namespace ostrel::testing {

// Player data that the story player reads: the names and the chapters. Everything that
// would reach a server does nothing and fails.
class StorySaveData final : public SaveData {
public:
    void Save() override { }
    std::string TermOfService() const override { return {}; }
    void SetTermOfService(std::string) override { }
    // Returns the field itself, so a later SetUserChapters changes what a held reference shows.
    const std::vector<std::shared_ptr<UserChapter>>& UserChapters() const override { return chapters; }
    void SetUserChapters(std::vector<std::shared_ptr<UserChapter>> userChapters) override
    {
        chapters = std::move(userChapters);
    }
    std::string KanjiSeiName() const override { return kanjiSei; }
    std::string KanjiMeiName() const override { return kanjiMei; }
    std::string KanaSeiName() const override { return kanaSei; }
    std::string KanaMeiName() const override { return kanaMei; }
    bool SurveyAnswered() const override { return false; }
    bool SurveyAvailable() const override { return false; }
    const std::vector<int32_t>& UnlockedDictionaryWordIds() const override { return words; }
    void SetUnlockedDictionaryWordIds(std::vector<int32_t> ids) override { words = std::move(ids); }
    int32_t UserId() const override { return 1; }
    void SetUser(const User&) override { }
    int32_t CurrentTicketCount() override { return 0; }
    engine::Task<bool> SetName(std::string, std::string, std::string, std::string) override { return Fail(); }
    engine::Task<bool> TakeOverAccount(std::string, std::string) override { return Fail(); }
    engine::Task<bool> UpdatePassword(std::string) override { return Fail(); }
    engine::Task<bool> UnlockStory(int32_t, int32_t) override { return Fail(); }
    engine::Task<bool> FinishReadStory(int32_t, int32_t, std::vector<MasterTalkSelection>, bool, bool, int32_t) override
    {
        return Fail();
    }
    bool HasTicket() override { return false; }
    engine::Task<bool> ConsumeTicket(int32_t, int32_t) override { return Fail(); }
    engine::Task<TransitionResult> RecoveryTicketCount(TicketRecoveryType) override
    {
        // A default-made result, since this request has no plain bool to fail with.
        return engine::Task<TransitionResult>::FromResult(TransitionResult {});
    }
    // Not a no-op like Save or SetUser: the id is passed on.
    void SetNextReadStoryId(int32_t storyId) override { SetNextReadStoryIdSetting(storyId); }

    std::vector<std::shared_ptr<UserChapter>> chapters;
    std::vector<int32_t> words;
    std::string kanjiSei;
    std::string kanjiMei;
    std::string kanaSei;
    std::string kanaMei;

private:
    static engine::Task<bool> Fail() { return engine::Task<bool>::FromResult(false); }
};

// Makes the save data current for a test's scope, and the one before current again after.
class ScopedSaveData {
public:
    // The initializer reads the current instance before the body replaces it; in the other order
    // the guard would restore its own data.
    explicit ScopedSaveData(std::shared_ptr<SaveData> saveData) : _previous(SaveData::Instance())
    {
        SaveData::SetInstance(std::move(saveData));
    }
    ~ScopedSaveData() { SaveData::SetInstance(_previous); }
    // A copy would restore the instance a second time, at the end of its own life.
    ScopedSaveData(const ScopedSaveData&) = delete;
    ScopedSaveData& operator=(const ScopedSaveData&) = delete;

private:
    // Shares ownership, so the former data stays alive while it is not current.
    std::shared_ptr<SaveData> _previous;
};

} // namespace ostrel::testing
