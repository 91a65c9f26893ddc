#pragma once

#include "DialogWorld.h"
#include "RecordingSaveData.h"

#include "masterdata/MasterManager.h"
#include "masterdata/scenario/Story.h"

#include <memory>
#include <optional>

namespace ostrel::testing {

// The dialog world with a small master data loaded, recording player data current and the
// story player's pictures and scenarios in memory.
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
    // Runs frames until the task completes and returns its result.
    template <class T> T Await(engine::Task<T> task, int limit = 600)
    {
        FramesUntil([&] { return task.IsCompleted(); }, limit);
        return task.GetResult();
    }

    MasterManager::ScopedInstance master;
    std::shared_ptr<RecordingSaveData> saveData = std::make_shared<RecordingSaveData>();

private:
    std::optional<CurrentSaveData> _current;
};

} // namespace ostrel::testing
