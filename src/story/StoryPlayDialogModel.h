#pragma once

#include "story/StoryPlaySetting.h"
#include "story/TalkSelectionGroupModel.h"

#include "masterdata/records/MasterStory.h"
#include "masterdata/records/MasterSubChapter.h"
#include "masterdata/records/MasterTalkSelection.h"
#include "masterdata/scenario/Story.h"

#include "engine/core/LocalDateTime.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace ostrel {

class MemoryDatabase;
class SaveData;
class UserChapter;

// One reading of one story: the scenario and its rows, the paragraph on screen, the reading
// settings, the talk-selection groups with the choices made in this reading, and what the
// finish report needs. Built by whoever opens the story player; the player reads and writes it.
class StoryPlayDialogModel {
public:
    // From the master data MasterManager holds and the current save data. Fails when the story's
    // sub-chapter row, the save data or its record of the story's chapter is missing.
    StoryPlayDialogModel(ostrel::Story story, ostrel::MasterStory masterStory);
    StoryPlayDialogModel(
        ostrel::Story story, ostrel::MasterStory masterStory, const MemoryDatabase& database, const SaveData& saveData);

    ostrel::MasterStory MasterStory;
    ostrel::MasterSubChapter MasterSubChapter;
    ostrel::Story Story;
    // The paragraph on screen; -1 until the first one starts.
    int32_t CurrentStoryMasterIndex = -1;
    // Shared with the stage's running paragraph.
    std::shared_ptr<StoryPlaySetting> Setting = std::make_shared<StoryPlaySetting>();
    bool MenuOpened = false;
    // One group model per distinct group id above 0 that a paragraph names.
    std::map<int32_t, TalkSelectionGroupModel> TalkSelectionModelsMap;
    // The option chosen in this reading per group, as its position in the group's TalkSelections.
    std::map<int32_t, int32_t> TalkSelectionResultIndexMap;
    // The save data's own record of the story's chapter.
    std::shared_ptr<ostrel::UserChapter> UserChapter;
    bool IsSkip = false;
    // Auto mode was used at least once in this reading.
    bool IsAuto = false;
    engine::LocalDateTime ReadFrom;

    bool Finished() const { return CurrentStoryMasterIndex >= static_cast<int32_t>(Story.Paragraphs.size()); }

    // The option chosen in this reading for the group; none before a choice, and for an index
    // outside the group's options.
    std::optional<MasterTalkSelection> GetSelectedTalkSelection(int32_t groupId) const;
};

} // namespace ostrel
