/*
 * Holds the current player data in one shared pointer, passes the settings to and from the
 * preference store, and answers progress questions from the chapter records that the concrete form
 * supplies. A form can build blank records with InitUserChapters and, once its progress is filled
 * in, have the dictionary words derived from the unlocked stories. Both steps need loaded master
 * data, whereas the settings need neither master data nor an instance.
 */
#include "savedata/SaveData.h"

#include "savedata/NoServerRequiredSaveData.h"
#include "savedata/PushNotificationManager.h"
#include "savedata/ServerRequiredSaveData.h"

#include "sound/BgmManager.h"

#include "masterdata/MasterManager.h"
#include "masterdata/database/tables/MasterChapterTable.h"
#include "masterdata/database/tables/MasterStoryDictionaryWordRelationTable.h"

#include "framework/TamberLogger.h"

#include "engine/core/Clock.h"
#include "engine/services/PreferenceStore.h"

#include <algorithm>
#include <stdexcept>

namespace ostrel {
namespace {

std::shared_ptr<SaveData>& CurrentInstance()
{
    static std::shared_ptr<SaveData> instance;
    return instance;
}

float ReadFloat(const char* key, float defaultValue)
{
    return engine::PreferenceStore::Current()->GetFloat(key, defaultValue);
}

void WriteFloat(const char* key, float value)
{
    auto store = engine::PreferenceStore::Current();
    store->SetFloat(key, value);
    store->Save();
}

bool Holds(const std::vector<int32_t>& ids, int32_t id)
{
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

} // namespace

std::shared_ptr<SaveData> SaveData::Instance()
{
    return CurrentInstance();
}

void SaveData::SetInstance(std::shared_ptr<SaveData> saveData)
{
    // Install gets its own copy of the pointer first. After the move on the next line saveData is
    // empty, so the reverse order would install a null sink.
    IRequesterSink::Install(saveData);
    CurrentInstance() = std::move(saveData);
}

engine::Task<void> SaveData::Reload()
{
    // The form is decided before the load, which may take frames while the old one stays.
    bool serverForm = std::dynamic_pointer_cast<ServerRequiredSaveData>(CurrentInstance()) != nullptr;
    std::shared_ptr<SaveData> loaded;
    // The cast also gives null when nothing is current yet, so a Reload before the first
    // SetInstance loads the NoServerRequiredSaveData form.
    if (serverForm)
        loaded = co_await ServerRequiredSaveData::CreateInstanceAndLoad();
    else
        loaded = co_await NoServerRequiredSaveData::CreateInstanceAndLoad();
    SetInstance(std::move(loaded));
}

float SaveData::BgmVolume()
{
    return ReadFloat(BgmVolumeKey, 0.6f);
}

void SaveData::SetBgmVolume(float value)
{
    WriteFloat(BgmVolumeKey, value);
    if (BgmManager* music = BgmManager::Instance())
        music->SetCurrentVolumeRate(value);
}

float SaveData::SeVolume()
{
    return ReadFloat(SeVolumeKey, 0.25f);
}

void SaveData::SetSeVolume(float value)
{
    WriteFloat(SeVolumeKey, value);
}

float SaveData::TypeSpeed()
{
    return ReadFloat(TypeSpeedKey, 0.5f);
}

void SaveData::SetTypeSpeed(float value)
{
    WriteFloat(TypeSpeedKey, value);
}

float SaveData::TextSpeed()
{
    return ReadFloat(TextSpeedKey, 0.5f);
}

void SaveData::SetTextSpeed(float value)
{
    WriteFloat(TextSpeedKey, value);
}

int32_t SaveData::NextReadStoryId()
{
    return engine::PreferenceStore::Current()->GetInt(NextReadStoryIdKey, 0);
}

void SaveData::SetNextReadStoryIdSetting(int32_t value)
{
    auto store = engine::PreferenceStore::Current();
    store->SetInt(NextReadStoryIdKey, value);
    store->Save();
}

int32_t SaveData::TypeSpeedMilliSec()
{
    // Single precision on purpose: speed 0.1 gives 64 here, where double arithmetic gives 63.
    float milliseconds = (1.0f - TypeSpeed()) * 60.0f + 10.0f;
    // The cast drops the fraction: speed 0.33 gives about 50.2 and returns 50. The speed is
    // expected between 0 and 1, as no clamping happens here.
    return static_cast<int32_t>(milliseconds);
}

float SaveData::TextSpeedSec()
{
    // The fraction is kept here, unlike in TypeSpeedMilliSec: speed 0.75 gives 0.25 * 6 + 1 = 2.5
    // seconds.
    return (1.0f - TextSpeed()) * 6.0f + 1.0f;
}

// Searches only the list of the given chapter, so a story unlocked in another chapter's record
// counts as locked here. The two checks below work the same way on their own lists.
bool SaveData::CheckUnlocked(int32_t chapterId, int32_t storyId) const
{
    return Holds(DetectUserChapter(chapterId).UnlockStoryIds(), storyId);
}

bool SaveData::CheckConsumedTicket(int32_t chapterId, int32_t storyId) const
{
    return Holds(DetectUserChapter(chapterId).ConsumeTicketStoryIds(), storyId);
}

bool SaveData::CheckFinishedRead(int32_t chapterId, int32_t storyId) const
{
    return Holds(DetectUserChapter(chapterId).ReadStoryIds(), storyId);
}

const MemoryDatabase& SaveData::Database()
{
    const auto& database = MasterManager::Instance().Database();
    if (!database)
        throw std::logic_error("the master data is not loaded");
    return *database;
}

// Const, yet it returns a record that can be changed: the list holds shared pointers, and the
// constness of the list does not extend to what they point to.
UserChapter& SaveData::DetectUserChapter(int32_t chapterId) const
{
    for (const auto& chapter : UserChapters())
        if (chapter->ChapterId() == chapterId)
            return *chapter;
    throw std::runtime_error("Unreachable DetectUserChapter " + std::to_string(chapterId));
}

void SaveData::InitUserChapters()
{
    // The new list is completed before SetUserChapters swaps it in. These are new objects, so
    // whoever holds a record of the previous list sees no further changes through it.
    std::vector<std::shared_ptr<UserChapter>> chapters;
    for (const MasterChapter& chapter : Database().MasterChapterTable().All()) {
        auto record = std::make_shared<UserChapter>(chapter.Id(), 0, 0);
        if (chapter.Id() == 1)
            record->UnlockStory(1);
        chapters.push_back(std::move(record));
    }
    SetUserChapters(std::move(chapters));
}

// Rebuilds the word list from nothing, so it has to run again after the unlocked stories change.
// Words keep the order in which they are first met, and a word shared by stories is entered once:
// stories with words 5, 7 and 7, 9 give 5, 7, 9. Passing the story id as both ends of the range
// selects the relations of that one story.
void SaveData::ResetUnlockedDictionaryWordIdsByUserChapters()
{
    const auto& relations = Database().MasterStoryDictionaryWordRelationTable();
    std::vector<int32_t> words;
    for (const auto& chapter : UserChapters())
        for (int32_t storyId : chapter->UnlockStoryIds())
            for (const auto& relation : relations.FindRangeByStoryId(storyId, storyId, true))
                if (!Holds(words, relation.DictionaryWordId()))
                    words.push_back(relation.DictionaryWordId());
    SetUnlockedDictionaryWordIds(std::move(words));
}

void SaveData::ScheduleTicketRecoveryNotification()
{
    auto& notifications = PushNotificationManager::Instance();
    // Must come before the new reminder is created, since cancelling afterwards would remove that
    // one too. Repeated calls therefore leave one reminder instead of a growing pile.
    notifications.CancelAllNotifications();
    const std::string title;
    // Taken once and used for both the reminder and the log line, so the two agree even if
    // midnight passes in between.
    engine::LocalDateTime deliveryTime = engine::Clock::Current()->NextLocalMidnight();
    notifications.CreateNotification(title, TicketRecoveredNotificationBody, deliveryTime);
    TamberLogger::Log("Create Notification: title: " + title + ", body: " + TicketRecoveredNotificationBody
        + ", time: " + deliveryTime.ToIsoString());
}

void SaveData::CancelAllNotifications()
{
    PushNotificationManager::Instance().CancelAllNotifications();
}

} // namespace ostrel
