#pragma once

#include "home/StorySelectSubChapterModel.h"

#include "masterdata/records/MasterChapter.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace ostrel {

class MemoryDatabase;
class UserChapter;

// One chapter (a character's route) of the story select: its primary sub-chapters in the order
// of the chapter index, and the player's record of the chapter, shared with the save data.
class StorySelectChapterModel {
public:
    // A chapter without a user chapter fails once it has a story to build.
    StorySelectChapterModel(
        const MasterChapter& chapter, const MemoryDatabase& database, std::shared_ptr<UserChapter> userChapter);

    const ostrel::MasterChapter& MasterChapter() const { return _masterChapter; }
    const std::vector<StorySelectSubChapterModel>& SubChapterModels() const { return _subChapterModels; }
    // Null only for a chapter without stories that had no record.
    const std::shared_ptr<ostrel::UserChapter>& UserChapter() const { return _userChapter; }

    void Update(std::shared_ptr<ostrel::UserChapter> userChapter);
    // The first story model with the id, in sub-chapter order; null when none.
    const StorySelectStoryModel* FindStoryModel(int32_t storyId) const;

    // Stories read and stories listed, over every sub-chapter.
    int32_t ReadCompletedCount() const;
    int32_t StoryCount() const;

private:
    ostrel::MasterChapter _masterChapter;
    std::vector<StorySelectSubChapterModel> _subChapterModels;
    std::shared_ptr<ostrel::UserChapter> _userChapter;
};

} // namespace ostrel
