#pragma once

#include "DialogWorld.h"
#include "RecordingSaveData.h"

#include "story/StoryPlayDialogModel.h"
#include "story/StoryPlayDialogPresenter.h"

#include "masterdata/MasterManager.h"
#include "masterdata/scenario/Story.h"

#include "engine/core/Clock.h"
#include "engine/services/ApplicationInfo.h"
#include "engine/services/RecordingAttributionService.h"
#include "engine/services/RecordingShareSheet.h"

#include "support/TempFolder.h"

#include <memory>
#include <optional>

namespace ostrel::testing {

// The dialog world with a small master data loaded, recording player data current, the story
// player's templates, pictures and scenarios in memory, the music and sound managers, a virtual
// clock, and recording share sheet and attribution.
//
// Master content. Chapter 1 (character 1, sub-chapter 10 "第一章" "出会い") holds stories 1
// (free, unlocks 2, opening and closing titles), 2 (a ticket, unlocks 3), 3, 103 and 114 (route
// group 1); chapter 2 (sub-chapter 20) holds 201 (unlocks 202), 202 (a ticket) and 203 (unlocks
// 299, which the master data lacks). Talk groups, none with requirements unless said: 1, the
// route, with 1 (happy +1) and 2 (love +1); 4 with 41 (happy, needs happy 3) and 42 (love, needs
// love 3); 5 with 51 "はい", 52 "いいえ", 53 "まだ"; 6 with 61 and 62; 9 with five options whose
// numbers run 5, 1, 4, 2, 3 by id. Words 7 "星灯" (ほしあかり) and 8 "月門" (つきかど). Music
// "bgm_daily" (1) and "bgm_night" (2); sounds "se_rain" (looping) and "se_door".
class ReadingWorld : public DialogWorld {
public:
    ReadingWorld();
    ~ReadingWorld();

    // The scenario file of the story, in memory for the player to load.
    void AddScenario(const Story& story);
    // A reading of the master story with these paragraphs (their scenario added too).
    std::shared_ptr<StoryPlayDialogModel> Reading(int32_t storyId, std::vector<Paragraph> paragraphs);
    // Opens the story player on the reading and runs frames until it is on the modal stack.
    engine::Task<LocatorParameters> Play(std::shared_ptr<StoryPlayDialogModel> model, bool proceedNext = true,
        bool canProceedNext = false, std::shared_ptr<AssetMap> assetMap = nullptr);
    std::shared_ptr<StoryPlayDialogPresenter> Player() const;
    // A tap on the stage, delivered in the next frame.
    void TapStage();
    // Taps the stage every few frames until the predicate holds.
    bool ReadUntil(const std::function<bool()>& done, int limit = 3000);
    // Runs frames until the task completes and returns its result.
    template <class T> T Await(engine::Task<T> task, int limit = 600)
    {
        FramesUntil([&] { return task.IsCompleted(); }, limit);
        return task.GetResult();
    }

    MasterManager::ScopedInstance master;
    std::shared_ptr<RecordingSaveData> saveData = std::make_shared<RecordingSaveData>();
    std::shared_ptr<engine::VirtualClock> clock = std::make_shared<engine::VirtualClock>();
    std::shared_ptr<engine::RecordingShareSheet> shares = std::make_shared<engine::RecordingShareSheet>();
    std::shared_ptr<engine::RecordingAttributionService> attribution
        = std::make_shared<engine::RecordingAttributionService>();
    TempFolder folder;

private:
    std::optional<CurrentSaveData> _current;
    std::shared_ptr<engine::Clock> _previousClock;
    std::shared_ptr<engine::ShareSheet> _previousShares;
    std::shared_ptr<engine::AttributionService> _previousAttribution;
    std::shared_ptr<engine::ApplicationInfo> _previousInfo;
};

} // namespace ostrel::testing
