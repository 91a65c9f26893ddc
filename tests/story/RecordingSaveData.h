/*
 * Holds a player's data in plain public fields that a test fills beforehand and inspects
 * afterwards. Getters answer straight from those fields, while the noted operations append a line
 * to `calls` and return an already completed task, so no frame has to pass before the caller goes
 * on. Finishing a story also stores its arguments, because its line names just the story. A scope
 * object puts such data behind SaveData::Instance() and hands the place back when it ends.
 */
#pragma once

#include "savedata/SaveData.h"
#include "savedata/UserChapter.h"

#include "engine/async/Task.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ostrel::testing {

// Player data that notes every operation the story player calls and answers as the test says;
// nothing reaches a server. The operations that would wait for the server complete at once.
class RecordingSaveData final : public SaveData {
public:
    // The arguments of one FinishReadStory call, with the talk selections reduced to their ids.
    // FinishReadStory fills it by position, so reordering the fields would silently swap numbers
    // or flags.
    struct FinishCall {
        int32_t chapterId = 0;
        int32_t storyId = 0;
        std::vector<int32_t> talkSelectionIds;
        bool isSkip = false;
        bool isAuto = false;
        int32_t readSec = 0;
    };

    void Save() override { calls.push_back("Save"); }
    std::string TermOfService() const override { return {}; }
    void SetTermOfService(std::string) override { }
    // Returns a reference to the field itself, so a later SetUserChapters changes what an earlier
    // caller still holds.
    const std::vector<std::shared_ptr<UserChapter>>& UserChapters() const override { return chapters; }
    void SetUserChapters(std::vector<std::shared_ptr<UserChapter>> userChapters) override
    {
        chapters = std::move(userChapters);
    }
    std::string KanjiSeiName() const override { return kanjiSei; }
    std::string KanjiMeiName() const override { return kanjiMei; }
    std::string KanaSeiName() const override { return kanaSei; }
    std::string KanaMeiName() const override { return kanaMei; }
    bool SurveyAnswered() const override { return surveyAnswered; }
    bool SurveyAvailable() const override { return surveyAvailable; }
    const std::vector<int32_t>& UnlockedDictionaryWordIds() const override { return words; }
    void SetUnlockedDictionaryWordIds(std::vector<int32_t> ids) override { words = std::move(ids); }
    int32_t UserId() const override { return 1; }
    void SetUser(const User&) override { }
    int32_t CurrentTicketCount() override { return tickets; }
    // Replaces the four names before returning, so the getters give the new ones at once. The line
    // carries no arguments; a test checks the fields instead.
    engine::Task<bool> SetName(
        std::string newKanjiSei, std::string newKanjiMei, std::string newKanaSei, std::string newKanaMei) override
    {
        calls.push_back("SetName");
        kanjiSei = std::move(newKanjiSei);
        kanjiMei = std::move(newKanjiMei);
        kanaSei = std::move(newKanaSei);
        kanaMei = std::move(newKanaMei);
        return engine::Task<bool>::FromResult(true);
    }
    engine::Task<bool> TakeOverAccount(std::string, std::string) override
    {
        return engine::Task<bool>::FromResult(false);
    }
    engine::Task<bool> UpdatePassword(std::string) override { return engine::Task<bool>::FromResult(false); }
    // Chapter 1 and story 2 give the line "UnlockStory 1 2". The chapters field stays as it was,
    // so a test that needs the unlocked state must set it there itself.
    engine::Task<bool> UnlockStory(int32_t chapterId, int32_t storyId) override
    {
        calls.push_back("UnlockStory " + std::to_string(chapterId) + " " + std::to_string(storyId));
        return engine::Task<bool>::FromResult(true);
    }
    engine::Task<bool> FinishReadStory(int32_t chapterId, int32_t storyId,
        std::vector<MasterTalkSelection> selectedTalkSelections, bool isSkip, bool isAuto, int32_t readSec) override
    {
        FinishCall call {chapterId, storyId, {}, isSkip, isAuto, readSec};
        // Keeps the ids in the order they were passed, so a test can compare the order of the
        // choices too.
        for (const MasterTalkSelection& selection : selectedTalkSelections)
            call.talkSelectionIds.push_back(selection.Id());
        finishes.push_back(call);
        calls.push_back("FinishReadStory " + std::to_string(storyId));
        return engine::Task<bool>::FromResult(true);
    }
    bool HasTicket() override { return tickets > 0; }
    engine::Task<bool> ConsumeTicket(int32_t, int32_t storyId) override
    {
        calls.push_back("ConsumeTicket " + std::to_string(storyId));
        return engine::Task<bool>::FromResult(false);
    }
    engine::Task<TransitionResult> RecoveryTicketCount(TicketRecoveryType recoveryType) override
    {
        // The type is written as its number, so expected lines depend on the enumerator's value.
        calls.push_back("RecoveryTicketCount " + std::to_string(static_cast<int>(recoveryType)));
        return engine::Task<TransitionResult>::FromResult(TransitionResult::Ok());
    }
    void SetNextReadStoryId(int32_t storyId) override
    {
        // Noted first, then passed on to the setting, so recording does not take the place of that
        // step.
        calls.push_back("SetNextReadStoryId " + std::to_string(storyId));
        SetNextReadStoryIdSetting(storyId);
    }

    std::vector<std::shared_ptr<UserChapter>> chapters;
    std::vector<int32_t> words;
    std::string kanjiSei;
    std::string kanjiMei;
    std::string kanaSei = "きりの";
    std::string kanaMei = "あかり";
    bool surveyAnswered = false;
    bool surveyAvailable = false;
    int32_t tickets = 3;
    // Operations in the order they were called, as a name followed by ids separated by spaces.
    // Tests compare these strings, so their format is part of the contract.
    std::vector<std::string> calls;
    std::vector<FinishCall> finishes;
};

// Makes the save data current for a test's scope, and the one before current again after.
class CurrentSaveData {
public:
    // The initializer reads the current instance before the body replaces it. Nested scopes must
    // therefore end in reverse order, or an outer one's data would come back too early.
    explicit CurrentSaveData(std::shared_ptr<SaveData> saveData) : _previous(SaveData::Instance())
    {
        SaveData::SetInstance(std::move(saveData));
    }
    ~CurrentSaveData() { SaveData::SetInstance(_previous); }
    // A copy would restore the previous data a second time when it is destroyed.
    CurrentSaveData(const CurrentSaveData&) = delete;
    CurrentSaveData& operator=(const CurrentSaveData&) = delete;

private:
    std::shared_ptr<SaveData> _previous;
};

} // namespace ostrel::testing
