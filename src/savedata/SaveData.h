#pragma once

#include "savedata/UserChapter.h"

#include "server/IRequesterSink.h"
#include "server/TicketRecoveryType.h"
#include "server/responses/User.h"

#include "masterdata/records/MasterTalkSelection.h"

#include "framework/TransitionResult.h"

#include "engine/async/Task.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ostrel {

class MemoryDatabase;

// The player data as every screen sees it: the settings, the progress per chapter, the
// tickets, the names and the operations that change progress. One instance is current at a
// time (Instance); Reload replaces it, and whoever still holds the old one keeps it intact.
//
// The settings belong to the installation, not to an instance: every read goes to the
// preference store and every write stores the value and saves the store at once.
// Main thread only.
class SaveData : public IRequesterSink, public std::enable_shared_from_this<SaveData> {
public:
    static constexpr const char* BgmVolumeKey = "BgmVolume";
    static constexpr const char* SeVolumeKey = "SeVolume";
    static constexpr const char* TypeSpeedKey = "TypeSpeed";
    static constexpr const char* TextSpeedKey = "TextSpeed";
    static constexpr const char* NextReadStoryIdKey = "NextReadStoryId";

    ~SaveData() override = default;

    // Null until the launch sequence stores the first loaded instance.
    static std::shared_ptr<SaveData> Instance();
    // Makes the save data current; the server's requesters go to it from now on.
    static void SetInstance(std::shared_ptr<SaveData> saveData);
    // Loads a new instance of the current one's form and makes it current. A failing load
    // keeps the old instance and passes the failure on.
    static engine::Task<void> Reload();

    // Settings, readable before any save data exists. A music volume reaches the music
    // manager at once when it exists; it is stored either way.
    static float BgmVolume();
    static void SetBgmVolume(float value);
    static float SeVolume();
    static void SetSeVolume(float value);
    static float TypeSpeed();
    static void SetTypeSpeed(float value);
    static float TextSpeed();
    static void SetTextSpeed(float value);
    // The story the title offers next; 0 while none is known.
    static int32_t NextReadStoryId();
    static void SetNextReadStoryIdSetting(int32_t value);
    // Milliseconds between two typed characters: 10 at speed 1, 40 at 0.5, 70 at 0.
    static int32_t TypeSpeedMilliSec();
    // Seconds before auto mode goes on: 1 at speed 1, 4 at 0.5, 7 at 0.
    static float TextSpeedSec();

    // Persists what the form keeps on the device.
    virtual void Save() = 0;
    virtual std::string TermOfService() const = 0;
    virtual void SetTermOfService(std::string text) = 0;
    // One record per master chapter, in ascending chapter id. The records are shared with the
    // screens, which see every later change of this instance's progress.
    virtual const std::vector<std::shared_ptr<UserChapter>>& UserChapters() const = 0;
    virtual void SetUserChapters(std::vector<std::shared_ptr<UserChapter>> userChapters) = 0;
    virtual std::string KanjiSeiName() const = 0;
    virtual std::string KanjiMeiName() const = 0;
    virtual std::string KanaSeiName() const = 0;
    virtual std::string KanaMeiName() const = 0;
    virtual bool SurveyAnswered() const = 0;
    virtual bool SurveyAvailable() const = 0;
    virtual const std::vector<int32_t>& UnlockedDictionaryWordIds() const = 0;
    virtual void SetUnlockedDictionaryWordIds(std::vector<int32_t> ids) = 0;
    virtual int32_t UserId() const = 0;
    // Replaces the cached server record of the player.
    void SetUser(const User& user) override = 0;
    virtual int32_t CurrentTicketCount() = 0;
    virtual engine::Task<bool> SetName(
        std::string kanjiSei, std::string kanjiMei, std::string kanaSei, std::string kanaMei)
        = 0;
    // On success Instance is a new object.
    virtual engine::Task<bool> TakeOverAccount(std::string takeOverCode, std::string password) = 0;
    virtual engine::Task<bool> UpdatePassword(std::string password) = 0;
    virtual engine::Task<bool> UnlockStory(int32_t chapterId, int32_t storyId) = 0;
    virtual engine::Task<bool> FinishReadStory(int32_t chapterId, int32_t storyId,
        std::vector<MasterTalkSelection> selectedTalkSelections, bool isSkip, bool isAuto, int32_t readSec)
        = 0;
    virtual bool HasTicket() = 0;
    // False when no ticket is held or the spend failed.
    virtual engine::Task<bool> ConsumeTicket(int32_t chapterId, int32_t storyId) = 0;
    virtual engine::Task<TransitionResult> RecoveryTicketCount(TicketRecoveryType recoveryType) = 0;
    virtual void SetNextReadStoryId(int32_t storyId) = 0;

    // Throw "Unreachable DetectUserChapter {0}" for a chapter without a record.
    bool CheckUnlocked(int32_t chapterId, int32_t storyId) const;
    bool CheckConsumedTicket(int32_t chapterId, int32_t storyId) const;
    bool CheckFinishedRead(int32_t chapterId, int32_t storyId) const;

    // The body of the reminder that a ticket came back.
    static constexpr const char* TicketRecoveredNotificationBody = "『手鏡』が回復しました";

protected:
    SaveData() = default;

    // The master data the progress refers to; throws std::logic_error until it is loaded.
    static const MemoryDatabase& Database();
    UserChapter& DetectUserChapter(int32_t chapterId) const;
    // One new record per master chapter; chapter 1's has story 1 unlocked.
    void InitUserChapters();
    void ResetUnlockedDictionaryWordIdsByUserChapters();
    // Replaces the pending reminders with one for the next local midnight.
    static void ScheduleTicketRecoveryNotification();
    static void CancelAllNotifications();
};

} // namespace ostrel
